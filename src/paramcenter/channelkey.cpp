#include "paramcenter/channelkey.h"

#include "host/hostlib.h"
#include "paramcenter/configcipher.h"

#include <exception>

namespace paramset::paramcenter {

std::string ChannelFileKey() {
    return host::GetSysConfigParam("SysCofig", "ChannelFileKey",
                                   std::string(kDefaultChannelFileKey));
}

int DecryptConfigFile(const std::string &path, std::string &plain, std::string &message) {
    std::string key;
    try {
        key = ChannelFileKey();
    } catch (const std::exception &) {
        // A setting that cannot be read is an error without a message.
        return 0;
    }
    return DecryptConfigFile(path, key, plain, message);
}

} // namespace paramset::paramcenter
