// channelmodel.h: the channels and menus that the parameter centre shows.
//
// Every list owns its entries and files them under a key that is unique
// ignoring letter case: all insertions go through FindOrAdd.
#pragma once

#include "platform/inifile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace paramset::paramcenter {

// An ordered list of owned entries, each filed under the key it was made with.
// An index on the case-folded key keeps lookups constant-time: the shared
// channel of a large installation holds thousands of menus.
template <class Entry> class TKeyedList {
public:
    static constexpr int npos = -1;

    // The first entry whose key equals `key` ignoring letter case; otherwise a
    // new entry with that key, appended.
    Entry *FindOrAdd(const std::string &key) {
        auto [slot, added] = index_.try_emplace(platform::foldedCase(key), items_.size());
        if (!added)
            return items_[slot->second].get();
        items_.push_back(std::make_unique<Entry>(key));
        return items_.back().get();
    }

    int IndexOf(const std::string &key) const {
        const auto slot = index_.find(platform::foldedCase(key));
        return slot == index_.end() ? npos : static_cast<int>(slot->second);
    }

    // Frees and removes the entry; a position outside the list does nothing.
    void Delete(int index) {
        if (index < 0 || index >= Count())
            return;
        items_.erase(items_.begin() + index);
        reindex();
    }

    void Remove(const std::string &key) { Delete(IndexOf(key)); }

    // Frees and removes every entry the predicate accepts, keeping the order
    // of the rest; one pass however many go.
    template <class Predicate> void RemoveIf(Predicate rejects) {
        const auto first = std::remove_if(items_.begin(), items_.end(),
                                          [&](const std::unique_ptr<Entry> &e) { return rejects(*e); });
        if (first == items_.end())
            return;
        items_.erase(first, items_.end());
        reindex();
    }

    void Clear() {
        while (!items_.empty())
            items_.pop_back();
        index_.clear();
    }

    int Count() const { return static_cast<int>(items_.size()); }
    Entry *Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void reindex() {
        index_.clear();
        for (size_t i = 0; i < items_.size(); ++i)
            index_.emplace(platform::foldedCase(items_[i]->KeyOf()), i);
    }

    std::vector<std::unique_ptr<Entry>> items_;
    std::unordered_map<std::string, size_t> index_;
};

// A menu entry: top-level under a channel, or a sub-menu of a top-level one.
class TChannelMenu {
public:
    explicit TChannelMenu(std::string key) : Key(std::move(key)) {}
    TChannelMenu(const TChannelMenu &) = delete;
    TChannelMenu &operator=(const TChannelMenu &) = delete;

    const std::string &KeyOf() const { return Key; }

    // A top-level menu is filed under the parent code that named it, a
    // sub-menu under its own code.
    const std::string Key;
    std::string Code; // function code, optionally followed by "^" and a suffix
    std::string AppCode;
    std::string IconFocus;
    std::string IconNormal;
    std::string DisplayName;
    TKeyedList<TChannelMenu> SubMenus;
};

using TChannelMenuList = TKeyedList<TChannelMenu>;

class TConfigChannel {
public:
    explicit TConfigChannel(std::string id) : ID(std::move(id)) {}
    TConfigChannel(const TConfigChannel &) = delete;
    TConfigChannel &operator=(const TConfigChannel &) = delete;

    const std::string &KeyOf() const { return ID; }

    const std::string ID;
    std::string IconFocus;
    std::string IconNormal;
    std::string DisplayName;
    TChannelMenuList Menus;
};

// Channels in the order they were first mentioned while loading.
class TConfigChannelList : public TKeyedList<TConfigChannel> {
public:
    bool Find(const std::string &id, TConfigChannel *&channel) const {
        const int index = IndexOf(id);
        if (index == npos)
            return false;
        channel = Items(index);
        return true;
    }
};

} // namespace paramset::paramcenter
