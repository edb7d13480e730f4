// Sub-application records: read from Tessel.ini when the installation opens,
// handed out by reference, destroyed with what they own when it closes.
#include "installation.h"
#include "valueobject.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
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

// The sections named "<prefix>.DB.<n>", each under its prefix, read once for
// all records: file order, with each prefix's sections chained from the
// first. Names are views of the file's own bytes (or of their UTF-8 form,
// kept here, where a name is not ASCII).
class ConnectionSections {
public:
    explicit ConnectionSections(const platform::IniFile &ini) {
        static constexpr std::string_view marker = ".db.";
        ini.forEachStoredSectionName([&](std::string_view stored) {
            std::string_view name = stored;
            if (!platform::isAsciiText(stored))
                name = converted_.emplace_back(platform::fromCp936(stored));
            // Every ".DB." may end a prefix: a code may hold one itself.
            for (size_t at = 0; at + marker.size() < name.size(); ++at)
                if (platform::equalsIgnoringCase(name.substr(at, marker.size()), marker))
                    add(name.substr(0, at + marker.size()), name);
        });
    }

    // Calls visit(name) for the sections of one prefix, in file order.
    template <typename Visit> void forEachOf(std::string_view prefix, Visit &&visit) const {
        for (uint32_t s = first(platform::foldedHash(prefix), prefix); s != 0;
             s = sections_[s - 1].next)
            visit(sections_[s - 1].name);
    }

private:
    struct Section {
        std::string_view prefix; // up to and with ".DB."
        std::string_view name;
        uint32_t next = 0; // the next section of the prefix + 1; 0 for none
        uint32_t last = 0; // in a prefix's first section: its last section + 1
    };

    uint32_t first(uint32_t hash, std::string_view prefix) const {
        return firsts_.find(hash, [&](uint32_t s) {
            return platform::equalsIgnoringCase(sections_[s - 1].prefix, prefix);
        });
    }

    void add(std::string_view prefix, std::string_view name) {
        sections_.push_back({prefix, name});
        const auto added = static_cast<uint32_t>(sections_.size());
        const uint32_t hash = platform::foldedHash(prefix);
        if (const uint32_t head = first(hash, prefix)) {
            sections_[sections_[head - 1].last - 1].next = added;
            sections_[head - 1].last = added;
            return;
        }
        sections_.back().last = added;
        firsts_.add(hash, added);
    }

    std::deque<std::string> converted_;
    std::vector<Section> sections_;
    platform::SlotIndex<uint32_t> firsts_;
};

// The keys a record reads from its section: the first line of each, its
// name compared ignoring case, as IniFile does.
enum RecordKey { kDisplayName, kCommFile, kChannelFile, kFolder, kFlag, kValue, kEnabled, kKeys };
constexpr std::string_view kRecordKeys[kKeys] = {"DisplayName", "CommFile", "ChannelFile", "Folder",
                                                 "Flag",        "Value",    "Enabled"};

struct RecordValues {
    std::optional<std::string> texts[kKeys];

    std::string text(RecordKey key, const std::string &defaultValue) const {
        return texts[key] ? *texts[key] : defaultValue;
    }
    int32_t integer(RecordKey key, int32_t defaultValue) const {
        return texts[key] ? platform::parseInteger(*texts[key]).value_or(defaultValue)
                          : defaultValue;
    }
};

// One pass over the section. Every line is read as text, the keys a record
// does not use too: a section that is not code page 936 fails the open.
RecordValues recordValues(const platform::IniFile &ini, const std::string &section) {
    RecordValues values;
    ini.forEachStoredValue(section, [&](std::string_view storedName, std::string_view stored) {
        const std::string name = platform::fromCp936(storedName);
        std::string value = platform::fromCp936(stored);
        for (size_t k = 0; k < kKeys; ++k)
            if (!values.texts[k] && platform::equalsIgnoringCase(name, kRecordKeys[k])) {
                values.texts[k] = std::move(value);
                break;
            }
    });
    return values;
}

// Reads the records of one Tessel.ini.
class RecordReader {
public:
    explicit RecordReader(const platform::IniFile &ini) : ini_(ini), connections_(ini) {}

