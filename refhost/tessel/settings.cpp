// User settings (read and written, persisted in the user's UserSetting.ini)
// and installation settings (SysConfig.ini, read only).
#include "inicache.h"
#include "installation.h"
#include "outtext.h"

#include "platform/codec.h"
#include "platform/inifile.h"

#include <exception>

namespace {

namespace platform = paramset::platform;

int32_t readSetting(const std::string &file, const char *section, const char *name,
                    const char *defaultValue, char *out, int32_t size) {
    try {
        // Null arguments are read as empty texts. A default that gets used is returned like a
        // stored value, with its length, so the result does not tell the caller which of the two
        // it was.
        std::string value = tessel::cachedIniFile(file)->readString(
            section ? section : "", name ? name : "", defaultValue ? defaultValue : "");
        return tessel::putText(value, out, size);
    } catch (const platform::CodecError &) {
        // A stored value that is not code page 936 text has no value here.
        return tessel::putNoValue(out, size);
    }
}

} // namespace

int32_t TESSEL_CALL GetUserConfigParam(const char *section, const char *name,
                                       const char *defaultValue, char *out, int32_t size) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return tessel::putNoValue(out, size);
    return readSetting(tessel::userConfigFile(*installation), section, name, defaultValue, out,
                       size);
}

int32_t TESSEL_CALL SetUserConfigParam(const char *section, const char *name, const char *value) {
    const tessel::Installation *installation = tessel::currentInstallation();
    // Section and name are required, while a null value is accepted and written as an empty text.
    if (!installation || !section || !name)
        return -1;
    try {
        // Edits an IniFile of its own, not the one cachedIniFile hands to readers, so a failed
        // write leaves no half-made change in the shared copy.
        platform::IniFile ini(tessel::userConfigFile(*installation));
        ini.writeString(section, name, value ? value : "");
        // Success is reported only after the save has returned without throwing.
        ini.save();
        return 0;
    } catch (const std::exception &) {
        // Failures to load, change or save the file that arrive as standard exceptions all become
        // the same -1.
        return -1;
    }
}

int32_t TESSEL_CALL GetSysConfigParam(const char *section, const char *name,
                                      const char *defaultValue, char *out, int32_t size) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return tessel::putNoValue(out, size);
    // Shares readSetting with the user settings, so defaults and undecodable values behave alike;
    // only the file differs.
    return readSetting(tessel::sysConfigFile(*installation), section, name, defaultValue, out,
                       size);
}
