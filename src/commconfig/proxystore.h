// proxystore.h: the proxy record in proxy.ini, in the host-named user
// configuration files and in UserConfig.ini [NetWork].
//
// An empty file name means proxy.ini on the system drive. Reads never fail:
// a missing file gives the default record, a value that cannot be read gives
// that key's default. Writes raise (std::system_error, platform::CodecError).
#pragma once

#include "commconfig/proxyinfor.h"

#include <cstdint>
#include <string>

namespace paramset::commconfig {

TProxyInfor ReadProxyInfor(const std::string &section, const std::string &file = {});
void WriteProxyInfor(const TProxyInfor &record, const std::string &section,
                     const std::string &file = {});

// The [NetWork] section of UserConfig.ini, with the password in the marked
// form that the host reads.
void WriteUserConfigNetWork(const TProxyInfor &record);

int32_t ReadProxyUseType(const std::string &section, const std::string &file = {});
void WriteProxyUseType(int32_t value, const std::string &section, const std::string &file = {});

// The key of the keyed password form: an installation setting.
std::string ProxyPasswordKey();

} // namespace paramset::commconfig
