// installation.h: the installation folder that libtessel serves, as it was
// read when it was opened.
#pragma once

#include "tessel.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace paramset::platform {
class IniFile;
}

namespace tessel {

// A sub-application record and the value objects it owns.
class Record {
public:
    Record();
    ~Record();
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;

    TesselSubAppInfo info{};
};

struct Installation {
    std::string home;             // ends with "/"
    std::string systemDrive;      // absolute, ends with "/"
    std::string userFolder;       // absolute, ends with "/"
    std::string commonUserFolder; // absolute, ends with "/"
    std::unique_ptr<Record> mainFrame;
    std::vector<std::unique_ptr<Record>> subApps; // host order
    // Every record above under its case-folded code: the module asks for
    // records by code for every communication and channel it loads.
    std::unordered_map<std::string, Record *> byCode;
    std::vector<std::shared_ptr<TesselDBConnection>> connections;
};

// The open installation, or nullptr.
Installation *currentInstallation();

// Files of the installation.
std::string sysConfigFile(const Installation &installation);
std::string userConfigFile(const Installation &installation);
std::string commonUserConfigFile(const Installation &installation);

// Read at open; both throw std::runtime_error with a one-line reason.
void loadRecords(const paramset::platform::IniFile &ini, Installation &installation);
void openConnections(const paramset::platform::IniFile &ini, Installation &installation);

// The record of a code (the main frame's code included), or nullptr.
Record *findRecord(const Installation &installation, const std::string &code);

} // namespace tessel
