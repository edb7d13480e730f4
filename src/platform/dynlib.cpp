#include "dynlib.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace paramset::platform {

DynamicLibrary::~DynamicLibrary() { close(); }

bool DynamicLibrary::open(const std::string &path) {
    close();
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *e = ::dlerror();
        error_ = e ? e : "cannot load " + path;
        return false;
    }
    error_.clear();
    return true;
}

void DynamicLibrary::close() {
    if (handle_)
        ::dlclose(handle_);
    handle_ = nullptr;
}

void *DynamicLibrary::entry(const char *name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::string DynamicLibrary::fileNameFor(const std::string &baseName) {
    return "lib" + baseName + ".so";
}

std::string DynamicLibrary::folderContaining(const void *address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    std::string file = info.dli_fname;
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
}

DynamicLibrary *DynamicLibrary::openForProcess(const std::string &file, std::string &error) {
    // Kept in a list that is never freed, so that the libraries stay
    // reachable to the end (a leak checker would report them otherwise).
    static std::mutex guard;
    static auto *kept = new std::vector<DynamicLibrary *>;
    auto *library = new DynamicLibrary;
    if (!library->open(file)) {
        error = library->error();
        delete library;
        return nullptr;
    }
    std::lock_guard lock(guard);
    kept->push_back(library);
    return library;
}

bool DynamicLibrary::keepLoaded(const void *address) {
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname)
        return false;
    // RTLD_NOLOAD takes one more reference on the loaded file only; with
    // RTLD_NODELETE no later dlclose unmaps it.
    return ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

} // namespace paramset::platform
