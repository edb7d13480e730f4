// rqtclienttool.h: the binding to the cooperative-client tool library.
//
// The library is looked up at run time and its entries by name. A wrapper
// whose entry is missing returns a failure instead of calling nothing.
#pragma once

#include "connectivity/rqtclienttoolapi.h"
#include "platform/dynlib.h"

#include <cstdint>
#include <string>

namespace paramset::connectivity {

class TRQTClientToolDll {
public:
    // What a wrapper returns when the library or its entry is missing.
    static constexpr int32_t kMissingEntry = -1;

    TRQTClientToolDll() = default;
    ~TRQTClientToolDll();
    TRQTClientToolDll(const TRQTClientToolDll &) = delete;
    TRQTClientToolDll &operator=(const TRQTClientToolDll &) = delete;

    // The platform's file name of the library ("libZVRQTClientTool.so").
    static std::string LibraryFileName();

    // Unloads first. An empty path means the library beside this module's
    // own file. A missing file or one that cannot be loaded leaves nothing
    // loaded, without a message. After loading, RQTInitialize runs once with
    // windowHandle and an empty text when the library has it.
    void Load(const std::string &path, int32_t windowHandle = 0);
    void Unload();
    bool Loaded() const { return library_.isOpen(); }
    const std::string &LibraryPath() const { return path_; }
    // Whether the loaded library has the entry of that exported name.
    bool HasEntry(const char *name) const;

    // Texts are UTF-8 parameter strings, exchanged in code page 936 through
    // a buffer of kRQTTextCapacity bytes; a longer text is cut on a character
    // boundary. A text that cannot be converted throws platform::CodecError.
    void Initialize(int32_t windowHandle, std::string &text);
    // 0 success; otherwise the reason is under "ResultMsgStr" in text.
    int32_t UpdateHostInfo(const std::string &address, int32_t port, std::string &text);
    int32_t TestHostConnect(const std::string &address, int32_t port, std::string &text);
    // Empty text, or 0, when the library does not tell.
    std::string HostIP() const;
    int32_t HostPort() const;
    std::string HostUserName() const;

private:
    struct Entries {
        RQTInitializeProc initialize = nullptr;
        RQTUnusedProc hasHostInfo = nullptr;
        RQTHostInfoProc updateHostInfo = nullptr;
        RQTUnusedProc setConfigFile = nullptr;
        RQTHostInfoProc testHostConnect = nullptr;
        RQTUnusedProc requestHandle = nullptr;
        RQTUnusedProc searchHostInfos = nullptr;
        RQTUnusedProc buildNetDriver = nullptr;
        RQTTextProc hostIP = nullptr;
        RQTIntegerProc hostPort = nullptr;
        RQTUnusedProc clientIP = nullptr;
        RQTUnusedProc clientPort = nullptr;
        RQTTextProc hostUserName = nullptr;
    };

    int32_t callHostInfo(RQTHostInfoProc proc, const char *name, const std::string &address,
                         int32_t port, std::string &text);

    platform::DynamicLibrary library_;
    std::string path_;
    Entries entries_;
};

// The one instance of the module, loaded from beside the module on first use.
TRQTClientToolDll &RQTClientTool();

} // namespace paramset::connectivity
