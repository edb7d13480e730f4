// The folders and settings files the host reports. Every folder ends with
// "/" so that callers form paths by appending to it.
#include "installation.h"
#include "outtext.h"

#include "platform/inifile.h"

namespace {

using tessel::Installation;
using tessel::Record;

bool isMainOrEmpty(const Installation &installation, const char *code) {
    // A null code is caught before it is dereferenced, and null or empty both count as the main
    // frame.
    return !code || !*code ||
           paramset::platform::equalsIgnoringCase(installation.mainFrame->info.Code, code);
}

// The user folder of a code: the user folder itself for the main frame (or
// no code), a folder named after the sub-application inside it otherwise.
// Nothing for a code the installation does not know.
bool userFolderOf(const Installation &installation, const char *code, std::string &folder) {
    // Tested before the lookup because loadRecords indexes the main frame too: looked up, it would
    // get a folder named after its code inside the user folder.
    if (isMainOrEmpty(installation, code)) {
        folder = installation.userFolder;
        return true;
    }
    const Record *record = tessel::findRecord(installation, code);
    if (!record)
        return false;
    // Uses the record's spelling, not the caller's: asking for "abc" when Order lists "ABC" gives
    // a folder ending in "ABC/".
    folder = installation.userFolder + record->info.Code + "/";
    return true;
}

// Compose fills the path and returns true, or returns false for no value. It runs only with an
// installation open; without one the caller gets -1 and an empty text.
template <typename Compose> int32_t reportPath(char *out, int32_t size, Compose compose) {
    const Installation *installation = tessel::currentInstallation();
    std::string path;
    if (!installation || !compose(*installation, path))
        return tessel::putNoValue(out, size);
    return tessel::putText(path, out, size);
}

} // namespace

int32_t TESSEL_CALL GetAppPath(char *out, int32_t size) {
    return reportPath(out, size, [](const Installation &i, std::string &path) {
        path = i.home;
        return true;
    });
}

int32_t TESSEL_CALL GetSubAppPath(const char *code, char *out, int32_t size) {
    return reportPath(out, size, [code](const Installation &i, std::string &path) {
        // Only a missing code is special here. The main frame's own code goes through the lookup
        // and still gives home, because loadRecords empties its Folder.
        if (!code || !*code) {
            path = i.home;
            return true;
        }
        const Record *record = tessel::findRecord(i, code);
        if (!record)
            return false;
        // Folder is relative to home, so a sub-application whose section sets none gets home
        // itself.
        path = i.home + record->info.Folder;
        return true;
    });
}

int32_t TESSEL_CALL GetSubAppUserPath(const char *code, char *out, int32_t size) {
    return reportPath(out, size, [code](const Installation &i, std::string &path) {
        return userFolderOf(i, code, path);
    });
}

int32_t TESSEL_CALL GetSubAppUserConfigFile(const char *code, char *out, int32_t size) {
    return reportPath(out, size, [code](const Installation &i, std::string &path) {
        // An unknown code stops here, before a file name could be appended to an empty path.
        if (!userFolderOf(i, code, path))
            return false;
        path += "UserSetting.ini";
        return true;
    });
}

int32_t TESSEL_CALL GetSubAppCommonUserConfigFile(const char *code, char *out, int32_t size) {
    return reportPath(out, size, [code](const Installation &i, std::string &path) {
        if (isMainOrEmpty(i, code)) {
            path = tessel::commonUserConfigFile(i);
            return true;
        }
        const Record *record = tessel::findRecord(i, code);
        if (!record)
            return false;
        // Unlike the user file, this one sits in a per-code folder under commonUserFolder; the
        // main frame's path comes whole from commonUserConfigFile.
        path = i.commonUserFolder + record->info.Code + "/CommonSetting.ini";
        return true;
    });
}

int32_t TESSEL_CALL GetSystemDrive(char *out, int32_t size) {
    return reportPath(out, size, [](const Installation &i, std::string &path) {
        path = i.systemDrive;
        return true;
    });
}
