/* chost: a host of our own in plain C that treats the module as a careless
 * host would: it loads libparamset.so with dlopen, calls the exports as the
 * header allows (window exports with no Qt application, parameter strings
 * that are not code page 936, several threads at once, a record without a
 * communication list) with guard bytes around every buffer; then, with a
 * Qt application of its own, opens every window through the exports on the
 * same careless strings; and last unloads the module before it closes its
 * installation. Any of these that takes the
 * process down fails the test; leaks show under the leak checkers that run
 * it (the sanitizer build and valgrind).
 *
 * Usage: chost MODULE_FILE. Prints one line a check; exit status 0 when all
 * passed. */
#define _GNU_SOURCE
#include "chostwindows.h"

#include <paramset.h>
#include <tessel_control.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef uint8_t(PARAMSET_CALL *InitExport)(void *, char **);
typedef void(PARAMSET_CALL *HostedExport)(uintptr_t, void *, char **);
typedef void(PARAMSET_CALL *DockedExport)(uintptr_t, void *, uintptr_t, uintptr_t, uintptr_t,
                                          uintptr_t, uintptr_t, uintptr_t, uintptr_t);

enum { kGuard = 32, kGuardByte = 0xA5 };

static int failures = 0;
static char home[4096];
static void *module = NULL;

static void check(int ok, const char *what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    fflush(stdout);
    if (!ok)
        ++failures;
}

/* ---- the installation: a temporary folder ---------------------------- */

static void writeFile(const char *relative, const char *text) {
    char path[4200];
    snprintf(path, sizeof path, "%s%s", home, relative);
    for (char *slash = strchr(path + strlen(home), '/'); slash; slash = strchr(slash + 1, '/')) {
        *slash = '\0';
        mkdir(path, 0700);
        *slash = '/';
    }
    FILE *f = fopen(path, "wb");
    if (!f) {
        perror(path);
        exit(2);
    }
    fputs(text, f);
    fclose(f);
}

static const char *communications(const char *first, const char *second) {
    static char xml[2048];
    snprintf(xml, sizeof xml,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><COMMUNICATIONS>"
             "<C><NAME>%s</NAME><SERVERS><S><SERVERIP>10.0.0.1</SERVERIP><PORT>8001</PORT></S>"
             "</SERVERS></C>"
             "<C><NAME>%s</NAME><SERVERS><S><SERVERIP>10.0.0.2</SERVERIP><PORT>8002</PORT></S>"
             "</SERVERS></C></COMMUNICATIONS></ROOT>\n",
             first, second);
    return xml;
}

static void makeInstallation(void) {
    const char *tmp = getenv("TMPDIR");
    snprintf(home, sizeof home, "%s/chost-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(home)) {
        perror("mkdtemp");
        exit(2);
    }
    strcat(home, "/");
    writeFile("Tessel.ini",
              "[Installation]\r\nSystemDrive=sysdrive/\r\nUserFolder=users/default/\r\n"
              "CommonUserFolder=users/\r\n[MainFrame]\r\nCode=ZV\r\n"
              "CommFile=MainCommunication.ncc\r\n[SubApps]\r\nOrder=GS\r\n"
              "[SubApp.GS]\r\nFolder=apps/GS/\r\nCommFile=GS.ncc\r\n"
              "[Databases]\r\nMainAppCon=data/Main.db\r\n");
    writeFile("sysdrive/.keep", "");
    writeFile("users/default/.keep", "");
    writeFile("data/.keep", "");
    writeFile("MainCommunication.ncc", communications("AUTHCOMMUNICATION", "MAINBIZ"));
    writeFile("apps/GS/GS.ncc", communications("GSCOMM", "GSBIZ"));
    writeFile("AppComs/DB/MainDBUpScript.ini",
              "[SQLITE]\r\na=CREATE TABLE IF NOT EXISTS t(v)\r\nb=INSERT INTO t VALUES(1)\r\n");
}

static int removeEntry(const char *path, const struct stat *st, int flag, struct FTW *ftw) {
    (void)st, (void)flag, (void)ftw;
    return remove(path);
}

static void openInstallation(void) {
    char message[512];
    if (TesselOpenInstallation(home, message, sizeof message) != 0) {
        fprintf(stderr, "chost: cannot open %s: %s\n", home, message);
        exit(2);
    }
}

/* ---- calls with guard bytes around the buffers ------------------------ */

typedef struct {
    unsigned char bytes[kGuard + PARAMSET_RESULT_CAPACITY + kGuard];
} GuardedBuffer;

static char *guardedText(GuardedBuffer *b, const char *text, size_t length) {
    memset(b->bytes, kGuardByte, sizeof b->bytes);
    char *inside = (char *)b->bytes + kGuard;
    memcpy(inside, text, length);
    inside[length] = '\0';
    return inside;
}

static int guardsIntact(const GuardedBuffer *b) {
    for (size_t i = 0; i < kGuard; ++i)
        if (b->bytes[i] != kGuardByte || b->bytes[sizeof b->bytes - 1 - i] != kGuardByte)
            return 0;
    return memchr(b->bytes + kGuard, '\0', PARAMSET_RESULT_CAPACITY) != NULL;
}

