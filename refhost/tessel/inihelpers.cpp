// The host's INI helpers over any file the caller names. Callers may spell
// paths with backslashes, as the stored settings do.
#include "outtext.h"

#include "tessel.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <cerrno>
#include <exception>
#include <system_error>

namespace {

namespace platform = paramset::platform;

// A std::string must not be built from a null pointer, so null counts as empty text.
std::string text(const char *value) { return value ? value : ""; }

} // namespace

// Parses the file at each call instead of going through cachedIniFile. A file that cannot be
// decoded gives the no-value answer, not the default.
int32_t TESSEL_CALL ReadIniValueStr(const char *file, const char *section, const char *name,
                                    const char *defaultValue, char *out, int32_t size) {
    try {
        platform::IniFile ini(platform::nativePath(text(file)));
        return tessel::putText(ini.readString(text(section), text(name), text(defaultValue)), out,
                               size);
    } catch (const platform::CodecError &) {
        return tessel::putNoValue(out, size);
    }
}

// The default is stored before parsing, so an undecodable file leaves it in place. The result is 0
// in every case and does not tell a found value from the default.
int32_t TESSEL_CALL ReadIniValueInt(const char *file, const char *section, const char *name,
                                    int32_t defaultValue, int32_t *value) {
    if (!value)
        return 0;
    *value = defaultValue;
    try {
        platform::IniFile ini(platform::nativePath(text(file)));
        *value = ini.readInteger(text(section), text(name), defaultValue);
    } catch (const platform::CodecError &) {
    }
    return 0;
}

int32_t TESSEL_CALL WriteIniValueInt(const char *file, const char *section, const char *name,
                                     int32_t value) {
    if (!file || !*file || !section || !name)
        return -1;
    // A rewrite keeps the file's mode: a file made private for a password
    // stays private. On failure errno says why, as a C library's would.
    try {
        platform::IniFile ini(platform::nativePath(file));
        ini.writeInteger(section, name, value);
        ini.save();
        return 0;
    } catch (const std::system_error &e) {
        errno = e.code().category() == std::generic_category() ? e.code().value() : EINVAL;
        return -1;
    } catch (const std::exception &) {
        errno = EINVAL;
        return -1;
    }
}
