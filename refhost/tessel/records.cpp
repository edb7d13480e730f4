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

std::string_view trimmedPart(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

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
// all records: ordered by the hash of the prefix, in file order within one
// hash. Names are views of the file's own bytes (or of their UTF-8 form,
// kept here, where a name is not ASCII).
struct ConnectionSection {
    uint32_t hash; // of the prefix
    std::string_view prefix; // up to and with ".DB."
    std::string_view name;
};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

class ConnectionSections {
public:
    explicit ConnectionSections(const platform::IniFile &ini) {
        static constexpr std::string_view marker = ".db.";
        ini.forEachStoredSectionName([&](std::string_view stored) {
            std::string_view name = stored;
            if (!isAscii(stored))
                name = converted_.emplace_back(platform::fromCp936(stored));
            // Every ".DB." may end a prefix: a code may hold one itself.
            for (size_t at = 0; at + marker.size() < name.size(); ++at)
                if (platform::equalsIgnoringCase(name.substr(at, marker.size()), marker)) {
                    const std::string_view prefix = name.substr(0, at + marker.size());
                    sections_.push_back({platform::foldedHash(prefix), prefix, name});
                }
        });
        std::stable_sort(sections_.begin(), sections_.end(),
                         [](const ConnectionSection &a, const ConnectionSection &b) {
                             return a.hash < b.hash;
                         });
    }

    // Calls visit(name) for the sections of one prefix, in file order.
    template <typename Visit> void forEachOf(std::string_view prefix, Visit &&visit) const {
        const uint32_t hash = platform::foldedHash(prefix);
        auto s = std::partition_point(sections_.begin(), sections_.end(),
                                      [&](const ConnectionSection &c) { return c.hash < hash; });
        for (; s != sections_.end() && s->hash == hash; ++s)
            if (platform::equalsIgnoringCase(s->prefix, prefix))
                visit(s->name);
    }

private:
    std::deque<std::string> converted_;
    std::vector<ConnectionSection> sections_;
};

// Each [<section>.DB.<n>] becomes a connection description in the record's
// database list, stored under its NAME and owned by the list.
void readConnections(const platform::IniFile &ini, const ConnectionSections &sections,
                     const std::string &section, Record &record) {
    const std::string prefix = section + ".DB.";
    sections.forEachOf(prefix, [&](std::string_view sectionName) {
        const std::string name(sectionName);
        std::unique_ptr<TesselValueObject, void (*)(TesselValueObject *)> connection(VOCreate(),
                                                                                    VOFree);
        size_t keys = 0;
        ini.forEachStoredValue(name, [&](std::string_view, std::string_view) { ++keys; });
        connection->entries.reserve(keys);
        std::string entryName;
        bool named = false;
        ini.forEachStoredValue(name, [&](std::string_view key, std::string_view value) {
            const std::string text = platform::fromCp936(value);
            if (!named && platform::equalsIgnoringCase(key, "NAME")) {
                entryName = text;
                named = true;
            }
            VOSetText(connection.get(), platform::fromCp936(key).c_str(), text.c_str());
        });
        if (entryName.empty())
            entryName = name.substr(prefix.size());
        VOSetObject(record.info.DBInfo, entryName.c_str(), connection.release(),
                    destroyNestedValueObject);
    });
}

// The keys a record reads from its section: the first line of each, its
// name compared ignoring case, as IniFile does.
enum RecordKey { kDisplayName, kCommFile, kChannelFile, kFolder, kFlag, kValue, kEnabled, kKeys };
constexpr std::string_view kRecordKeys[kKeys] = {"DisplayName", "CommFile", "ChannelFile",
                                                 "Folder",      "Flag",     "Value",
                                                 "Enabled"};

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

std::unique_ptr<Record> readRecord(const platform::IniFile &ini,
                                   const ConnectionSections &connections,
                                   const std::string &section, const std::string &code) {
    auto record = std::make_unique<Record>();
    TesselSubAppInfo &info = record->info;
    const RecordValues values = recordValues(ini, section);
    copyShort(info.Code, code);
    copyShort(info.DisplayName, values.text(kDisplayName, code));
    copyShort(info.CommFileName, values.text(kCommFile, ""));
    copyShort(info.ChannelFileName, values.text(kChannelFile, ""));
    copyShort(info.Folder, folderField(values.text(kFolder, "")));
    info.Flag = static_cast<uint8_t>(values.integer(kFlag, 0));
    info.Value = values.integer(kValue, 0);
    info.Enabled = values.integer(kEnabled, 1) == 1 ? 1 : 0;
    readConnections(ini, connections, section, *record);
    return record;
}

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
        const std::string_view code = trimmedPart(order.substr(start, comma - start));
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
    const ConnectionSections connections(ini);
    installation.mainFrame = readRecord(ini, connections, "MainFrame", mainCode);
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
        const std::string_view kept(code.data(),
                                    platform::utf8CutLength(code, sizeof(TesselSubAppInfo::Code) - 1));
        if (installation.byCode.find(kept))
            continue;
        installation.subApps.push_back(readRecord(ini, connections, "SubApp." + code, code));
        installation.byCode.add(installation.subApps.back().get());
    }
}

void RecordIndex::reserve(size_t records) {
    size_t size = 16;
    while (size < 2 * records)
        size *= 2;
    if (size <= slots_.size())
        return;
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot &slot : old)
        if (slot.record)
            place(slot);
}

bool RecordIndex::add(Record *record) {
    const std::string_view code = record->info.Code;
    if (find(code))
        return false;
    reserve(used_ + 1);
    place({record, platform::foldedHash(code)});
    ++used_;
    return true;
}

Record *RecordIndex::find(std::string_view code) const {
    if (slots_.empty())
        return nullptr;
    const uint32_t hash = platform::foldedHash(code);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].record; i = (i + 1) & mask)
        if (slots_[i].hash == hash && platform::equalsIgnoringCase(slots_[i].record->info.Code, code))
            return slots_[i].record;
    return nullptr;
}

void RecordIndex::place(Slot slot) {
    const size_t mask = slots_.size() - 1;
    size_t i = slot.hash & mask;
    while (slots_[i].record)
        i = (i + 1) & mask;
    slots_[i] = slot;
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
