/*
 * Wraps the host's C functions so that callers deal in std::string, bool and vectors. Texts come
 * back through fetchHostText, which retries with a larger buffer, and settings start from the
 * caller's default so that a failed fetch leaves it in place. The host functions signal success in
 * different ways (0, 1, nonzero or not negative), and each wrapper translates its own. Commands
 * and row sets are raw handles that the caller gives back through DBCommandFree and DBRowSetFree,
 * while EnvUpdateObject releases its host object itself.
 */
#include "hostlib.h"

#include "hostbuffer.h"

namespace paramset::host {

namespace {

// The host calls this once per entry, with the vector passed through its untyped argument. The
// text is copied into the vector, and a null text still adds an empty entry.
void TESSEL_CALL appendToList(void *list, const char *text) {
    static_cast<std::vector<std::string> *>(list)->emplace_back(text ? text : "");
}

// A failed fetch and an empty value both give an empty string, so wrappers built on this cannot
// tell the two apart.
std::string text(const FillText &fill) { return fetchHostText(fill); }

} // namespace

std::string GetAppPath() {
    return text([](char *o, int32_t s) { return ::GetAppPath(o, s); });
}

std::string GetSubAppPath(const std::string &code) {
    return text([&](char *o, int32_t s) { return ::GetSubAppPath(code.c_str(), o, s); });
}

std::string GetSubAppUserPath(const std::string &code) {
    return text([&](char *o, int32_t s) { return ::GetSubAppUserPath(code.c_str(), o, s); });
}

std::string GetSubAppUserConfigFile(const std::string &code) {
    return text([&](char *o, int32_t s) { return ::GetSubAppUserConfigFile(code.c_str(), o, s); });
}

std::string GetSubAppCommonUserConfigFile(const std::string &code) {
    return text(
        [&](char *o, int32_t s) { return ::GetSubAppCommonUserConfigFile(code.c_str(), o, s); });
}

std::string GetSystemDrive() {
    return text([](char *o, int32_t s) { return ::GetSystemDrive(o, s); });
}

std::string AppPath() {
    return text([](char *o, int32_t s) { return ::AppPath(o, s); });
}

bool IsCooperative() { return ::IsCooperative() != 0; }

void RestartApplication() { ::RestartApplication(); }

SubAppInfo *GetMainFrameInfo() { return ::GetMainFrameInfo(); }

SubAppInfo *GetpSubAppInfo(const std::string &code) { return ::GetpSubAppInfo(code.c_str()); }

std::vector<std::string> GetALLSubAppCodeList() {
    // The host gets the address of this local, so it must make its callbacks before the call
    // returns and not keep the pointer.
    std::vector<std::string> list;
    ::GetALLSubAppCodeList(appendToList, &list);
    return list;
}

std::vector<std::string> GetEnabledSubAppCodeList() {
    std::vector<std::string> list;
    ::GetEnabledSubAppCodeList(appendToList, &list);
    return list;
}

std::string GetUserConfigParam(const std::string &section, const std::string &name,
                               const std::string &defaultValue) {
    // Preloaded because fetchHostText assigns only on success. The default survives a negative
    // answer or a value that still does not fit after the last retry, but an empty value from the
    // host does replace it. The bool result is not needed for this.
    std::string value = defaultValue;
    fetchHostText(
        [&](char *o, int32_t s) {
            return ::GetUserConfigParam(section.c_str(), name.c_str(), defaultValue.c_str(), o, s);
        },
        value);
    return value;
}

bool SetUserConfigParam(const std::string &section, const std::string &name,
                        const std::string &value) {
    // Here 0 means success, the reverse of the yes/no functions, whose nonzero answer means true.
    return ::SetUserConfigParam(section.c_str(), name.c_str(), value.c_str()) == 0;
}

std::string GetSysConfigParam(const std::string &section, const std::string &name,
                              const std::string &defaultValue) {
    // Falls back as GetUserConfigParam does: the default stays unless the fetch succeeds.
    std::string value = defaultValue;
    fetchHostText(
        [&](char *o, int32_t s) {
            return ::GetSysConfigParam(section.c_str(), name.c_str(), defaultValue.c_str(), o, s);
        },
        value);
    return value;
}

std::string ReadIniValueStr(const std::string &file, const std::string &section,
                            const std::string &name, const std::string &defaultValue) {
    // The default goes to the host as well, and remains here if the fetch fails.
    std::string value = defaultValue;
    fetchHostText(
        [&](char *o, int32_t s) {
            return ::ReadIniValueStr(file.c_str(), section.c_str(), name.c_str(),
                                     defaultValue.c_str(), o, s);
        },
        value);
    return value;
}

int32_t ReadIniValueInt(const std::string &file, const std::string &section,
                        const std::string &name, int32_t defaultValue) {
    // The host's return code is ignored. If it leaves the output alone, the caller gets the
    // default, so an error cannot be told from a stored value equal to it.
    int32_t value = defaultValue;
    ::ReadIniValueInt(file.c_str(), section.c_str(), name.c_str(), defaultValue, &value);
    return value;
}

bool WriteIniValueInt(const std::string &file, const std::string &section, const std::string &name,
                      int32_t value) {
    // As with SetUserConfigParam, 0 is success.
    return ::WriteIniValueInt(file.c_str(), section.c_str(), name.c_str(), value) == 0;
}

DBTypeInfo GetDBType(const std::string &connectionName) {
    constexpr int32_t kSize = 4096;
    DBTypeInfo info;
    // One call fills two texts and its result serves as a status, so the growing buffer of
    // fetchHostText does not fit here and both sizes are fixed. The blocks start zeroed, so they
    // read as empty strings if the host writes nothing.
    RawHostBuffer message(kSize), typeName(kSize);
    // Only a negative result means unknown; 0 counts as known. Both texts are copied in either
    // case, so a message can accompany an unknown type.
    info.known =
        ::GetDBType(connectionName.c_str(), message.data(), kSize, typeName.data(), kSize) >= 0;
    info.message = message.data();
    info.typeName = typeName.data();
    return info;
}

DBConnection *GetDBConnection(const std::string &name, std::string &message) {
    constexpr int32_t kSize = 4096;
    RawHostBuffer buffer(kSize);
    DBConnection *connection = ::GetDBConnection(name.c_str(), buffer.data(), kSize);
    // The caller's message is left as it was when the host wrote nothing, so text from an earlier
    // call can remain in it. Judge success by the returned pointer, not by the message.
    if (buffer.data()[0] != '\0')
        message = buffer.data();
    return connection;
}

std::string DBConnectionName(DBConnection *connection) {
    return text([&](char *o, int32_t s) { return ::DBConnectionName(connection, o, s); });
}

// The caller owns the command and must pass it to DBCommandFree.
DBCommand *DBCreateCommand(DBConnection *connection) { return ::DBCreateCommand(connection); }

bool DBCommandExecute(DBCommand *command, const std::string &sql) {
    // Exactly 1 is success. Any other result, negative or a different nonzero value, is a failure,
    // so do not loosen this to a nonzero test.
    return ::DBCommandExecute(command, sql.c_str()) == 1;
}

// Needs the live handle, so fetch the text before DBCommandFree.
std::string DBCommandErrorText(DBCommand *command) {
    return text([&](char *o, int32_t s) { return ::DBCommandErrorText(command, o, s); });
}

void DBCommandFree(DBCommand *command) { ::DBCommandFree(command); }

// The caller owns the row set and must pass it to DBRowSetFree.
DBRowSet *DBCreateRowSet(DBConnection *connection) { return ::DBCreateRowSet(connection); }

bool DBRowSetOpen(DBRowSet *rowSet, const std::string &sql) {
    // Success is exactly 1, as in DBCommandExecute; DBRowSetErrorText then gives the reason for a
    // failure while the row set is still alive.
    return ::DBRowSetOpen(rowSet, sql.c_str()) == 1;
}

std::string DBRowSetErrorText(DBRowSet *rowSet) {
    return text([&](char *o, int32_t s) { return ::DBRowSetErrorText(rowSet, o, s); });
}

void DBRowSetFree(DBRowSet *rowSet) { ::DBRowSetFree(rowSet); }

void InfoMsgBox(const std::string &text, int32_t kind) { ::InfoMsgBox(text.c_str(), kind); }

// Any nonzero answer from the host counts as confirmed.
bool ConfirmMsgBoxA(const std::string &text, int32_t kind) {
    return ::ConfirmMsgBoxA(text.c_str(), kind) != 0;
}

void WriteDebugLog(const std::string &text) { ::WriteDebugLog(text.c_str()); }

void WriteDBDebugLog(const std::string &title, const std::string &text) {
    ::WriteDBDebugLog(title.c_str(), text.c_str());
}

uintptr_t GetMainFrameHandle() { return ::GetMainFrameHandle(); }

uintptr_t GetAppHandle() { return ::GetAppHandle(); }

// The last four arguments are fixed here; callers choose only the value, the page and the
// parameters.
void ModuleFormShowProc(void *value, void *page, const std::string &params) {
    ::ModuleFormShowProc(value, page, params.c_str(), 0, 0, 0, 1);
}

std::string GetCurFuncCode() {
    return text([](char *o, int32_t s) { return ::GetCurFuncCode(o, s); });
}

std::string gsFrameAppCode() {
    return text([](char *o, int32_t s) { return ::gsFrameAppCode(o, s); });
}

void InforMsg(int32_t number, const std::string &params) { ::InforMsg(number, params.c_str()); }

std::string gsSysSkinScheme() {
    return text([](char *o, int32_t s) { return ::gsSysSkinScheme(o, s); });
}

int32_t gclModuleBackColor() { return ::gclModuleBackColor(); }
int32_t gclModuleToolBarColor() { return ::gclModuleToolBarColor(); }
int32_t gclSysFontColor() { return ::gclSysFontColor(); }
int32_t giSysFontSize() { return ::giSysFontSize(); }
int32_t giSysFontCharSet() { return ::giSysFontCharSet(); }

std::string gsSysFont() {
    return text([](char *o, int32_t s) { return ::gsSysFont(o, s); });
}

bool gclFormTitleBarBackImgStretch() { return ::gclFormTitleBarBackImgStretch() != 0; }

std::string gclFormTitleBarBackImg() {
    return text([](char *o, int32_t s) { return ::gclFormTitleBarBackImg(o, s); });
}

std::string gclFormTitleBarLogImg() {
    return text([](char *o, int32_t s) { return ::gclFormTitleBarLogImg(o, s); });
}

std::string gclParamsChanelBackImg() {
    return text([](char *o, int32_t s) { return ::gclParamsChanelBackImg(o, s); });
}

std::string gclParamsChanelMenuBackImg() {
    return text([](char *o, int32_t s) { return ::gclParamsChanelMenuBackImg(o, s); });
}

int32_t gclFormTitleFontColor() { return ::gclFormTitleFontColor(); }
int32_t gclFormBottomBarColor() { return ::gclFormBottomBarColor(); }

std::string GetSysSkinConfigParam(const std::string &scheme, const std::string &name,
                                  const std::string &defaultValue) {
    // Same fallback as the other settings: the default stays unless the host delivers a value.
    std::string value = defaultValue;
    fetchHostText(
        [&](char *o, int32_t s) {
            return ::GetSysSkinConfigParam(scheme.c_str(), name.c_str(), defaultValue.c_str(), o,
                                           s);
        },
        value);
    return value;
}

void SetSkinSchemeCtrls(void *form) { ::SetSkinSchemeCtrls(form); }

void SendFramesSkinChange(uintptr_t sender) { ::SendFramesSkinChange(sender); }

const FuncConfig *GetFuncConfig(const std::string &code) { return ::GetFuncConfig(code.c_str()); }

bool ExecuteFuncCfg(void *container, const std::string &code, PageParamsProc removeParams,
                    void *removeObject, PageParamsProc setParams, void *setObject,
                    SaveProcSlot *saveProc, LeaveQuerySlot *leaveQuery, char *buffer) {
    // The buffer is handed on without a size, so the host relies on the caller having provided
    // kPageBufferSize bytes. Its content is both input and output; save any parameters still
    // needed before the call.
    return ::ExecuteFuncCfg(container, code.c_str(), removeParams, removeObject, setParams,
                            setObject, saveProc, leaveQuery, buffer) != 0;
}

void ExecuteFuncEx(const std::string &subAppCode) {
    // Scratch space for an answer that is dropped on return; the host is told its size of 500
    // bytes.
    char answer[500] = {};
    ::ExecuteFuncEx(subAppCode.c_str(), "", answer, sizeof answer);
}

ValueObjectHandle *GetCompanyInfoVO() { return ::GetCompanyInfoVO(); }

std::string GetSubAppProductCode(const std::string &code) {
    return text([&](char *o, int32_t s) { return ::GetSubAppProductCode(code.c_str(), o, s); });
}

const MicroPortalInfo *GetMicroPortalInfo() { return ::GetMicroPortalInfo(); }

bool StrToBoolFormat(const std::string &text) { return ::StrToBoolFormat(text.c_str()) != 0; }

// The host may give no object. The pointer is then null, operator bool reports false, and each
// operation tests it before use.
EnvUpdateObject::EnvUpdateObject(const std::string &params, const std::string &funcCode)
    : object_(::GetZVEnvUpdateObject(params.c_str(), funcCode.c_str())) {}

// Gives back the one reference taken by the constructor. Copying is deleted, so two wrappers
// cannot release the same reference.
EnvUpdateObject::~EnvUpdateObject() {
    if (object_)
        object_->Release();
}

std::string EnvUpdateObject::SetProxy(const EnvUpdateProxy &proxy) {
    if (!object_)
        return {};
    // This call reports nothing back, so whether the proxy was kept has to be asked separately
    // below.
    object_->SetProxy(proxy.server.c_str(), proxy.user.c_str(), proxy.password.c_str(), proxy.kind,
                      proxy.port, proxy.enabled ? 1 : 0, proxy.author ? 1 : 0);
    // Only a host that offers the newer interface can say whether it kept it.
    void *asked = nullptr;
    // A result of 0 means the interface was found. The pointer is tested too, since it is called
    // through next. A host without the interface gives the same empty answer as a successful
    // store.
    if (object_->QueryInterface("IZVEnvUpdate2", &asked) != 0 || !asked)
        return {};
    auto *extended = static_cast<TZVEnvUpdate2 *>(asked);
    // Zeroed so that the test of the first character below holds even if the host writes no
    // reason.
    char reason[1024] = {};
    const bool failed = extended->SetProxyFailure(reason, sizeof reason) != 0;
    // QueryInterface added a reference of its own. It is released before the result is examined,
    // so both returns below are covered; the reason is already in the local array.
    extended->Release();
    if (!failed)
        return {};
    // An empty string would tell the caller that the proxy was kept, so a failure without a reason
    // needs this substitute text.
    return reason[0] ? std::string(reason) : std::string("not stored");
}

void EnvUpdateObject::PageOpened(const std::string &taxpayerNumber,
                                 const std::string &productCode) {
    if (object_)
        object_->PageOpened(taxpayerNumber.c_str(), productCode.c_str());
}

void EnvUpdateObject::PageClosed(const std::string &taxpayerNumber,
                                 const std::string &productCode) {
    if (object_)
        object_->PageClosed(taxpayerNumber.c_str(), productCode.c_str());
}

} // namespace paramset::host
