// installation.h: the installation folder that libtessel serves, as it was
// read when it was opened.
#pragma once

#include "tessel.h"
#include "valueobject.h"

#include "platform/slotindex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

    // Texts empty and numbers 0, Enabled 1. Only the first byte of each text
    // is cleared: a record is 1.3 KB of fixed fields, and an installation of
    // thousands of records would otherwise be opened twice over in memory.
    TesselSubAppInfo info;

private:
    // What info.DBInfo and info.CommInfo point to: part of the record, not
    // two more blocks to allocate and free for each one.
    TesselValueObject dbInfo_, commInfo_;
};

// Records under the hash of their case-folded codes.
class RecordIndex {
public:
    void reserve(size_t records) { records_.reserve(records); }
    // False, and nothing added, when a record of the same code is there.
    bool add(Record *record);
    // The record whose code equals `code` ignoring case, or nullptr.
    Record *find(std::string_view code) const;

private:
    paramset::platform::SlotIndex<Record *> records_;
};

struct Installation {
    std::string home;             // ends with "/"
    std::string systemDrive;      // absolute, ends with "/"
    std::string userFolder;       // absolute, ends with "/"
    std::string commonUserFolder; // absolute, ends with "/"
    // The settings files in those folders, named once: the host is asked
    // for settings hundreds of times while a window opens.
    std::string sysConfig, userConfig, commonUserConfig;
    std::unique_ptr<Record> mainFrame;
    std::vector<std::unique_ptr<Record>> subApps; // host order
    // Every record above by code: the module asks for records by code for
    // every communication and channel it loads.
    RecordIndex byCode;
    std::vector<std::shared_ptr<TesselDBConnection>> connections;
};

// The open installation, or nullptr.
Installation *currentInstallation();

// Files of the installation.
const std::string &sysConfigFile(const Installation &installation);
const std::string &userConfigFile(const Installation &installation);
const std::string &commonUserConfigFile(const Installation &installation);

// Read at open; both throw std::runtime_error with a one-line reason.
void loadRecords(const paramset::platform::IniFile &ini, Installation &installation);
void openConnections(const paramset::platform::IniFile &ini, Installation &installation);

// The record of a code (the main frame's code included), or nullptr.
Record *findRecord(const Installation &installation, const std::string &code);

} // namespace tessel
