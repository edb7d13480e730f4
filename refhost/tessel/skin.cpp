// Skin schemes: the current scheme's colours, fonts and pictures, read from
// Skins.ini in the installation at every call, so that a scheme the user
// picks takes effect at the next restyle.
#include "inicache.h"
#include "installation.h"
#include "outtext.h"

#include "platform/codec.h"
#include "platform/inifile.h"

#include <cstdlib>
#include <exception>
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

// "#RRGGBB" in the scheme file.
int32_t colour(const char *name, int32_t defaultColour) {
    // The empty default makes a missing value fail the length test below, which then returns
    // defaultColour.
    const std::string text = platform::trimmed(current(name, ""));
    if (text.size() != 7 || text[0] != '#')
        return defaultColour;
    char *end = nullptr;
    long value = std::strtol(text.c_str() + 1, &end, 16);
    // The whole text must be consumed: "#DAE8D8" gives 0xDAE8D8, red in the highest of the three
    // bytes, while "#12G456" stops at the G and gives the default.
    return end && *end == '\0' ? static_cast<int32_t>(value) : defaultColour;
}

int32_t number(const char *name, int32_t defaultNumber) {
    const std::string text = platform::trimmed(current(name, ""));
    char *end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // "12" gives 12 and "12px" the default. Empty text needs its own test, since strtol would
    // leave end at the terminator and the result would be 0.
    return !text.empty() && end && *end == '\0' ? static_cast<int32_t>(value) : defaultNumber;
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
int32_t TESSEL_CALL giSysFontSize(void) { return number("SysFontSize", 9); }
// 134 is the GB2312 character set.
int32_t TESSEL_CALL giSysFontCharSet(void) { return number("SysFontCharSet", 134); }
int32_t TESSEL_CALL gsSysFont(char *out, int32_t size) {
    return text("SysFont", "微软雅黑", out, size);
}
uint8_t TESSEL_CALL gclFormTitleBarBackImgStretch(void) {
    // Any number other than 0 turns stretching on; a missing or non-numeric value leaves it off.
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
    // Tested here because schemeValue would answer with the default, hiding that no installation
    // is open.
    if (!tessel::currentInstallation())
        return tessel::putNoValue(out, size);
    // Reads the scheme the caller names, not the current one. No currentScheme() call precedes it,
    // so this read keeps lookForChanges at true.
    return tessel::putText(
        schemeValue(platform::trimmed(scheme ? scheme : ""), name ? name : "", defaultValue ? defaultValue : ""),
        out, size);
}
