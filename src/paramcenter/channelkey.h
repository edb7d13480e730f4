// channelkey.h: the installation's channel file key and the decryption the
// channel loader uses with it.
#pragma once

#include <string>

namespace paramset::paramcenter {

// The installation setting "SysCofig"/"ChannelFileKey", by default the key
// every shipped channel file was written with.
std::string ChannelFileKey();

// DecryptConfigFile (configcipher.h) under ChannelFileKey().
int DecryptConfigFile(const std::string &path, std::string &plain, std::string &message);

} // namespace paramset::paramcenter
