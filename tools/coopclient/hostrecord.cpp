/*
 * Keeps the registered host as three keys in one section of an ini file. Reading and writing each
 * work out the path and open the file anew, so no record is cached here between calls.
 */
#include "hostrecord.h"

#include "platform/dynlib.h"
#include "platform/inifile.h"

namespace coopclient {

namespace {

const char *const kSection = "HostInfo";

// Any object of this library tells where the library's file is.
const char libraryAnchor = 0;

} // namespace

std::string hostRecordFile() {
    // The name is appended without a separator, so the folder has to end with one.
    return paramset::platform::DynamicLibrary::folderContaining(&libraryAnchor) + "RQTHostInfo.ini";
}

HostRecord readHostRecord() {
    paramset::platform::IniFile ini(hostRecordFile());
    HostRecord record;
    record.ip = ini.readString(kSection, "HostIP", "");
    record.port = ini.readInteger(kSection, "HostPort", kDefaultHostPort);
    record.userName = ini.readString(kSection, "HostUserName", "");
    return record;
}

void writeHostRecord(const HostRecord &record) {
    paramset::platform::IniFile ini(hostRecordFile());
    ini.writeString(kSection, "HostIP", record.ip);
    ini.writeInteger(kSection, "HostPort", record.port);
    ini.writeString(kSection, "HostUserName", record.userName);
    ini.save();
}

} // namespace coopclient
