// slotindex.h: values filed under 32-bit hashes of their names, in one block
// (open addressing), for lookups by name that run thousands of times and must
// not cost a block of memory per entry. The caller hashes and compares: the
// index keeps no names, so its values may be numbers that stay valid when
// the index is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace paramset::platform {

// Value{} marks a free slot and is never filed.
template <typename Value> class SlotIndex {
public:
    // Empties the index, with room for `entries` before it grows.
    void reset(size_t entries) {
        slots_.assign(sizeFor(entries), Slot{});
        used_ = 0;
    }
    void reserve(size_t entries) {
        if (sizeFor(entries) > slots_.size())
            rebuild(sizeFor(entries));
    }

    // The first value filed under `hash` for which matches(value) holds, or Value{}.
    template <typename Matches> Value find(uint32_t hash, Matches &&matches) const {
        if (slots_.empty())
            return Value{};
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask; slots_[i].value != Value{}; i = (i + 1) & mask)
            if (slots_[i].hash == hash && matches(slots_[i].value))
                return slots_[i].value;
        return Value{};
    }

    // Files `value`; whoever files two values that match one name finds
    // either.
    void add(uint32_t hash, Value value) {
        reserve(used_ + 1);
        place({value, hash});
        ++used_;
    }

    // Lets change(value) alter every filed value in place.
    template <typename Change> void changeEach(Change &&change) {
        for (Slot &slot : slots_)
            if (slot.value != Value{})
                change(slot.value);
    }

private:
    struct Slot {
        Value value{};
        uint32_t hash = 0;
    };

    // A power of two, at most half full.
    static size_t sizeFor(size_t entries) {
        size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        return size;
    }
    void rebuild(size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        for (const Slot &slot : old)
            if (slot.value != Value{})
                place(slot);
    }
    void place(Slot slot) {
        const size_t mask = slots_.size() - 1;
        size_t i = slot.hash & mask;
        while (slots_[i].value != Value{})
            i = (i + 1) & mask;
        slots_[i] = slot;
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
};

} // namespace paramset::platform
