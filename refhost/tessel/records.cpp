// Sub-application records: read from Tessel.ini when the installation opens,
// handed out by reference, destroyed with what they own when it closes.
#include "installation.h"
#include "valueobject.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessel {

namespace {

namespace platform = paramset::platform;

// Record texts are short strings: at most 255 bytes, never a torn character.
void copyShort(char (&field)[256], const std::string &value) {
    size_t n = platform::utf8CutLength(value, sizeof field - 1);
    std::memcpy(field, value.data(), n);
    field[n] = '\0';
}

std::string folderField(const std::string &value) {
    std::string folder = platform::nativePath(platform::trimmed(value));
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The sections named "<prefix>.DB.<n>", filed under their case-folded
// prefix, read once for all records.
using ConnectionSections = std::unordered_map<std::string, std::vector<std::string>>;

ConnectionSections connectionSections(const platform::IniFile &ini) {
    static const std::string marker = ".db.";
    ConnectionSections sections;
    for (const std::string &name : ini.sectionNames()) {
        const std::string folded = platform::foldedCase(name);
        // Every ".DB." may end a prefix: a code may hold one itself.
        for (size_t at = folded.find(marker); at != std::string::npos;
             at = folded.find(marker, at + 1))
            if (name.size() > at + marker.size())
                sections[folded.substr(0, at + marker.size())].push_back(name);
    }
    return sections;
}

// A section's key=value lines, read once: a record asks for seven keys and
// an installation holds thousands of records.
using SectionValues = std::vector<std::pair<std::string, std::string>>;

// The first value of a key, its name compared ignoring case, as IniFile does.
const std::string *valueOf(const SectionValues &values, std::string_view key) {
    for (const auto &[name, value] : values)
        if (platform::equalsIgnoringCase(name, key))
            return &value;
    return nullptr;
}

std::string textOf(const SectionValues &values, std::string_view key,
                   const std::string &defaultValue) {
    const std::string *value = valueOf(values, key);
    return value ? *value : defaultValue;
}

int32_t integerOf(const SectionValues &values, std::string_view key, int32_t defaultValue) {
    const std::string *value = valueOf(values, key);
    return value ? platform::parseInteger(*value).value_or(defaultValue) : defaultValue;
}

// Each [<section>.DB.<n>] becomes a connection description in the record's
// database list, stored under its NAME and owned by the list.
void readConnections(const platform::IniFile &ini, const ConnectionSections &sections,
                     const std::string &section, Record &record) {
    const std::string prefix = section + ".DB.";
    const auto found = sections.find(platform::foldedCase(prefix));
    if (found == sections.end())
        return;
    for (const std::string &name : found->second) {
        TesselValueObject *connection = VOCreate();
        const SectionValues values = ini.sectionValues(name);
        for (const auto &[key, value] : values)
            VOSetText(connection, key.c_str(), value.c_str());
        std::string entryName = textOf(values, "NAME", "");
        if (entryName.empty())
            entryName = name.substr(prefix.size());
        VOSetObject(record.info.DBInfo, entryName.c_str(), connection,
                    destroyNestedValueObject);
    }
}

std::unique_ptr<Record> readRecord(const platform::IniFile &ini,
                                   const ConnectionSections &connections,
                                   const std::string &section, const std::string &code) {
    auto record = std::make_unique<Record>();
    TesselSubAppInfo &info = record->info;
    const SectionValues values = ini.sectionValues(section);
    copyShort(info.Code, code);
    copyShort(info.DisplayName, textOf(values, "DisplayName", code));
    copyShort(info.CommFileName, textOf(values, "CommFile", ""));
    copyShort(info.ChannelFileName, textOf(values, "ChannelFile", ""));
    copyShort(info.Folder, folderField(textOf(values, "Folder", "")));
    info.Flag = static_cast<uint8_t>(integerOf(values, "Flag", 0));
    info.Value = integerOf(values, "Value", 0);
    info.Enabled = integerOf(values, "Enabled", 1) == 1 ? 1 : 0;
    readConnections(ini, connections, section, *record);
    return record;
}

// The codes of [SubApps] Order, in order, each once.
std::vector<std::string> orderedCodes(const platform::IniFile &ini) {
    std::vector<std::string> codes;
    std::unordered_set<std::string> seen;
    const std::string order = ini.readString("SubApps", "Order", "");
    size_t start = 0;
    while (start <= order.size()) {
        size_t comma = order.find(',', start);
        if (comma == std::string::npos)
            comma = order.size();
        std::string code = platform::trimmed(order.substr(start, comma - start));
        if (!code.empty() && seen.insert(platform::foldedCase(code)).second)
            codes.push_back(code);
        start = comma + 1;
    }
    return codes;
}

} // namespace

void loadRecords(const platform::IniFile &ini, Installation &installation) {
    const std::string mainCode = platform::trimmed(ini.readString("MainFrame", "Code", ""));
    if (mainCode.empty())
        throw std::runtime_error("[MainFrame] has no Code");
    const ConnectionSections connections = connectionSections(ini);
    installation.mainFrame = readRecord(ini, connections, "MainFrame", mainCode);
    // The main frame lives in the installation folder itself.
    installation.mainFrame->info.Folder[0] = '\0';
    installation.mainFrame->info.Enabled = 1;
    installation.byCode.emplace(platform::foldedCase(installation.mainFrame->info.Code),
                                installation.mainFrame.get());
    for (const std::string &code : orderedCodes(ini)) {
        if (platform::equalsIgnoringCase(code, mainCode))
            throw std::runtime_error("[SubApps] Order lists the main frame's code " + code);
        installation.subApps.push_back(readRecord(ini, connections, "SubApp." + code, code));
        installation.byCode.emplace(platform::foldedCase(installation.subApps.back()->info.Code),
                                    installation.subApps.back().get());
    }
}

Record *findRecord(const Installation &installation, const std::string &code) {
    if (code.empty())
        return nullptr;
    const auto found = installation.byCode.find(platform::foldedCase(code));
    return found == installation.byCode.end() ? nullptr : found->second;
}

} // namespace tessel

TesselSubAppInfo *TESSEL_CALL GetMainFrameInfo(void) {
    tessel::Installation *installation = tessel::currentInstallation();
    return installation ? &installation->mainFrame->info : nullptr;
}

TesselSubAppInfo *TESSEL_CALL GetpSubAppInfo(const char *code) {
    tessel::Installation *installation = tessel::currentInstallation();
    if (!installation || !code)
        return nullptr;
    tessel::Record *record = tessel::findRecord(*installation, code);
    return record ? &record->info : nullptr;
}

void TESSEL_CALL GetALLSubAppCodeList(TesselAppendProc append, void *list) {
    tessel::Installation *installation = tessel::currentInstallation();
    if (!installation || !append)
        return;
    for (const auto &record : installation->subApps)
        append(list, record->info.Code);
}

void TESSEL_CALL GetEnabledSubAppCodeList(TesselAppendProc append, void *list) {
    tessel::Installation *installation = tessel::currentInstallation();
    if (!installation || !append)
        return;
    for (const auto &record : installation->subApps)
        if (record->info.Enabled)
            append(list, record->info.Code);
}
