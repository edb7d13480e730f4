#include "connectivity/rqtclienttool.h"

#include "host/paramstring.h"
#include "host/paths.h"
#include "platform/codec.h"
#include "platform/debuglog.h"
#include "platform/files.h"

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace paramset::connectivity {

namespace {

// Copies the bits of the address instead of casting, because C++ does not guarantee a cast from an
// object pointer to a function pointer. The assertion keeps the copy from reading past the
// address. A missing entry gives a null pointer, which the wrappers test before calling.
template <typename Proc> Proc lookUp(const platform::DynamicLibrary &library, const char *name) {
    static_assert(sizeof(Proc) == sizeof(void *));
    void *address = library.entry(name);
    Proc proc = nullptr;
    std::memcpy(&proc, &address, sizeof proc);
    return proc;
}

std::string missingEntryText(std::string text, const char *name) {
    return host::SetParamValue(text, "ResultMsgStr",
                               std::string("协同客户端工具库缺少函数 ") + name);
}

// The buffer of one call: the caller's text cut to fit and terminated. What
// the library leaves in it is read back up to its first zero byte, never
// beyond the buffer, wherever the library may have pointed the pointer.
class TextExchange {
public:
    explicit TextExchange(const std::string &utf8) : buffer_(kRQTTextCapacity, '\0') {
        const std::string cp936 = platform::toCp936(utf8);
        const size_t length = platform::cp936CutLength(cp936, kRQTTextCapacity - 1);
        std::memcpy(buffer_.data(), cp936.data(), length);
        pointer_ = buffer_.data();
    }
    char **argument() { return &pointer_; }
    std::string result() const {
        const char *data = buffer_.data();
        const void *zero = std::memchr(data, '\0', buffer_.size());
        const size_t length =
            zero ? static_cast<size_t>(static_cast<const char *>(zero) - data) : buffer_.size();
        return platform::fromCp936(std::string_view(data, length));
    }

private:
    std::vector<char> buffer_;
    // Points into buffer_, so the vector must not be resized. A copy of this object would still
    // point into the original's buffer; keep it a local of one call.
    char *pointer_ = nullptr;
};

} // namespace

TRQTClientToolDll::~TRQTClientToolDll() { Unload(); }

std::string TRQTClientToolDll::LibraryFileName() {
    return platform::DynamicLibrary::fileNameFor("ZVRQTClientTool");
}

void TRQTClientToolDll::Load(const std::string &path, int32_t windowHandle) {
    // Clears the old state first, so that the early return below leaves an empty path and null
    // entries, not those of the previous library.
    Unload();
    const std::string file = path.empty() ? host::ModuleFolder() + LibraryFileName() : path;
    if (!platform::fileExists(file) || !library_.open(file))
        return;
    path_ = file;
    // Each entry is looked up on its own: a library that lacks some of them still counts as
    // loaded, and only the wrappers concerned report failure.
    entries_.initialize = lookUp<RQTInitializeProc>(library_, "RQTInitialize");
    entries_.hasHostInfo = lookUp<RQTUnusedProc>(library_, "RQTHasHostInfo");
    entries_.updateHostInfo = lookUp<RQTHostInfoProc>(library_, "RQTUpdateHostInfo");
    entries_.setConfigFile = lookUp<RQTUnusedProc>(library_, "RQTSetConfigFile");
    entries_.testHostConnect = lookUp<RQTHostInfoProc>(library_, "RQTTestHostConnect");
    entries_.requestHandle = lookUp<RQTUnusedProc>(library_, "ZVRQTRequestHandle");
    entries_.searchHostInfos = lookUp<RQTUnusedProc>(library_, "RQTSearchHostInfos");
    entries_.buildNetDriver = lookUp<RQTUnusedProc>(library_, "RQTBuildNetDriver");
    entries_.hostIP = lookUp<RQTTextProc>(library_, "RQTHostIP");
    entries_.hostPort = lookUp<RQTIntegerProc>(library_, "RQTHostPort");
    entries_.clientIP = lookUp<RQTUnusedProc>(library_, "RQTClientIP");
    entries_.clientPort = lookUp<RQTUnusedProc>(library_, "RQTClientPort");
    entries_.hostUserName = lookUp<RQTTextProc>(library_, "RQTHostUserName");
    if (entries_.initialize) {
        // Whatever the library writes back here is dropped; a caller who wants that text calls
        // Initialize directly.
        std::string text;
        Initialize(windowHandle, text);
    }
}

// The pointers must go together with the library, since their addresses are invalid once it is
// closed. Afterwards the wrappers behave as if every entry were missing.
void TRQTClientToolDll::Unload() {
    library_.close();
    path_.clear();
    entries_ = Entries{};
}

// Asks the library itself and not the table, so it also answers for names that Load does not look
// up.
bool TRQTClientToolDll::HasEntry(const char *name) const {
    return library_.isOpen() && library_.entry(name) != nullptr;
}

void TRQTClientToolDll::Initialize(int32_t windowHandle, std::string &text) {
    if (!entries_.initialize)
        return;
    TextExchange exchange(text);
    entries_.initialize(windowHandle, exchange.argument());
    text = exchange.result();
}

// Common path of UpdateHostInfo and TestHostConnect; name serves only the message about a missing
// entry. Both conversions to code page 936 come before the call, so a text that cannot be
// converted throws before the library has done anything, and text is unchanged. The library's
// return value is passed on as it is.
int32_t TRQTClientToolDll::callHostInfo(RQTHostInfoProc proc, const char *name,
                                        const std::string &address, int32_t port,
                                        std::string &text) {
    if (!proc) {
        text = missingEntryText(text, name);
        return kMissingEntry;
    }
    const std::string hostAddress = platform::toCp936(address);
    TextExchange exchange(text);
    const int32_t result = proc(hostAddress.c_str(), port, exchange.argument());
    text = exchange.result();
    return result;
}

int32_t TRQTClientToolDll::UpdateHostInfo(const std::string &address, int32_t port,
                                          std::string &text) {
    return callHostInfo(entries_.updateHostInfo, "RQTUpdateHostInfo", address, port, text);
}

int32_t TRQTClientToolDll::TestHostConnect(const std::string &address, int32_t port,
                                           std::string &text) {
    return callHostInfo(entries_.testHostConnect, "RQTTestHostConnect", address, port, text);
}

// A missing entry and a null answer both give the empty string. The result is a converted copy, so
// it does not depend on the library's memory later.
std::string TRQTClientToolDll::HostIP() const {
    const char *ip = entries_.hostIP ? entries_.hostIP() : nullptr;
    return ip ? platform::fromCp936(ip) : std::string();
}

int32_t TRQTClientToolDll::HostPort() const { return entries_.hostPort ? entries_.hostPort() : 0; }

std::string TRQTClientToolDll::HostUserName() const {
    const char *name = entries_.hostUserName ? entries_.hostUserName() : nullptr;
    return name ? platform::fromCp936(name) : std::string();
}

namespace {

// Destroyed when the module is unloaded; an error then can only go to the
// debugger output.
struct ToolInstance {
    std::unique_ptr<TRQTClientToolDll> tool;
    ~ToolInstance() {
        try {
            tool.reset();
        } catch (const std::exception &e) {
            platform::debugOutput(std::string("[f_RQTClientToolInterface.finalization]") +
                                  e.what());
        } catch (...) {
            platform::debugOutput("[f_RQTClientToolInterface.finalization]");
        }
    }
};

} // namespace

TRQTClientToolDll &RQTClientTool() {
    static ToolInstance instance;
    // The instance is kept even when no library was found, so later calls do not search again; its
    // wrappers then report missing entries. Calling Load on the returned object is the way to try
    // another path.
    if (!instance.tool) {
        instance.tool = std::make_unique<TRQTClientToolDll>();
        instance.tool->Load("");
    }
    return *instance.tool;
}

} // namespace paramset::connectivity
