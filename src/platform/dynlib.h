// dynlib.h: loading a shared library and finding its entries.
#pragma once

#include <string>

namespace paramset::platform {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    // False with error() set when the file cannot be loaded.
    bool open(const std::string &path);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // nullptr when the entry is missing.
    void *entry(const char *name) const;
    // Sets `slot` to the entry of that name (a function or the address of a
    // variable); false with error() naming it when it is missing.
    template <typename Pointer> bool bind(const char *name, Pointer &slot) {
        void *found = entry(name);
        if (!found) {
            error_ = std::string("no entry ") + name;
            return false;
        }
        slot = reinterpret_cast<Pointer>(found);
        return true;
    }
    const std::string &error() const { return error_; }

    // The platform's file name of a library: "Foo" gives "libFoo.so".
    static std::string fileNameFor(const std::string &baseName);
    // The folder of the file that holds `address`, with a trailing "/".
    static std::string folderContaining(const void *address);
    // A library loaded for the rest of the process, never closed: what it
    // hands out (functions, documents, connections) may be used until exit.
    // nullptr with `error` set when it cannot be loaded.
    static DynamicLibrary *openForProcess(const std::string &file, std::string &error);
    // Keeps the library that holds `address` loaded until the process ends,
    // whoever closes it: threads that outlive their callers still run its code.
    static bool keepLoaded(const void *address);

private:
    void *handle_ = nullptr;
    std::string error_;
};

} // namespace paramset::platform
