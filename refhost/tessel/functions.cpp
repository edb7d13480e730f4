// The function catalogue (Functions.ini) and the running of function pages
// inside a container: the page libraries are loaded on first use and stay
// loaded, since the toolkit keeps what they registered.
#include "inicache.h"
#include "installation.h"
#include "outtext.h"
#include "pagehosting.h"

#include "tessel_control.h"

#include "platform/codec.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace platform = paramset::platform;

struct FunctionState {
    // Records are never freed: a caller may hold one across a reopen.
    std::unordered_map<std::string, std::unique_ptr<TesselFuncConfig>> records;
    std::unordered_map<std::string, std::unique_ptr<platform::DynamicLibrary>> libraries;
    std::vector<std::string> calls;
    std::string libraryFolder; // TesselSetLibraryFolder; empty: libtessel's own folder
};

FunctionState &state() {
    static FunctionState functions;
    return functions;
}

// The capacity must be at least 1: one byte is kept for the terminator, and capacity - 1 would
// wrap at 0. Bytes behind the terminator keep their old content.
void copyShort(char *field, size_t capacity, const std::string &value) {
    const size_t n = platform::utf8CutLength(value, capacity - 1);
    std::memcpy(field, value.data(), n);
    field[n] = '\0';
}
// Takes the capacity from the array's own type, so a field and its size cannot get out of step.
template <size_t N> void copyShort(char (&field)[N], const std::string &value) {
    copyShort(field, N, value);
}

// The part of a code that names the function: "Report^x=1" gives "Report". Without a '^' find
// returns npos and substr takes the whole text.
std::string functionHead(const std::string &code) {
    return paramset::platform::trimmed(code.substr(0, code.find('^')));
}

