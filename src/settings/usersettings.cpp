/*
 * Hands one setting to the host and turns a refusal into a SaveResult that names the setting and
 * carries the user's message.
 */
#include "usersettings.h"

#include "host/hostlib.h"

namespace paramset::settings {

SaveResult writeUserSetting(const std::string &section, const std::string &name,
                            const std::string &value) {
    if (host::SetUserConfigParam(section, name, value))
        return {};
    const std::string setting = "[" + section + "]" + name;
    return {setting, "用户设置" + setting + "写入失败！"};
}

} // namespace paramset::settings
