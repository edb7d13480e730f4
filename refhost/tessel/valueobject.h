// valueobject.h: the host's value objects, as libtessel keeps them.
#pragma once

#include "tessel.h"

#include "platform/asciitext.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Kinds below 7 are the host's own; plain text entries use this one.
constexpr int32_t kTesselTextKind = 0;

struct TesselValueEntry {
    std::string name; // at most 255 characters
    int32_t kind = kTesselTextKind;
    // The entry's value record: a text and an object reference.
    std::string text;
    void *object = nullptr;
    TesselDestroyProc destroy = nullptr; // for kind 7 only
};

struct TesselValueObject {
    std::vector<TesselValueEntry> entries;

    // The first entry of that name, without regard to ASCII case, or nullptr.
    TesselValueEntry *find(std::string_view name);
    const TesselValueEntry *find(std::string_view name) const;
    // Adds an entry at the end; its name must not be in the list yet.
    void append(TesselValueEntry entry);
    void clear();

private:
    struct FoldedHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return paramset::platform::foldedHash(s); }
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return paramset::platform::equalsIgnoringCase(a, b);
        }
    };
    // Positions by name, kept once a list is long enough for a search in
    // order to cost: a communication file of many thousands of entries then
    // loads in linear time, and the many short lists of the records (a
    // connection's few values) allocate nothing more.
    static constexpr size_t kIndexFrom = 16;
    std::unordered_map<std::string, size_t, FoldedHash, FoldedEqual> index_;
};

namespace tessel {

// A destroy procedure for value objects stored inside value objects (the
// connection descriptions of a record's database list).
void TESSEL_CALL destroyNestedValueObject(void *object);

// Destroys the owned objects of a value object that is not freed with VOFree.
void releaseEntries(TesselValueObject &vo);

} // namespace tessel
