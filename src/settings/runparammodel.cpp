#include "runparammodel.h"

#include "usersettings.h"

#include "host/hostlib.h"
#include "host/paramstring.h"
#include "platform/asciitext.h"
#include "platform/inifile.h"

#include <algorithm>

namespace paramset::settings {

namespace {

const char *const kSection = "RunParameter";

std::string setting(const char *name, const char *defaultValue = "") {
    return host::GetUserConfigParam(kSection, name, defaultValue);
}

const char *flag(bool on) { return on ? "1" : "0"; }

// Scheme keys are separated by "|"; blanks around a key and empty pieces do
// not count.
std::vector<std::string> schemeKeys(const std::string &kinds) {
    // For example "blue| |red " splits into "blue", " " and "red ", and yields the keys "blue" and
    // "red" in that order.
    std::vector<std::string> pieces, keys;
    host::SplitParams(kinds, "|", pieces);
    for (const std::string &piece : pieces)
        if (std::string key = platform::trimmed(piece); !key.empty())
            keys.push_back(std::move(key));
    return keys;
}

} // namespace

void RunParamLimit::set(const std::string &text) {
    // With maxMonths (fallback 12, range 1 to 12) "30" gives 12, "0" gives 1 and "abc" gives 12.
    // The fallback passes through the range as well.
    const int n = platform::parseInteger(text).value_or(fallback);
    value = n > hi ? hi : n < lo ? lo : n;
}

void RunParamModel::load(const std::vector<std::string> &installedInputMethods) {
    inputMethods = {kNoInputMethod};
    inputMethods.insert(inputMethods.end(), installedInputMethods.begin(),
                        installedInputMethods.end());
    const std::string ime = setting("SysIME");
    const auto found =
        std::find_if(inputMethods.begin(), inputMethods.end(), [&](const std::string &name) {
            return platform::equalsIgnoringCase(name, ime);
        });
    inputMethod = found == inputMethods.end() ? 0 : size_t(found - inputMethods.begin());

    getFKAtStartup = setting("GetFKAtStartup") == "1";
    showHelpInfo = setting("ShowHelpInfo") == "1";

    instantMessagingOffered =
        host::GetSysConfigParam("individuation", "StartupVelmoraIMCtrl", "") == "1" &&
        host::gsFrameAppCode() == "A01";
    instantMessagingCaption.clear();
    startupInstantMessaging = false;
    if (instantMessagingOffered) {
        instantMessagingCaption =
            host::GetSysConfigParam("individuation", "StartupVelmoraIMHint", "");
        startupInstantMessaging = setting("StartupVelmoraIM", "1") == "1";
    }

    scheme = loadedScheme = setting("CurrentSkinScheme");
    schemes.clear();
    for (std::string &key : schemeKeys(host::GetSysConfigParam("SysCofig", "SkinSchemeKind", "")))
        schemes.push_back({key, host::GetSysSkinConfigParam(key, "SkinSchemeName", ""),
                           host::GetSysSkinConfigParam(key, "SkinSchemeJPEG", "")});

    maxMonths.set(setting("MaxMonths"));
    maxItems.set(setting("MaxItems"));
}

SaveResult RunParamModel::save() const {
    // A model that was never loaded has an empty inputMethods, where index 0 is already out of
    // range; the bounds check then writes an empty text instead of reading past the end.
    const std::pair<const char *, std::string> values[] = {
        {"GetFKAtStartup", flag(getFKAtStartup)},
        {"ShowHelpInfo", flag(showHelpInfo)},
        {"SysIME", inputMethod < inputMethods.size() ? inputMethods[inputMethod] : ""},
        {"StartupVelmoraIM", flag(startupInstantMessaging)},
        {"CurrentSkinScheme", scheme},
        {"MaxMonths", maxMonths.text()},
        {"MaxItems", maxItems.text()},
    };
    for (const auto &[name, value] : values)
        if (SaveResult r = writeUserSetting(kSection, name, value); !r.ok())
            return r;
    return {};
}

SaveResult RunParamModel::writeChosenScheme() const {
    return writeUserSetting(kSection, "CurrentSkinScheme", scheme);
}

// Leaves `scheme` as it is: the model still holds the user's choice after the stored setting has
// gone back.
SaveResult RunParamModel::writeLoadedScheme() const {
    return writeUserSetting(kSection, "CurrentSkinScheme", loadedScheme);
}

// No separator is put before "Image/", so the path from GetAppPath has to end in one.
std::string RunParamModel::picturePath(const RunParamScheme &s) const {
    return host::GetAppPath() + "Image/" + s.picture;
}

} // namespace paramset::settings
