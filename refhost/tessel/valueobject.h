// valueobject.h: the host's value objects, as libtessel keeps them.
#pragma once

#include "tessel.h"

#include <cstdint>
#include <string>
#include <vector>

// Kinds below 7 are the host's own; plain text entries use this one.
constexpr int32_t kTesselTextKind = 0;

struct TesselValueEntry {
    std::string name; // at most 255 bytes
    int32_t kind = kTesselTextKind;
    // The entry's value record: a text and an object reference.
    std::string text;
    void *object = nullptr;
    TesselDestroyProc destroy = nullptr; // for kind 7 only
};

struct TesselValueObject {
    std::vector<TesselValueEntry> entries;
};

namespace tessel {

// A destroy procedure for value objects stored inside value objects (the
// connection descriptions of a record's database list).
void TESSEL_CALL destroyNestedValueObject(void *object);

// Destroys the owned objects of a value object that is not freed with VOFree.
void releaseEntries(TesselValueObject &vo);

} // namespace tessel
