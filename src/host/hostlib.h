// hostlib.h: the facade over the host library. The only file of the module
// that includes the host's headers; everything else calls these functions.
// Texts are UTF-8.
#pragma once

#include <paramset.h>
#include <tessel.h>
#include <tessel_communi.h>
#include <tessel_envupdate.h>

#include <cstdint>
#include <string>
#include <vector>

namespace paramset::host {

using SubAppInfo = TesselSubAppInfo;
using ValueObjectHandle = TesselValueObject;
using DBConnection = TesselDBConnection;
using DBCommand = TesselDBCommand;
using DBRowSet = TesselDBRowSet;
using DestroyProc = TesselDestroyProc;

// Paths (folders end with "/").
std::string GetAppPath();
std::string GetSubAppPath(const std::string &code);
std::string GetSubAppUserPath(const std::string &code);
std::string GetSubAppUserConfigFile(const std::string &code);
std::string GetSubAppCommonUserConfigFile(const std::string &code);
std::string GetSystemDrive();

// The host application: its folder (where the tools it ships lie), whether
// the installation is a cooperative one, and a restart of the application
// (it starts its own command line again and ends once the caller returns).
std::string AppPath();
bool IsCooperative();
void RestartApplication();

// Records: nullptr when the host has none.
SubAppInfo *GetMainFrameInfo();
SubAppInfo *GetpSubAppInfo(const std::string &code);
std::vector<std::string> GetALLSubAppCodeList();
std::vector<std::string> GetEnabledSubAppCodeList();

// Settings.
std::string GetUserConfigParam(const std::string &section, const std::string &name,
                               const std::string &defaultValue);
bool SetUserConfigParam(const std::string &section, const std::string &name,
                        const std::string &value);
std::string GetSysConfigParam(const std::string &section, const std::string &name,
                              const std::string &defaultValue);
std::string ReadIniValueStr(const std::string &file, const std::string &section,
                            const std::string &name, const std::string &defaultValue);
int32_t ReadIniValueInt(const std::string &file, const std::string &section,
                        const std::string &name, int32_t defaultValue);
bool WriteIniValueInt(const std::string &file, const std::string &section, const std::string &name,
                      int32_t value);

// Database.
struct DBTypeInfo {
    bool known = false;
    std::string message;
    std::string typeName;
};
DBTypeInfo GetDBType(const std::string &connectionName);
DBConnection *GetDBConnection(const std::string &name, std::string &message);
std::string DBConnectionName(DBConnection *connection);
DBCommand *DBCreateCommand(DBConnection *connection);
bool DBCommandExecute(DBCommand *command, const std::string &sql);
std::string DBCommandErrorText(DBCommand *command);
void DBCommandFree(DBCommand *command);
DBRowSet *DBCreateRowSet(DBConnection *connection);
bool DBRowSetOpen(DBRowSet *rowSet, const std::string &sql);
std::string DBRowSetErrorText(DBRowSet *rowSet);
void DBRowSetFree(DBRowSet *rowSet);

// Messages and logs.
void InfoMsgBox(const std::string &text, int32_t kind = 0);
bool ConfirmMsgBoxA(const std::string &text, int32_t kind = 0);
void WriteDebugLog(const std::string &text);
void WriteDBDebugLog(const std::string &title, const std::string &text);

// ---- channel files: what the channel loader asks of the host ------------

// The base application's code; empty when no installation is open.
std::string gsBaseAppCode();
// A named value of a channel document element; empty when it has none.
std::string GetStringNode(const struct _xmlNode *element, const char *name, int32_t flags = 0);
// The trimmed part of `text` before the first `separator`.
std::string FetchHeadstrTrim(const std::string &text, const std::string &separator);
// Message `number` of the host's catalogue; `params` holds fields separated
// by the character of code 1.
std::string GetMsg(int32_t number, const std::string &params);
bool CheckFunctionCanUse(const std::string &functionCode);

// ---- end of channel files ------------------------------------------------

// ---- function pages: what the parameter centre asks of the host ----------

using FuncConfig = TesselFuncConfig;
using PageParamsProc = TesselPageParamsProc;
using SaveProcSlot = TesselSaveProc;
using LeaveQuerySlot = TesselLeaveQuery;
using MicroPortalInfo = TesselMicroPortalInfo;
constexpr size_t kPageBufferSize = TESSEL_PAGE_BUFFER_SIZE;
// One capacity crosses the boundary both ways: pages and exports alike.
static_assert(kPageBufferSize == PARAMSET_RESULT_CAPACITY);

// nullptr when the host does not know the function.
const FuncConfig *GetFuncConfig(const std::string &code);
// Runs the function's page in `container`; `buffer` (kPageBufferSize bytes,
// code page 936) holds the parameter string and receives the page's answer.
bool ExecuteFuncCfg(void *container, const std::string &code, PageParamsProc removeParams,
                    void *removeObject, PageParamsProc setParams, void *setObject,
                    SaveProcSlot *saveProc, LeaveQuerySlot *leaveQuery, char *buffer);
// Prepares a sub-application for its functions; the host's answer is not used.
void ExecuteFuncEx(const std::string &subAppCode);
ValueObjectHandle *GetCompanyInfoVO();
std::string GetSubAppProductCode(const std::string &code);
// nullptr when the client runs in no micro portal.
const MicroPortalInfo *GetMicroPortalInfo();
bool StrToBoolFormat(const std::string &text);

// ---- end of function pages -------------------------------------------------

// ---- windows: handles are the toolkit's native window ids, 0 for none ----

uintptr_t GetMainFrameHandle();
uintptr_t GetAppHandle();
void ModuleFormShowProc(void *value, void *page, const std::string &params);
std::string GetCurFuncCode();
std::string gsFrameAppCode();
void InforMsg(int32_t number, const std::string &params = "");

// Skin of the current scheme; colours are 0xRRGGBB.
std::string gsSysSkinScheme();
int32_t gclModuleBackColor();
int32_t gclModuleToolBarColor();
int32_t gclSysFontColor();
int32_t giSysFontSize();
int32_t giSysFontCharSet();
std::string gsSysFont();
bool gclFormTitleBarBackImgStretch();
std::string gclFormTitleBarBackImg();
std::string gclFormTitleBarLogImg();
std::string gclParamsChanelBackImg();
std::string gclParamsChanelMenuBackImg();
int32_t gclFormTitleFontColor();
int32_t gclFormBottomBarColor();
std::string GetSysSkinConfigParam(const std::string &scheme, const std::string &name,
                                  const std::string &defaultValue);
void SetSkinSchemeCtrls(void *form);
void SendFramesSkinChange(uintptr_t sender);

// ---- the host's environment-update object ---------------------------------

// What the host's updater is told to use.
struct EnvUpdateProxy {
    std::string server;
    std::string user;
    std::string password;
    int32_t kind = 0; // 0 HTTP, 1 SOCKS4, 2 SOCKS5
    int32_t port = 80;
    bool enabled = false;
    bool author = false;
};

// One reference to the object, released when this goes. Without an object
// (no installation) the operations do nothing.
class EnvUpdateObject {
public:
    EnvUpdateObject(const std::string &params, const std::string &funcCode);
    ~EnvUpdateObject();
    EnvUpdateObject(const EnvUpdateObject &) = delete;
    EnvUpdateObject &operator=(const EnvUpdateObject &) = delete;

    explicit operator bool() const { return object_ != nullptr; }
    // Empty when the host kept the proxy, or cannot say whether it did;
    // otherwise its reason.
    std::string SetProxy(const EnvUpdateProxy &proxy);
    void PageOpened(const std::string &taxpayerNumber, const std::string &productCode);
    void PageClosed(const std::string &taxpayerNumber, const std::string &productCode);

private:
    TZVEnvUpdate *object_;
};

} // namespace paramset::host
