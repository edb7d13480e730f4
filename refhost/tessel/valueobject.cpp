// Value objects: ordered, named entries, looked up without regard to ASCII
// case. An owned entry (kind 7) is destroyed through the procedure it was
// stored with; a referenced one (kind 8) is never destroyed by the host.
#include "valueobject.h"

#include "outtext.h"

#include <utility>

namespace {

constexpr size_t kMaxNameCharacters = 255;

// The first 255 characters of the name (a character is a UTF-8 lead byte
// with its continuation bytes).
std::string entryName(const char *name) {
    std::string n = name ? name : "";
    size_t characters = 0;
    for (size_t i = 0; i < n.size(); ++i) {
        if ((static_cast<unsigned char>(n[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == kMaxNameCharacters) {
            n.resize(i);
            break;
        }
    }
    return n;
}

template <typename Collection> auto findEntry(Collection *vo, const std::string &name) {
    return vo ? vo->find(name) : nullptr;
}

// A destroy procedure belongs to whoever stored the object and may be C++
// that throws; a failure must not stop the replacement or the release of the
// rest of the collection.
void destroyOwned(const TesselValueEntry &e) {
    if (e.kind != TESSEL_VO_OWNED || !e.object || !e.destroy)
        return;
    try {
        e.destroy(e.object);
    } catch (...) {
    }
}

// Releases the entry's old value before it takes a new object under
// `newKind`: an owned object is destroyed unless the same object is stored
// again (storing an owned object again as a reference must not leave the
// reference dangling: it simply stops being owned); a reference is only
// dropped. The old value record goes in every case, its text with it.
void replaceValue(TesselValueEntry &e, int32_t newKind, void *object, TesselDestroyProc destroy) {
    if (e.object != object)
        destroyOwned(e);
    e.kind = newKind;
    e.text.clear();
    e.object = object;
    e.destroy = newKind == TESSEL_VO_OWNED ? destroy : nullptr;
}

void storeObject(TesselValueObject *vo, const char *name, void *object, int32_t kind,
                 TesselDestroyProc destroy) {
    if (!vo)
        return;
    std::string n = entryName(name);
    if (TesselValueEntry *e = findEntry(vo, n)) {
        replaceValue(*e, kind, object, destroy);
        return;
    }
    TesselValueEntry e;
    e.name = std::move(n);
    e.kind = kind;
    e.object = object;
    e.destroy = kind == TESSEL_VO_OWNED ? destroy : nullptr;
    vo->append(std::move(e));
}

} // namespace

const TesselValueEntry *TesselValueObject::find(std::string_view name) const {
    if (!index_.empty()) {
        const auto at = index_.find(name);
        return at == index_.end() ? nullptr : &entries[at->second];
    }
    for (const TesselValueEntry &e : entries)
        if (paramset::platform::equalsIgnoringCase(e.name, name))
            return &e;
    return nullptr;
}

TesselValueEntry *TesselValueObject::find(std::string_view name) {
    return const_cast<TesselValueEntry *>(std::as_const(*this).find(name));
}

void TesselValueObject::append(TesselValueEntry entry) {
    entries.push_back(std::move(entry));
    if (!index_.empty()) {
        index_.emplace(entries.back().name, entries.size() - 1);
    } else if (entries.size() >= kIndexFrom) {
        index_.reserve(entries.capacity());
        for (size_t i = 0; i < entries.size(); ++i)
            index_.emplace(entries[i].name, i);
    }
}

void TesselValueObject::clear() {
    entries.clear();
    index_.clear();
}

namespace tessel {

void TESSEL_CALL destroyNestedValueObject(void *object) {
    VOFree(static_cast<TesselValueObject *>(object));
}

void releaseEntries(TesselValueObject &vo) {
    for (const TesselValueEntry &e : vo.entries)
        destroyOwned(e);
}

} // namespace tessel

TesselValueObject *TESSEL_CALL VOCreate(void) { return new TesselValueObject; }

void TESSEL_CALL VOFree(TesselValueObject *vo) {
    if (!vo)
        return;
    tessel::releaseEntries(*vo);
    delete vo;
}

int32_t TESSEL_CALL VOCount(const TesselValueObject *vo) {
    return vo ? static_cast<int32_t>(vo->entries.size()) : 0;
}

int32_t TESSEL_CALL VONameAt(const TesselValueObject *vo, int32_t index, char *out, int32_t size) {
    if (!vo || index < 0 || static_cast<size_t>(index) >= vo->entries.size())
        return tessel::putText("", out, size);
    return tessel::putText(vo->entries[static_cast<size_t>(index)].name, out, size);
}

int32_t TESSEL_CALL VOFindEntry(const TesselValueObject *vo, const char *name) {
    const TesselValueEntry *e = findEntry(vo, entryName(name));
    return e ? static_cast<int32_t>(e - vo->entries.data()) : -1;
}

int32_t TESSEL_CALL VOKindAt(const TesselValueObject *vo, int32_t index) {
    if (!vo || index < 0 || static_cast<size_t>(index) >= vo->entries.size())
        return -1;
    return vo->entries[static_cast<size_t>(index)].kind;
}

int32_t TESSEL_CALL VOGetText(const TesselValueObject *vo, const char *name,
                              const char *defaultText, char *out, int32_t size) {
    const TesselValueEntry *e = findEntry(vo, entryName(name));
    return tessel::putText(e ? e->text : std::string(defaultText ? defaultText : ""), out, size);
}

void *TESSEL_CALL VOGetObject(const TesselValueObject *vo, const char *name, void *defaultObject) {
    const TesselValueEntry *e = findEntry(vo, entryName(name));
    return e ? e->object : defaultObject;
}

void TESSEL_CALL VOSetObject(TesselValueObject *vo, const char *name, void *object,
                             TesselDestroyProc destroy) {
    storeObject(vo, name, object, TESSEL_VO_OWNED, destroy);
}

void TESSEL_CALL VOSetReference(TesselValueObject *vo, const char *name, void *object) {
    storeObject(vo, name, object, TESSEL_VO_REFERENCED, nullptr);
}

// Sets the text of an entry and leaves its object alone; a new entry is a
// plain text entry.
void TESSEL_CALL VOSetText(TesselValueObject *vo, const char *name, const char *text) {
    if (!vo)
        return;
    std::string n = entryName(name);
    if (TesselValueEntry *e = findEntry(vo, n)) {
        e->text = text ? text : "";
        return;
    }
    TesselValueEntry e;
    e.name = std::move(n);
    e.text = text ? text : "";
    vo->append(std::move(e));
}
