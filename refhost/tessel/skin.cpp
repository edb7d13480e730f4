// Skin schemes: the current scheme's colours, fonts and pictures, read from
// Skins.ini in the installation at every call, so that a scheme the user
// picks takes effect at the next restyle.
#include "inicache.h"
#include "installation.h"
#include "outtext.h"

#include "platform/codec.h"
#include "platform/inifile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <set>
#include <string>

namespace {

namespace platform = paramset::platform;

// One scheme value reads up to three files; only the first read of a call
// asks whether any of them changed.
std::string readIni(const std::string &file, const std::string &section, const std::string &name,
                    const std::string &defaultValue, bool lookForChanges = true) {
    // Wider than readSetting in the settings code: a value that cannot be decoded gives the
    // default here, not -1, so a restyle still gets something to draw with.
    try {
        return tessel::cachedIniFile(file, lookForChanges)->readString(section, name, defaultValue);
    } catch (const std::exception &) {
        return defaultValue;
    }
}

// The user's own choice wins; otherwise the first scheme listed in the installation settings is
// used. Empty means no installation or no scheme named in either place.
std::string currentScheme() {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation)
        return "";
    // This read leaves lookForChanges at true and comes first, which lets the later reads of the
    // same call pass false.
    std::string scheme = platform::trimmed(
        readIni(tessel::userConfigFile(*installation), "RunParameter", "CurrentSkinScheme", ""));
    if (!scheme.empty())
        return scheme;
    const std::string kinds =
        readIni(tessel::sysConfigFile(*installation), "SysCofig", "SkinSchemeKind", "", false);
    // "Blue|Green" gives "Blue". Without a '|' find returns npos, and substr then keeps the whole
    // text.
    return platform::trimmed(kinds.substr(0, kinds.find('|')));
}

// The scheme's name is the section looked up in Skins.ini. An empty one gives the default without
// opening the file.
std::string schemeValue(const std::string &scheme, const std::string &name,
                        const std::string &defaultValue, bool lookForChanges = true) {
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation || scheme.empty())
        return defaultValue;
    return readIni(installation->home + "Skins.ini", scheme, name, defaultValue, lookForChanges);
}

std::string current(const char *name, const char *defaultValue) {
    // The argument currentScheme() is evaluated before schemeValue runs, so the check for changed
    // files has already happened and false is enough here.
    return schemeValue(currentScheme(), name, defaultValue, false);
}

// A value of the scheme that cannot be used as it stands goes to the log,
// once for each installation: the values are read at every call.
void logOnce(const std::string &line) {
    static std::mutex guard;
    static std::set<std::string> logged;
    const tessel::Installation *installation = tessel::currentInstallation();
    {
        std::lock_guard<std::mutex> lock(guard);
        if (!logged.insert((installation ? installation->home : "") + '\n' + line).second)
            return;
    }
    WriteDebugLog(line.c_str());
}

// "#RRGGBB" in the scheme file: six hexadecimal digits, nothing else.
int32_t colour(const char *name, int32_t defaultColour) {
    const std::string text = platform::trimmed(current(name, ""));
    if (text.empty())
        return defaultColour;
    const bool valid = text.size() == 7 && text[0] == '#' &&
                       std::all_of(text.begin() + 1, text.end(),
                                   [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!valid) {
        logOnce("Skins.ini: " + std::string(name) + "=" + text +
                " is no colour #RRGGBB; the default is used");
        return defaultColour;
    }
    return static_cast<int32_t>(std::strtol(text.c_str() + 1, nullptr, 16));
}

int32_t number(const char *name, int32_t defaultNumber) {
    const std::string text = platform::trimmed(current(name, ""));
    char *end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // "12" gives 12 and "12px" the default. Empty text needs its own test, since strtol would
    // leave end at the terminator and the result would be 0.
    return !text.empty() && end && *end == '\0' ? static_cast<int32_t>(value) : defaultNumber;
}

// Font sizes a window can be drawn in; the windows add to it, so an
// outlandish size must not reach them.
constexpr long kSmallestFont = 6, kLargestFont = 72;

int32_t fontSize(int32_t defaultSize) {
    const std::string text = platform::trimmed(current("SysFontSize", ""));
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0')
        return defaultSize;
    const long size =
        errno == ERANGE ? kLargestFont : std::clamp(value, kSmallestFont, kLargestFont);
    if (errno == ERANGE || size != value)
        logOnce("Skins.ini: SysFontSize=" + text + " is outside " + std::to_string(kSmallestFont) +
                " to " + std::to_string(kLargestFont) + "; " + std::to_string(size) + " is used");
    return static_cast<int32_t>(size);
}

int32_t text(const char *name, const char *defaultValue, char *out, int32_t size) {
    return tessel::putText(current(name, defaultValue), out, size);
}

} // namespace

// With no installation this returns length 0 and an empty text, not -1.
int32_t TESSEL_CALL gsSysSkinScheme(char *out, int32_t size) {
    return tessel::putText(currentScheme(), out, size);
}

int32_t TESSEL_CALL gclModuleBackColor(void) { return colour("ModuleBackColor", 0xFFFFFF); }
int32_t TESSEL_CALL gclModuleToolBarColor(void) { return colour("ModuleToolBarColor", 0xDAE8D8); }
int32_t TESSEL_CALL gclSysFontColor(void) { return colour("SysFontColor", 0x000000); }
int32_t TESSEL_CALL giSysFontSize(void) { return fontSize(9); }
// 134 is the GB2312 character set.
int32_t TESSEL_CALL giSysFontCharSet(void) { return number("SysFontCharSet", 134); }
int32_t TESSEL_CALL gsSysFont(char *out, int32_t size) {
    return text("SysFont", "微软雅黑", out, size);
}
uint8_t TESSEL_CALL gclFormTitleBarBackImgStretch(void) {
    return number("FormTitleBarBackImgStretch", 0) != 0 ? 1 : 0;
}
int32_t TESSEL_CALL gclFormTitleBarBackImg(char *out, int32_t size) {
    return text("FormTitleBarBackImg", "", out, size);
}
int32_t TESSEL_CALL gclFormTitleBarLogImg(char *out, int32_t size) {
    return text("FormTitleBarLogImg", "", out, size);
}
int32_t TESSEL_CALL gclParamsChanelBackImg(char *out, int32_t size) {
    return text("ParamsChanelBackImg", "", out, size);
}
int32_t TESSEL_CALL gclParamsChanelMenuBackImg(char *out, int32_t size) {
    return text("ParamsChanelMenuBackImg", "", out, size);
}
int32_t TESSEL_CALL gclFormTitleFontColor(void) { return colour("FormTitleFontColor", 0xFFFFFF); }
int32_t TESSEL_CALL gclFormBottomBarColor(void) { return colour("FormBottomBarColor", 0xF0F3F7); }

int32_t TESSEL_CALL GetSysSkinConfigParam(const char *scheme, const char *name,
                                          const char *defaultValue, char *out, int32_t size) {
    if (!tessel::currentInstallation())
        return tessel::putNoValue(out, size);
    return tessel::putText(schemeValue(platform::trimmed(scheme ? scheme : ""), name ? name : "",
                                       defaultValue ? defaultValue : ""),
                           out, size);
}