static void *entry(const char *name) { return module ? dlsym(module, name) : NULL; }

static int callInit(const char *name) {
    InitExport fn = (InitExport)entry(name);
    if (!fn)
        return -1;
    GuardedBuffer b;
    char *ref = guardedText(&b, "", 0);
    int flag = fn(NULL, &ref);
    return guardsIntact(&b) ? flag : -2;
}

static int debugLogHas(const char *text) {
    char line[4096];
    for (int32_t i = 0; i < TesselDebugLogCount(); ++i)
        if (TesselDebugLogLine(i, line, sizeof line) >= 0 && strstr(line, text))
            return 1;
    return 0;
}

/* ---- the checks --------------------------------------------------------- */

static const char *const kHosted[] = {"ShowFrmParamConfigCenter", "ShowFrmNetConfig",
                                      "ShowFrmSysRunParam",       "ShowFrmCertConfig",
                                      "ShowFrmDBConfig",          "ShowFrmNetConfigNew"};
static const char *const kDocked[] = {"ShowFrmNetConfigEx", "ShowFrmNetConfigNewEx",
                                      "ShowFrmSysRunParamCenter"};

/* No Qt application in this process: every window export returns at once,
 * saying why in the host's log and on stderr, whatever its parameters. */
static void windowExportsWithoutAnApplication(void) {
    if (!entry("ShowFrmNetConfig")) {
        printf("skipped: the module was built without its windows\n");
        return;
    }
    /* Cut one byte short, and a lead byte without its trail. */
    static const char cut[] = "ConfigFuncCode=20010-01-01;caption=\xCB\xB0\xCE";
    static const char torn[] = "a=\x81\x20";
    char errFile[4200];
    snprintf(errFile, sizeof errFile, "%sstderr.txt", home);
    for (size_t i = 0; i < sizeof kHosted / sizeof *kHosted + sizeof kDocked / sizeof *kDocked;
         ++i) {
        const int docked = i >= sizeof kHosted / sizeof *kHosted;
        const char *name = docked ? kDocked[i - sizeof kHosted / sizeof *kHosted] : kHosted[i];
        void *fn = entry(name);
        TesselClearDebugLog();
        fflush(stderr);
        const int saved = dup(2);
        const int err = open(errFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        GuardedBuffer b;
        const char *text = i % 2 ? torn : cut;
        char *ref = guardedText(&b, text, strlen(text));
        if (!fn)
            fprintf(stderr, "chost: no export %s\n", name);
        else if (docked)
            ((DockedExport)fn)(1, NULL, 1, 2, 3, 4, 5, 6, 7);
        else
            ((HostedExport)fn)(1, NULL, &ref);
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        close(err);

        char said[4096] = "";
        FILE *f = fopen(errFile, "rb");
        if (f) {
            said[fread(said, 1, sizeof said - 1, f)] = '\0';
            fclose(f);
        }
        char expected[256], what[300];
        snprintf(expected, sizeof expected, "%s: ", name);
        snprintf(what, sizeof what, "%s without a Qt application returns and says why", name);
        check(fn && strstr(said, expected) && strstr(said, "QApplication") &&
                  debugLogHas(expected) && guardsIntact(&b) && strcmp(ref, text) == 0,
              what);
    }
}

/* A window the exports open modally must close for the export to return;
 * one that does not is a failure, not a hang. */
static void runModal(void (*call)(const char *), const char *name) {
    chost_close_modal_soon(10000);
    alarm(60);
    call(name);
    alarm(0);
}

static GuardedBuffer centreBuffer;
static char *centreText = NULL;

static void callCentre(const char *name) {
    ((HostedExport)entry(name))(chost_main_window(), NULL, &centreText);
}

static void callModalDialog(const char *name) {
    ((HostedExport)entry(name))(chost_main_window(), NULL, NULL);
}

/* With a Qt application: every window opens, also on a parameter string
 * that is not all code page 936, and the log says which bytes read as "?". */
static void windowExportsWithAnApplication(void) {
    if (!entry("ShowFrmNetConfig") || !chost_windows_open()) {
        printf("skipped: no windows in this build\n");
        return;
    }
    static const char cut[] = "ConfigFuncCode=20010-01-01;caption=\xCB\xB0\xCE";
    static const char *const hosted[][2] = {{"ShowFrmNetConfig", "Tfrm_NetConfigInner"},
                                            {"ShowFrmSysRunParam", "Tfrm_SysRunParamInner"},
                                            {"ShowFrmCertConfig", "Tfrm_CertConfigInner"}};
    char what[300], expected[300];
    for (size_t i = 0; i < 3; ++i) {
        TesselClearDebugLog();
        GuardedBuffer b;
        char *ref = guardedText(&b, cut, strlen(cut));
        ((HostedExport)entry(hosted[i][0]))(chost_main_window(), NULL, &ref);
        snprintf(expected, sizeof expected, "%s: 参数中第 37 字节不是 CP936 文字", hosted[i][0]);
        snprintf(what, sizeof what, "%s opens its page on a string cut one byte short",
                 hosted[i][0]);
        check(chost_take_windows(hosted[i][1]) == 1 && debugLogHas(expected) && guardsIntact(&b),
              what);
    }
    static const char *const docked[][2] = {{"ShowFrmNetConfigEx", "Tfrm_NetConfigInner"},
                                            {"ShowFrmNetConfigNewEx", "Tfrm_NetConfignew"},
                                            {"ShowFrmSysRunParamCenter", "Tfrm_SysRunParamInner"}};
    for (size_t i = 0; i < 3; ++i) {
        ((DockedExport)entry(docked[i][0]))(chost_main_window(), chost_container(), 1, 2, 3, 4, 5,
                                            6, 7);
        snprintf(what, sizeof what, "%s docks its window", docked[i][0]);
        check(chost_take_windows(docked[i][1]) == 1, what);
    }
    static const char *const modal[][2] = {{"ShowFrmDBConfig", "Tfrm_DBConfig"},
                                           {"ShowFrmNetConfigNew", "Tfrm_NetConfignew"}};
    for (size_t i = 0; i < 2; ++i) {
        runModal(callModalDialog, modal[i][0]);
        snprintf(what, sizeof what, "%s runs its dialog until Escape and frees it", modal[i][0]);
        check(strcmp(chost_last_modal(), modal[i][1]) == 0 && chost_take_windows(modal[i][1]) == 0,
              what);
    }
    TesselClearDebugLog();
    centreText = guardedText(&centreBuffer, cut, strlen(cut));
    runModal(callCentre, "ShowFrmParamConfigCenter");
    check(strncmp(centreText, "ConfigFuncCode=20010-01-01;caption=", 35) == 0 &&
              strstr(centreText, "ConfigCenterHandle=") && guardsIntact(&centreBuffer) &&
              debugLogHas("ShowFrmParamConfigCenter: 参数中第 37 字节不是 CP936 文字"),
          "the centre opens on a string cut one byte short and hands it back");
    check(strcmp(chost_last_modal(), "Tfrm_ParamCenter") == 0 &&
              chost_take_windows("Tfrm_ParamCenter") == 0,
          "the centre ran modally until Escape and is freed");
    chost_windows_close();
}

/* Entries loaded for a record with no communication list have nowhere to go
 * and must be freed: the leak checkers would see them otherwise. */
static void aRecordWithoutACommunicationList(void) {
    TesselSubAppInfo *main = GetMainFrameInfo();
    TesselValueObject *list = main->CommInfo;
    main->CommInfo = NULL;
    const int flag = callInit("InitSubModelParameter");
    main->CommInfo = list;
    check(flag == 1 && VOCount(list) == 0 && VOCount(GetpSubAppInfo("GS")->CommInfo) == 2,
          "a record without a communication list keeps nothing and the others load");
}

static void *callManyTimes(void *argument) {
    const char *name = argument;
    intptr_t bad = 0;
    for (int i = 0; i < 30; ++i)
        bad += callInit(name) != 1;
    return (void *)bad;
}

/* The header says one call at a time; a host that calls from several
 * threads at once must get waiting calls, not a crash. */
static void callsFromSeveralThreads(void) {
    static const char *const names[] = {"InitSubModelParameter", "ReInitAppNetConfig",
                                        "UpdateZVData"};
    pthread_t threads[6];
    for (int t = 0; t < 6; ++t)
        pthread_create(&threads[t], NULL, callManyTimes, (void *)names[t % 3]);
    intptr_t bad = 0;
    for (int t = 0; t < 6; ++t) {
        void *result = NULL;
        pthread_join(threads[t], &result);
        bad += (intptr_t)result;
    }
    check(bad == 0 && VOCount(GetMainFrameInfo()->CommInfo) == 2,
          "six threads calling the window-less exports at once all succeed");
}

/* A statement that is not code page 936 does not end the process, and the
 * failure text stays inside the buffer. */
static void anUpgradeScriptThatIsNotCodePage936(void) {
    writeFile("AppComs/DB/MainDBUpScript.ini", "[SQLITE]\r\na=SELECT '\xCB\xB0\xCE'\r\n");
    const int flag = callInit("UpdateZVData");
    check(flag == 0 || flag == 1, "an upgrade script that is not code page 936 returns a flag");
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: chost MODULE_FILE\n");
        return 2;
    }
    makeInstallation();
    openInstallation();
    module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        fprintf(stderr, "chost: %s\n", dlerror());
        return 2;
    }
    windowExportsWithoutAnApplication();
    windowExportsWithAnApplication();
    aRecordWithoutACommunicationList();
    callsFromSeveralThreads();
    anUpgradeScriptThatIsNotCodePage936();

    /* The records hold the module's entries; the host unloads the module
     * first and closes its installation afterwards, which frees them. */
    check(callInit("InitSubModelParameter") == 1, "the module loads the records again");
    dlclose(module);
    module = NULL;
    TesselCloseInstallation();
    openInstallation();
    check(VOCount(GetMainFrameInfo()->CommInfo) == 0,
          "the installation closes after the module was unloaded, and opens again");
    TesselCloseInstallation();

    nftw(home, removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
