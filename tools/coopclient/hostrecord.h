// hostrecord.h: the host machine this client is registered with, kept in a
// file beside the tool library, that is, in the installation.
#pragma once

#include <cstdint>
#include <string>

namespace coopclient {

// The port of the cooperative host service when no host is registered yet.
inline constexpr int32_t kDefaultHostPort = 7101;

struct HostRecord {
    std::string ip;
    int32_t port = kDefaultHostPort;
    std::string userName;
};

// "RQTHostInfo.ini" in the folder of the tool library.
std::string hostRecordFile();

// The default record when the file or its keys are missing.
HostRecord readHostRecord();
// Throws std::system_error or platform::CodecError.
void writeHostRecord(const HostRecord &record);

} // namespace coopclient