    std::unique_ptr<Record> read(const std::string &section, const std::string &code) {
        auto record = std::make_unique<Record>();
        TesselSubAppInfo &info = record->info;
        const RecordValues values = recordValues(ini_, section);
        copyShort(info.Code, code);
        copyShort(info.DisplayName, values.text(kDisplayName, code));
        copyShort(info.CommFileName, values.text(kCommFile, ""));
        copyShort(info.ChannelFileName, values.text(kChannelFile, ""));
        copyShort(info.Folder, folderField(values.text(kFolder, "")));
        info.Flag = static_cast<uint8_t>(values.integer(kFlag, 0));
        info.Value = values.integer(kValue, 0);
        info.Enabled = values.integer(kEnabled, 1) == 1 ? 1 : 0;
        readConnections(section, *record);
        return record;
    }

private:
    // Each [<section>.DB.<n>] becomes a connection description in the
    // record's database list, stored under its NAME and owned by the list.
    void readConnections(const std::string &section, Record &record) {
        const std::string prefix = section + ".DB.";
        connections_.forEachOf(prefix, [&](std::string_view sectionName) {
            const std::string name(sectionName);
            lines_.clear();
            ini_.forEachStoredValue(name, [&](std::string_view key, std::string_view value) {
                lines_.emplace_back(key, value);
            });
            std::unique_ptr<TesselValueObject, void (*)(TesselValueObject *)> connection(VOCreate(),
                                                                                         VOFree);
            connection->entries.reserve(lines_.size());
            std::string entryName;
            bool named = false;
            for (const auto &[key, value] : lines_) {
                const std::string text = platform::fromCp936(value);
                if (!named && platform::equalsIgnoringCase(key, "NAME")) {
                    entryName = text;
                    named = true;
                }
                VOSetText(connection.get(), platform::fromCp936(key).c_str(), text.c_str());
            }
            if (entryName.empty())
                entryName = name.substr(prefix.size());
            VOSetObject(record.info.DBInfo, entryName.c_str(), connection.release(),
                        destroyNestedValueObject);
        });
    }

    const platform::IniFile &ini_;
    const ConnectionSections connections_;
    // A connection section's lines as stored, kept for the next section.
    std::vector<std::pair<std::string_view, std::string_view>> lines_;
};

// The codes of [SubApps] Order, in order, as parts of `order` (empty ones
// left out).
std::vector<std::string_view> orderedCodes(std::string_view order) {
    std::vector<std::string_view> codes;
    codes.reserve(static_cast<size_t>(std::count(order.begin(), order.end(), ',')) + 1);
    size_t start = 0;
    while (start <= order.size()) {
        size_t comma = order.find(',', start);
        if (comma == std::string_view::npos)
            comma = order.size();
        const std::string_view code = platform::trimmedView(order.substr(start, comma - start));
        if (!code.empty())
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
    RecordReader reader(ini);
    installation.mainFrame = reader.read("MainFrame", mainCode);
    // The main frame lives in the installation folder itself.
    installation.mainFrame->info.Folder[0] = '\0';
    installation.mainFrame->info.Enabled = 1;
    installation.byCode.add(installation.mainFrame.get());
    const std::string order = ini.readString("SubApps", "Order", "");
    const std::vector<std::string_view> codes = orderedCodes(order);
    installation.subApps.reserve(codes.size());
    installation.byCode.reserve(codes.size() + 1);
    for (const std::string_view listed : codes) {
        const std::string code(listed);
        if (platform::equalsIgnoringCase(code, mainCode))
            throw std::runtime_error("[SubApps] Order lists the main frame's code " + code);
        // Each code once, the first time it is listed; codes that agree in
        // the 255 bytes a record keeps are one code.
        std::unique_ptr<Record> record = reader.read("SubApp." + code, code);
        if (installation.byCode.add(record.get()))
            installation.subApps.push_back(std::move(record));
    }
}

bool RecordIndex::add(Record *record) {
    const std::string_view code = record->info.Code;
    const uint32_t hash = platform::foldedHash(code);
    if (records_.find(hash, [&](const Record *r) {
            return platform::equalsIgnoringCase(r->info.Code, code);
        }))
        return false;
    records_.add(hash, record);
    return true;
}

Record *RecordIndex::find(std::string_view code) const {
    return records_.find(platform::foldedHash(code), [&](const Record *record) {
        return platform::equalsIgnoringCase(record->info.Code, code);
    });
}

Record *findRecord(const Installation &installation, const std::string &code) {
    if (code.empty())
        return nullptr;
    return installation.byCode.find(code);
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
