// channelmodel.h: the channels and menus that the parameter centre shows.
//
// Every list owns its entries and files them under a key that is unique
// ignoring letter case: all insertions go through FindOrAdd.
#pragma once

#include "platform/inifile.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace paramset::paramcenter {

// An ordered list of owned entries, each filed under the key it was made with.
template <class Entry> class TKeyedList {
public:
    static constexpr int npos = -1;

    // The first entry whose key equals `key` ignoring letter case; otherwise a
    // new entry with that key, appended.
    Entry *FindOrAdd(const std::string &key) {
        const int index = IndexOf(key);
        if (index != npos)
            return items_[static_cast<size_t>(index)].get();
        items_.push_back(std::make_unique<Entry>(key));
        return items_.back().get();
    }

    int IndexOf(const std::string &key) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (platform::equalsIgnoringCase(items_[i]->KeyOf(), key))
                return static_cast<int>(i);
        return npos;
    }

    // Frees and removes the entry; a position outside the list does nothing.
    void Delete(int index) {
        if (index >= 0 && index < Count())
            items_.erase(items_.begin() + index);
    }

    void Remove(const std::string &key) { Delete(IndexOf(key)); }

    void Clear() {
        while (!items_.empty())
            items_.pop_back();
    }

    int Count() const { return static_cast<int>(items_.size()); }
    Entry *Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<Entry>> items_;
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
