/* tessel.h: the C interface of the host library libtessel.
 *
 * This is the contract between the settings module and its host. The module
 * reaches it through one facade (src/host/hostlib.h) and nowhere else.
 *
 * Conventions
 *  - Texts in and out are UTF-8, zero-terminated.
 *  - An out text goes into a caller-supplied buffer of `size` bytes. The host
 *    writes at most size-1 bytes, never tearing a character, then a zero, and
 *    returns the full length of the value in bytes; a caller whose buffer was
 *    too small asks again with a bigger one. A negative result means there is
 *    no value (an unknown code, an unreadable file).
 *  - Paths returned for folders end with "/".
 */
#ifndef TESSEL_H
#define TESSEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define TESSEL_CALL __stdcall
#else
#define TESSEL_CALL
#endif

#if defined(_WIN32)
#define TESSEL_API __declspec(dllexport)
#else
#define TESSEL_API __attribute__((visibility("default")))
#endif

/* ---- value objects --------------------------------------------------- */

/* An ordered, named collection owned by the host. Entries hold a text and an
 * object reference; names are looked up without regard to ASCII case. */
typedef struct TesselValueObject TesselValueObject;

/* Destroys an object stored with kind 7 (owned). The host calls it when the
 * entry is replaced or the collection is destroyed. */
typedef void(TESSEL_CALL *TesselDestroyProc)(void *object);

enum { TESSEL_VO_OWNED = 7, TESSEL_VO_REFERENCED = 8 };

TESSEL_API TesselValueObject *TESSEL_CALL VOCreate(void);
TESSEL_API void TESSEL_CALL VOFree(TesselValueObject *vo);
TESSEL_API int32_t TESSEL_CALL VOCount(const TesselValueObject *vo);
TESSEL_API int32_t TESSEL_CALL VONameAt(const TesselValueObject *vo, int32_t index, char *out,
                                        int32_t size);
/* Index of the first entry of that name, or -1. */
TESSEL_API int32_t TESSEL_CALL VOFindEntry(const TesselValueObject *vo, const char *name);
TESSEL_API int32_t TESSEL_CALL VOKindAt(const TesselValueObject *vo, int32_t index);
TESSEL_API int32_t TESSEL_CALL VOGetText(const TesselValueObject *vo, const char *name,
                                         const char *defaultText, char *out, int32_t size);
TESSEL_API void *TESSEL_CALL VOGetObject(const TesselValueObject *vo, const char *name,
                                         void *defaultObject);
/* Stores `object` as owned (kind 7); `destroy` frees it later. */
TESSEL_API void TESSEL_CALL VOSetObject(TesselValueObject *vo, const char *name, void *object,
                                        TesselDestroyProc destroy);
/* Stores `object` as referenced only (kind 8): never destroyed by the host. */
TESSEL_API void TESSEL_CALL VOSetReference(TesselValueObject *vo, const char *name, void *object);
TESSEL_API void TESSEL_CALL VOSetText(TesselValueObject *vo, const char *name, const char *text);

/* ---- sub-application records ------------------------------------------ */

/* What the host knows of a sub-application, in the order of the original
 * record. Texts are at most 255 bytes. */
typedef struct TesselSubAppInfo {
    char DisplayName[256];
    char Code[256];
    uint8_t Flag;
    char CommFileName[256];
    char ChannelFileName[256];
    TesselValueObject *DBInfo;   /* connections, each a value object */
    TesselValueObject *CommInfo; /* communication entries stored by the module */
    int32_t Value;
    char Folder[256]; /* relative to the installation folder; "" or ends with "/" */
    uint8_t Enabled;
} TesselSubAppInfo;

TESSEL_API TesselSubAppInfo *TESSEL_CALL GetMainFrameInfo(void);
/* NULL for an unknown code. */
TESSEL_API TesselSubAppInfo *TESSEL_CALL GetpSubAppInfo(const char *code);

/* Called once per code, in host order. */
typedef void(TESSEL_CALL *TesselAppendProc)(void *list, const char *text);
TESSEL_API void TESSEL_CALL GetALLSubAppCodeList(TesselAppendProc append, void *list);
TESSEL_API void TESSEL_CALL GetEnabledSubAppCodeList(TesselAppendProc append, void *list);

