/* tessel_control.h: what the host program and the tests use to drive
 * libtessel. The module never includes it. */
#ifndef TESSEL_CONTROL_H
#define TESSEL_CONTROL_H

#include "tessel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the installation folder `home` (its Tessel.ini): 0 on success,
 * negative with a one-line message otherwise. Opening another folder closes
 * the current one, destroying its records and what they own. */
TESSEL_API int32_t TESSEL_CALL TesselOpenInstallation(const char *home, char *message,
                                                      int32_t size);
TESSEL_API void TESSEL_CALL TesselCloseInstallation(void);

/* Message boxes. A presenter, when set, shows the box and returns the answer
 * (1 yes); paramhost sets one that shows a Qt message box. Without one, the
 * box is printed to stderr. Queued answers are consumed first, one a box,
 * and then the presenter is still told (it shows the box and closes it with
 * that answer). Every box is recorded. */
typedef int32_t(TESSEL_CALL *TesselMessagePresenter)(const char *text, int32_t kind,
                                                     int32_t confirm, int32_t queuedAnswer);
TESSEL_API void TESSEL_CALL TesselSetMessagePresenter(TesselMessagePresenter presenter);
/* -1 means no queued answer. */
TESSEL_API void TESSEL_CALL TesselQueueAnswer(int32_t yes);
TESSEL_API int32_t TESSEL_CALL TesselShownMessageCount(void);
TESSEL_API int32_t TESSEL_CALL TesselShownMessage(int32_t index, char *out, int32_t size);
TESSEL_API void TESSEL_CALL TesselClearShownMessages(void);

/* The debug log as the module writes it: besides the log file, libtessel
 * keeps the latest lines that WriteDebugLog received (their text, without
 * the time stamp), so that a host program can show what one call of the
 * module logged, such as the files it could not load and why. */
TESSEL_API int32_t TESSEL_CALL TesselDebugLogCount(void);
TESSEL_API int32_t TESSEL_CALL TesselDebugLogLine(int32_t index, char *out, int32_t size);
TESSEL_API void TESSEL_CALL TesselClearDebugLog(void);

/* Reads the [NetWork] "ProxyPassword" of a user network configuration as the
 * host does: "(*)" followed by the marked form. 0 and the password on success;
 * negative when the text is not a valid marked form. */
TESSEL_API int32_t TESSEL_CALL TesselDecodeMarked(const char *marked, char *out, int32_t size);

/* Function pages. ExecuteFuncCfg of a "show" function hands the page to
 * this presenter with the container it was given; paramhost and the window
 * tests set one that docks the page into the container. */
typedef void(TESSEL_CALL *TesselContainerPresenter)(void *container, void *page,
                                                    const char *params);
TESSEL_API void TESSEL_CALL TesselSetContainerPresenter(TesselContainerPresenter presenter);
/* What the function calls did, one line each, in order:
 * "ExecuteFuncEx <sub-application code>", "ExecuteFuncCfg <code> <0|1>". */
TESSEL_API int32_t TESSEL_CALL TesselFunctionCallCount(void);
TESSEL_API int32_t TESSEL_CALL TesselFunctionCall(int32_t index, char *out, int32_t size);
TESSEL_API void TESSEL_CALL TesselClearFunctionCalls(void);
/* The folder of the host's modules: a page library the catalogue names by a
 * relative file name that is not in the installation is loaded from there.
 * NULL or "" (the default): libtessel's own folder. */
TESSEL_API void TESSEL_CALL TesselSetLibraryFolder(const char *folder);

/* Windows. The host program owns the main window and the toolkit; it tells
 * libtessel the handles and installs the hooks that act on widgets (libtessel
 * has no toolkit of its own). Without hooks the calls do nothing. */
TESSEL_API void TESSEL_CALL TesselSetWindowHandles(uintptr_t mainFrame, uintptr_t app);
typedef void(TESSEL_CALL *TesselPagePresenter)(void *value, void *page, const char *params);
TESSEL_API void TESSEL_CALL TesselSetPagePresenter(TesselPagePresenter presenter);
typedef void(TESSEL_CALL *TesselFormHook)(void *form);
TESSEL_API void TESSEL_CALL TesselSetSkinControlsHook(TesselFormHook hook);
typedef void(TESSEL_CALL *TesselSkinChangeHook)(uintptr_t sender);
TESSEL_API void TESSEL_CALL TesselSetSkinChangeHook(TesselSkinChangeHook hook);
/* What GetCurFuncCode answers. */
TESSEL_API void TESSEL_CALL TesselSetCurFuncCode(const char *code);

/* What the host main window received, one line a message, in order:
 * "WM_MAINFRAMEHELP", "WM_RUNINMAINTHREAD", "WM_NCACTIVATE <wParam>",
 * "CD_PAGEDESTROYED <text>", "CD_PAGESIZE <text>", "WM_COPYDATA <code> <text>"
 * for other codes. The main window records them; tests read them. */
TESSEL_API void TESSEL_CALL TesselRecordMainFrameNotice(const char *notice);
TESSEL_API int32_t TESSEL_CALL TesselMainFrameNoticeCount(void);
TESSEL_API int32_t TESSEL_CALL TesselMainFrameNotice(int32_t index, char *out, int32_t size);
TESSEL_API void TESSEL_CALL TesselClearMainFrameNotices(void);

/* The environment-update object (tessel_envupdate.h). Every call is recorded,
 * one line each, in order:
 *   "Get func=<code> params=<text>"
 *   "SetProxy server=<s> user=<u> password=<set|empty> kind=<n> port=<n> enabled=<0|1>
 * author=<0|1>" "PageOpened taxpayer=<t> product=<p>", "PageClosed taxpayer=<t> product=<p>" The
 * lines never hold a password; TesselEnvUpdatePassword gives the one a SetProxy line received
 * (memory only). Set-proxy also writes what it got to the installation's
 * AppComs/Update/UpdaterProxy.ini [Proxy], the password in the keyed form under SysConfig.ini
 * [SysCofig] ProxyPasswordKey; a write that fails adds the line "SetProxy not stored: <why>", and
 * the object's "IZVEnvUpdate2" interface tells its caller why. */
TESSEL_API int32_t TESSEL_CALL TesselEnvUpdateCallCount(void);
TESSEL_API int32_t TESSEL_CALL TesselEnvUpdateCall(int32_t index, char *out, int32_t size);
/* Negative for a line that is not a SetProxy. */
TESSEL_API int32_t TESSEL_CALL TesselEnvUpdatePassword(int32_t index, char *out, int32_t size);
TESSEL_API void TESSEL_CALL TesselClearEnvUpdateCalls(void);
/* Objects handed out and not yet released to their end. */
TESSEL_API int32_t TESSEL_CALL TesselEnvUpdateLiveObjects(void);
/* The file set-proxy writes, in the open installation ("" when none). */
TESSEL_API int32_t TESSEL_CALL TesselUpdaterProxyFile(char *out, int32_t size);

/* Restarts. RestartApplication counts every request and then calls the hook,
 * when set; paramhost sets one that starts its own command line again and
 * quits. Tests set none and read the count. */
typedef void(TESSEL_CALL *TesselRestartHook)(void);
TESSEL_API void TESSEL_CALL TesselSetRestartHook(TesselRestartHook hook);
TESSEL_API int32_t TESSEL_CALL TesselRestartRequestCount(void);
TESSEL_API void TESSEL_CALL TesselClearRestartRequests(void);

#ifdef __cplusplus
}
#endif

#endif