// The item added to a code page 936 parameter string, escaped as parameter
// strings escape values.
void appendItem(char *buffer, const std::string &name, const std::string &utf8Value) {
    // "=" and ";" separate the items of the string, so they are replaced inside a value: "a=b;c"
    // becomes "a&eq%b&lim%c".
    std::string value;
    for (char c : utf8Value) {
        if (c == '=')
            value += "&eq%";
        else if (c == ';')
            value += "&lim%";
        else
            value += c;
    }
    std::string text(buffer);
    if (!text.empty() && text.back() != ';')
        text += ';';
    try {
        // The whole right side is built before text changes. When toCp936 throws, text is still as
        // it was, and the handler adds the name once, not twice.
        text += name + "=" + platform::toCp936(value);
    } catch (const platform::CodecError &) {
        // A library's own error text outside code page 936: the item stays
        // without it rather than not at all.
        text += name + "=";
    }
    // The cut applies to the joined text, so in a full buffer the end of the new item goes first.
    // The buffer must hold TESSEL_PAGE_BUFFER_SIZE bytes, terminator included.
    const size_t n = platform::cp936CutLength(text, TESSEL_PAGE_BUFFER_SIZE - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// A relative name is looked up in the installation folder, then in the
// library folder (TesselSetLibraryFolder, else libtessel's own); it may not
// climb out of either ("..\\..\\elsewhere\\lib.so").
// Absolute names are the administrator's to choose.
bool staysInside(const std::string &relative) {
    const std::filesystem::path normal = std::filesystem::path(relative).lexically_normal();
    return !normal.empty() && *normal.begin() != "..";
}

platform::DynamicLibrary *pageLibrary(const std::string &name, std::string &error) {
    const tessel::Installation *installation = tessel::currentInstallation();
    std::string path = platform::nativePath(name);
    if (path.empty() || path.front() != '/') {
        if (!staysInside(path)) {
            error = "相对路径不能离开安装目录";
            return nullptr;
        }
        const std::string inInstallation = installation ? installation->home + path : path;
        const std::string &folder = state().libraryFolder;
        path = platform::fileExists(inInstallation)
                   ? inInstallation
                   : (folder.empty() ? platform::DynamicLibrary::folderContaining(
                                           reinterpret_cast<const void *>(&ExecuteFuncCfg))
                                     : folder) +
                         path;
    }
    auto &slot = state().libraries[path];
    if (!slot) {
        auto library = std::make_unique<platform::DynamicLibrary>();
        if (!library->open(path)) {
            error = library->error();
            return nullptr;
        }
        slot = std::move(library);
    }
    return slot.get();
}

// The settings module's exports have fixed signatures (paramset.h), so a
// library that exports them is called as they are declared, whatever a
// catalogue says: a wrong Kind would call them with the wrong arguments. The
// centre and the exports without a window cannot run in a page area at all
// (nullptr). Other libraries' entries are called by their Kind.
struct ModuleExport {
    const char *name;
    const char *kind;
};
constexpr ModuleExport kModuleExports[] = {
    {"ShowFrmNetConfig", "show"},          {"ShowFrmCertConfig", "show"},
    {"ShowFrmSysRunParam", "show"},        {"ShowFrmNetConfigEx", "dock"},
    {"ShowFrmNetConfigNewEx", "dock"},     {"ShowFrmSysRunParamCenter", "dock"},
    {"ShowFrmNetConfigNew", "dialog"},     {"ShowFrmDBConfig", "dialog"},
    {"ShowFrmParamConfigCenter", nullptr}, {"InitSubModelParameter", nullptr},
    {"ReInitAppNetConfig", nullptr},       {"UpdateZVData", nullptr},
};

// Whether the entry may be called as `kind`; otherwise `error` says why.
bool callableAs(platform::DynamicLibrary &library, const std::string &entry,
                const std::string &kind, std::string &error) {
    if (!library.entry("InitSubModelParameter"))
        return true; // not the settings module
    for (const ModuleExport &known : kModuleExports) {
        if (entry != known.name)
            continue;
        if (!known.kind) {
            error = "入口" + entry + "不能在页面中打开。";
            return false;
        }
        if (!platform::equalsIgnoringCase(kind, known.kind)) {
            error = "入口" + entry + "的形式是" + known.kind + "，不是" + kind + "。";
            return false;
        }
        return true;
    }
    return true;
}

using DockExport = void (*)(uintptr_t, void *, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                            uintptr_t, uintptr_t, uintptr_t);
using ShowExport = void (*)(uintptr_t, void *, char **);
using DialogExport = void (*)(uintptr_t, uintptr_t, char **);

bool runPage(const TesselFuncConfig &function, void *container, const char *code,
             TesselPageParamsProc removeParams, void *removeObject, TesselPageParamsProc setParams,
             void *setObject, TesselSaveProc *saveProc, TesselLeaveQuery *leaveQuery,
             char *buffer) {
    std::string error;
    platform::DynamicLibrary *library = pageLibrary(function.Library, error);
    if (!library) {
        appendItem(buffer, "ExecuteMsg",
                   std::string("功能[") + code + "]的页面库无法加载：" + error);
        return false;
    }
    void *entry = library->entry(function.Entry);
    if (!entry) {
        appendItem(buffer, "ExecuteMsg",
                   std::string("功能[") + code + "]的页面库没有入口" + function.Entry + "。");
        return false;
    }
    const std::string kind = function.Kind;
    if (!callableAs(*library, function.Entry, kind, error)) {
        appendItem(buffer, "ExecuteMsg", std::string("功能[") + code + "]" + error);
        return false;
    }
    if (platform::equalsIgnoringCase(kind, "dock")) {
        reinterpret_cast<DockExport>(entry)(GetAppHandle(), container, 0, 0, 0, 0, 0, 0, 0);
        return true;
    }
    if (platform::equalsIgnoringCase(kind, "dialog")) {
        // The function is its own modal dialog: it has run when it returns.
        char *params = buffer;
        reinterpret_cast<DialogExport>(entry)(GetAppHandle(), GetAppHandle(), &params);
        return true;
    }
    if (platform::equalsIgnoringCase(kind, "show")) {
        tessel::beginContainerShow(container);
        char *params = buffer;
        try {
            reinterpret_cast<ShowExport>(entry)(GetAppHandle(), container, &params);
        } catch (...) {
            tessel::endContainerShow();
            throw;
        }
        if (tessel::endContainerShow())
            return true;
        appendItem(buffer, "ExecuteMsg", std::string("功能[") + code + "]没有打开页面。");
        return false;
    }
    return reinterpret_cast<TesselPageEntry>(entry)(container, code, removeParams, removeObject,
                                                    setParams, setObject, saveProc, leaveQuery,
                                                    buffer) != 0;
}

} // namespace

// The returned record stays valid for the life of the process, but the next lookup of the same
// code in the same installation overwrites its fields. The result is nullptr without an open
// installation, for an empty code, for an unregistered one and when reading fails.
const TesselFuncConfig *TESSEL_CALL GetFuncConfig(const char *code) {
    const tessel::Installation *installation = tessel::currentInstallation();
    const std::string head = functionHead(code ? code : "");
    if (!installation || head.empty())
        return nullptr;
    const std::string section = "Func." + head;
    try {
        // Holding the shared pointer keeps this parse alive while catalogue refers to it, even if
        // the cache replaces its own copy meanwhile.
        const auto file = tessel::cachedIniFile(installation->home + "Functions.ini");
        const platform::IniFile &catalogue = *file;
        if (!catalogue.hasSection(section))
            return nullptr;
        // The home folder is part of the key, so the same code in two installations has two
        // records, while spellings that differ in case share one. Coming after the section check,
        // this adds no record for an unknown code.
        auto &record = state().records[installation->home + platform::foldedCase(head)];
        if (!record)
            record = std::make_unique<TesselFuncConfig>();
        copyShort(record->Code, head);
        copyShort(record->PageCaption, catalogue.readString(section, "PageCaption", ""));
        copyShort(record->AuthModule, catalogue.readString(section, "AuthModule", ""));
        copyShort(record->SubAppCode, catalogue.readString(section, "SubApp", ""));
        copyShort(record->Library, catalogue.readString(section, "Library", ""));
        copyShort(record->Entry, catalogue.readString(section, "Entry", ""));
        copyShort(record->Kind, catalogue.readString(section, "Kind", "page"));
        return record.get();
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Only the part before '^' selects the function; the page receives the whole code.
uint8_t TESSEL_CALL ExecuteFuncCfg(void *container, const char *code,
                                   TesselPageParamsProc removeParams, void *removeObject,
                                   TesselPageParamsProc setParams, void *setObject,
                                   TesselSaveProc *saveProc, TesselLeaveQuery *leaveQuery,
                                   char *buffer) {
    const std::string whole = code ? code : "";
    bool ran = false;
    // Without a buffer nothing runs, but the call is still recorded, with 0.
    if (buffer) {
        const TesselFuncConfig *function = GetFuncConfig(whole.c_str());
        if (!function)
            appendItem(buffer, "ExecuteMsg", "功能[" + whole + "]没有注册，无法打开。");
        else
            ran = runPage(*function, container, whole.c_str(), removeParams, removeObject,
                          setParams, setObject, saveProc, leaveQuery, buffer);
    }
    // Recorded after the run: a call made from within the page is listed before this one, and a
    // run that throws leaves no line.
    state().calls.push_back("ExecuteFuncCfg " + whole + (ran ? " 1" : " 0"));
    return ran ? 1 : 0;
}

// Opens nothing: it only checks that a record of this code exists and answers with "SubAppCode="
// and the code as the caller spelt it. The second parameter is ignored, and the call is recorded
// whatever the outcome.
uint8_t TESSEL_CALL ExecuteFuncEx(const char *subAppCode, const char *, char *out, int32_t size) {
    const std::string code = subAppCode ? subAppCode : "";
    state().calls.push_back("ExecuteFuncEx " + code);
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation || !tessel::findRecord(*installation, code)) {
        tessel::putNoValue(out, size);
        return 0;
    }
    tessel::putText("SubAppCode=" + code, out, size);
    return 1;
}

int32_t TESSEL_CALL TesselFunctionCallCount(void) {
    return static_cast<int32_t>(state().calls.size());
}

// Valid indexes run from 0 to TesselFunctionCallCount() - 1; others give the no-value answer.
int32_t TESSEL_CALL TesselFunctionCall(int32_t index, char *out, int32_t size) {
    const auto &calls = state().calls;
    if (index < 0 || static_cast<size_t>(index) >= calls.size())
        return tessel::putNoValue(out, size);
    return tessel::putText(calls[static_cast<size_t>(index)], out, size);
}

// Forgets the recorded calls only; function records and loaded libraries stay.
void TESSEL_CALL TesselClearFunctionCalls(void) { state().calls.clear(); }

void TESSEL_CALL TesselSetLibraryFolder(const char *folder) {
    std::string text = folder ? platform::nativePath(folder) : std::string();
    if (!text.empty() && text.back() != '/')
        text += '/';
    state().libraryFolder = std::move(text);
}