/* ---- paths -------------------------------------------------------------- */

TESSEL_API int32_t TESSEL_CALL GetAppPath(char *out, int32_t size);
/* An empty code gives the installation folder. */
TESSEL_API int32_t TESSEL_CALL GetSubAppPath(const char *code, char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL GetSubAppUserPath(const char *code, char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL GetSubAppUserConfigFile(const char *code, char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL GetSubAppCommonUserConfigFile(const char *code, char *out,
                                                             int32_t size);
/* The folder that stands for the system drive. */
TESSEL_API int32_t TESSEL_CALL GetSystemDrive(char *out, int32_t size);

/* ---- settings ----------------------------------------------------------- */

TESSEL_API int32_t TESSEL_CALL GetUserConfigParam(const char *section, const char *name,
                                                  const char *defaultValue, char *out,
                                                  int32_t size);
/* 0 on success, negative when the settings file cannot be written. */
TESSEL_API int32_t TESSEL_CALL SetUserConfigParam(const char *section, const char *name,
                                                  const char *value);
TESSEL_API int32_t TESSEL_CALL GetSysConfigParam(const char *section, const char *name,
                                                 const char *defaultValue, char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL ReadIniValueStr(const char *file, const char *section,
                                               const char *name, const char *defaultValue,
                                               char *out, int32_t size);
/* Always 0; *value is the default when the key is missing or not a number. */
TESSEL_API int32_t TESSEL_CALL ReadIniValueInt(const char *file, const char *section,
                                               const char *name, int32_t defaultValue,
                                               int32_t *value);
/* 0 on success, negative when the file cannot be written, errno then telling
 * why (ENOSPC, EFBIG, EACCES...; EINVAL for a file that is no regular file or
 * lies behind another user's link, which is left as it is). */
TESSEL_API int32_t TESSEL_CALL WriteIniValueInt(const char *file, const char *section,
                                                const char *name, int32_t value);

/* ---- database ----------------------------------------------------------- */

typedef struct TesselDBConnection TesselDBConnection;
typedef struct TesselDBCommand TesselDBCommand;
typedef struct TesselDBRowSet TesselDBRowSet;

/* Fills the message text and the type name ("SQLITE") of the named
 * connection. 0 when the connection is known, negative otherwise. */
TESSEL_API int32_t TESSEL_CALL GetDBType(const char *connectionName, char *message,
                                         int32_t messageSize, char *typeName, int32_t typeNameSize);
/* The open connection of that name, or NULL with a message. The host keeps
 * ownership. */
TESSEL_API TesselDBConnection *TESSEL_CALL GetDBConnection(const char *name, char *message,
                                                           int32_t messageSize);
TESSEL_API int32_t TESSEL_CALL DBConnectionName(TesselDBConnection *conn, char *out, int32_t size);

TESSEL_API TesselDBCommand *TESSEL_CALL DBCreateCommand(TesselDBConnection *conn);
/* 1 when the statement ran, 0 when the database rejected it. */
TESSEL_API int32_t TESSEL_CALL DBCommandExecute(TesselDBCommand *cmd, const char *sql);
TESSEL_API int32_t TESSEL_CALL DBCommandErrorText(TesselDBCommand *cmd, char *out, int32_t size);
TESSEL_API void TESSEL_CALL DBCommandFree(TesselDBCommand *cmd);

TESSEL_API TesselDBRowSet *TESSEL_CALL DBCreateRowSet(TesselDBConnection *conn);
/* 1 when the query opened (rows, if any, are ready to read), 0 on failure. */
TESSEL_API int32_t TESSEL_CALL DBRowSetOpen(TesselDBRowSet *rs, const char *sql);
TESSEL_API int32_t TESSEL_CALL DBRowSetErrorText(TesselDBRowSet *rs, char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL DBRowSetRowCount(TesselDBRowSet *rs);
TESSEL_API int32_t TESSEL_CALL DBRowSetColumnCount(TesselDBRowSet *rs);
TESSEL_API int32_t TESSEL_CALL DBRowSetValue(TesselDBRowSet *rs, int32_t row, int32_t column,
                                             char *out, int32_t size);
TESSEL_API void TESSEL_CALL DBRowSetFree(TesselDBRowSet *rs);

/* ---- messages and logs -------------------------------------------------- */

TESSEL_API void TESSEL_CALL InfoMsgBox(const char *text, int32_t kind);
/* 1 for yes. */
TESSEL_API uint8_t TESSEL_CALL ConfirmMsgBoxA(const char *text, int32_t kind);
TESSEL_API void TESSEL_CALL WriteDebugLog(const char *text);
TESSEL_API void TESSEL_CALL WriteDBDebugLog(const char *title, const char *text);

/* ---- channel files -----------------------------------------------------
 * What the channel loader of the parameter centre asks of the host. */

/* libxml2's element node; channel documents are parsed by the module with
 * libxml2 and their elements handed here. */
struct _xmlNode;

/* The code of the base application, whose channel file loads before those
 * of the sub-applications: the main frame's code. */
TESSEL_API int32_t TESSEL_CALL gsBaseAppCode(char *out, int32_t size);

/* A named value of a channel document element. Values are child elements:
 * the value `name` is the text content of the element's first child element
 * named exactly `name` (letter case counting), as stored, blanks included.
 * Attributes are never read. Negative when there is no such child (the
 * caller reads it as empty text). `flags` is 0; other values are reserved. */
TESSEL_API int32_t TESSEL_CALL GetStringNode(const struct _xmlNode *element, const char *name,
                                             int32_t flags, char *out, int32_t size);

/* The part of `text` before the first `separator` (all of it when there is
 * none, or when the separator is empty), without leading and trailing
 * control characters and blanks. */
TESSEL_API int32_t TESSEL_CALL FetchHeadstrTrim(const char *text, const char *separator, char *out,
                                                int32_t size);

/* Message `number` of the installation's catalogue, Messages.ini, section
 * [Messages], key the decimal number. `params` holds fields separated by the
 * character of code 1; "%1" to "%9" in the text stand for them. A number the
 * catalogue lacks gives "[number]" followed by the fields, each after a
 * blank, so that nothing of what the caller said is lost. */
TESSEL_API int32_t TESSEL_CALL GetMsg(int32_t number, const char *params, char *out, int32_t size);

/* 1 when the function may be offered, 0 when not: an empty code, or one that
 * SysConfig.ini lists in [FunctionRights] Unusable (codes separated by
 * commas, compared ignoring ASCII case). */
TESSEL_API uint8_t TESSEL_CALL CheckFunctionCanUse(const char *functionCode);

/* ---- end of channel files ---------------------------------------------- */

/* ---- function pages -------------------------------------------------------
 * The host's function catalogue, Functions.ini in the installation: one
 * section [Func.<code>] a function. The parameter centre of the module runs
 * a function's page inside its own page panel through ExecuteFuncCfg. */

/* A function as the catalogue describes it. Texts are at most 255 bytes. */
typedef struct TesselFuncConfig {
    char Code[256];
    char PageCaption[256];
    char AuthModule[256];
    char SubAppCode[256]; /* the owning sub-application */
    char Library[256];    /* the page library's file */
    char Entry[256];      /* its entry */
    char Kind[16];        /* "page", "dock", "show" or "dialog" (ExecuteFuncCfg) */
} TesselFuncConfig;

/* The function `code` (letter case ignored; the part before "^" only), or
 * NULL when the catalogue has none. The record stays valid until the
 * installation closes; a later call may refresh its fields. */
TESSEL_API const TesselFuncConfig *TESSEL_CALL GetFuncConfig(const char *code);

/* The page hands items "name=value;..." to the centre, which keeps them. */
typedef void(TESSEL_CALL *TesselPageParamsProc)(void *object, const char *items);
/* Storage for the page's save procedure and its leave query: a procedure
 * and the object it is called with. The leave query answers 1 when the page
 * may be left now; `message` (of `size` bytes) may say why not. */
typedef struct TesselSaveProc {
    void(TESSEL_CALL *proc)(void *page);
    void *page;
} TesselSaveProc;
typedef struct TesselLeaveQuery {
    uint8_t(TESSEL_CALL *proc)(void *page, char *message, int32_t size);
    void *page;
} TesselLeaveQuery;

/* The size of the parameter buffer of ExecuteFuncCfg, its zero included. */
enum { TESSEL_PAGE_BUFFER_SIZE = 10240 };

/* Runs the page of function `code` (suffix after "^" included: it is the
 * page's own) inside `container`, a widget of the host's toolkit.
 * `buffer` holds TESSEL_PAGE_BUFFER_SIZE bytes: a parameter string on entry,
 * and the page's answer ("width", "height", "caption", "canResize", or
 * "ExecuteMsg" when it cannot run) on return. Unlike the other texts of this
 * interface the buffer and the items of the two procedures are code page
 * 936 text: they cross into the page's own module as the strings of that
 * module's exported functions do. 1 when the page runs.
 *  - kind "page": the library's entry has the signature TesselPageEntry and
 *    gets every argument as it stands;
 *  - kind "dock": the entry is a docking export of nine arguments (the
 *    application window, the container, then seven that are not read);
 *  - kind "show": the entry is an export of three arguments (the
 *    application window, a host value, a string reference) that presents
 *    its page through ModuleFormShowProc, which puts it in the container;
 *  - kind "dialog": the entry is an export of three arguments (the
 *    application window, an owner, a string reference) that runs its own
 *    modal dialog; the function has run when it returns.
 * A library is found as named when absolute, else in the installation
 * folder, else beside libtessel. */
typedef uint8_t(TESSEL_CALL *TesselPageEntry)(void *container, const char *code,
                                              TesselPageParamsProc removeParams, void *removeObject,
                                              TesselPageParamsProc setParams, void *setObject,
                                              TesselSaveProc *saveProc,
                                              TesselLeaveQuery *leaveQuery, char *buffer);
TESSEL_API uint8_t TESSEL_CALL ExecuteFuncCfg(void *container, const char *code,
                                              TesselPageParamsProc removeParams, void *removeObject,
                                              TesselPageParamsProc setParams, void *setObject,
                                              TesselSaveProc *saveProc,
                                              TesselLeaveQuery *leaveQuery, char *buffer);

/* Prepares sub-application `subAppCode` for running its functions (its
 * environment, on first use). `args` is "" ; `out` receives a parameter
 * string. 1 when the sub-application is known. */
TESSEL_API uint8_t TESSEL_CALL ExecuteFuncEx(const char *subAppCode, const char *args, char *out,
                                             int32_t size);

/* The company of the installation: Tessel.ini [Company], every key an entry
 * ("QYSBH", the taxpayer number, among them). The host owns it. */
TESSEL_API TesselValueObject *TESSEL_CALL GetCompanyInfoVO(void);
/* [SubApp.<code>] (or [MainFrame]) ProductCode of Tessel.ini. */
TESSEL_API int32_t TESSEL_CALL GetSubAppProductCode(const char *code, char *out, int32_t size);

/* The micro portal the client runs in: Tessel.ini [MicroPortal] Folder,
 * relative to the installation folder. NULL when there is none. */
typedef struct TesselMicroPortalInfo {
    char Folder[256];
} TesselMicroPortalInfo;
TESSEL_API const TesselMicroPortalInfo *TESSEL_CALL GetMicroPortalInfo(void);

/* 1 for "1", "true", "yes", "y", "on" and "是" (ASCII case ignored, blanks
 * trimmed), 0 for anything else. */
TESSEL_API uint8_t TESSEL_CALL StrToBoolFormat(const char *text);

/* ---- end of function pages ---------------------------------------------- */

/* ---- windows -------------------------------------------------------------
 * Window handles are the host toolkit's native window identifiers, pointer
 * sized; 0 means none. */

/* The host's main window (object name "Tfrm_MainFrame"), or 0. */
TESSEL_API uintptr_t TESSEL_CALL GetMainFrameHandle(void);
/* The host's application window, or 0. */
TESSEL_API uintptr_t TESSEL_CALL GetAppHandle(void);
/* Presents a page of the module (a widget of the host's toolkit) in the main
 * window's page area; the page frees itself when it closes. `value` is what
 * the module's export was given; the trailing four values are 0, 0, 0, 1. */
TESSEL_API void TESSEL_CALL ModuleFormShowProc(void *value, void *page, const char *params,
                                               int32_t a, int32_t b, int32_t c, int32_t d);
/* The function code of the page being opened ("" when none). */
TESSEL_API int32_t TESSEL_CALL GetCurFuncCode(char *out, int32_t size);
/* The code of the frame application: the main frame's code. */
TESSEL_API int32_t TESSEL_CALL gsFrameAppCode(char *out, int32_t size);
/* Shows message `number` of the catalogue (as GetMsg) in an information box. */
TESSEL_API void TESSEL_CALL InforMsg(int32_t number, const char *params);

/* ---- skin ------------------------------------------------------------------
 * The current scheme is the user setting [RunParameter] CurrentSkinScheme, or
 * the first of SysConfig.ini [SysCofig] SkinSchemeKind (keys separated by
 * "|"). A scheme is the section [<key>] of Skins.ini in the installation.
 * Colours are 0xRRGGBB. */

TESSEL_API int32_t TESSEL_CALL gsSysSkinScheme(char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL gclModuleBackColor(void);
TESSEL_API int32_t TESSEL_CALL gclModuleToolBarColor(void);
TESSEL_API int32_t TESSEL_CALL gclSysFontColor(void);
TESSEL_API int32_t TESSEL_CALL giSysFontSize(void);
TESSEL_API int32_t TESSEL_CALL giSysFontCharSet(void);
TESSEL_API int32_t TESSEL_CALL gsSysFont(char *out, int32_t size);
TESSEL_API uint8_t TESSEL_CALL gclFormTitleBarBackImgStretch(void);
/* Picture files, as the scheme names them (relative to the installation
 * folder or absolute). */
TESSEL_API int32_t TESSEL_CALL gclFormTitleBarBackImg(char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL gclFormTitleBarLogImg(char *out, int32_t size);
/* The parameter centre's channel strip and left menu backgrounds: the
 * scheme's "ParamsChanelBackImg" and "ParamsChanelMenuBackImg". */
TESSEL_API int32_t TESSEL_CALL gclParamsChanelBackImg(char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL gclParamsChanelMenuBackImg(char *out, int32_t size);
TESSEL_API int32_t TESSEL_CALL gclFormTitleFontColor(void);
TESSEL_API int32_t TESSEL_CALL gclFormBottomBarColor(void);
/* A value of scheme `scheme` ("SkinSchemeName", "SkinSchemeJPEG", ...). */
TESSEL_API int32_t TESSEL_CALL GetSysSkinConfigParam(const char *scheme, const char *name,
                                                     const char *defaultValue, char *out,
                                                     int32_t size);
/* Restyles the controls of a window of the module (a widget). */
TESSEL_API void TESSEL_CALL SetSkinSchemeCtrls(void *form);
/* Sends the skin-changed message to every open frame; `sender` is the
 * window that changed the scheme. */
TESSEL_API void TESSEL_CALL SendFramesSkinChange(uintptr_t sender);

/* ---- end of windows ---------------------------------------------------- */

/* ---- the host application ----------------------------------------------- */

/* 1 in a cooperative installation (this machine works through a host machine
 * on the local network): SysConfig.ini [SysCofig] Cooperative=1. */
TESSEL_API uint8_t TESSEL_CALL IsCooperative(void);
/* The folder of the host application, where the tools it ships lie: the
 * installation folder. */
TESSEL_API int32_t TESSEL_CALL AppPath(char *out, int32_t size);
/* Asks the host application to start its own command line again as a new
 * process and then to end itself in an orderly way (after the current event
 * handler returns). */
TESSEL_API void TESSEL_CALL RestartApplication(void);

/* ---- end of the host application ---------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif
