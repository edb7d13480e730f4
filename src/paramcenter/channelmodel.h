// channelmodel.h: the channels and menus that the parameter centre shows.
//
// Every list owns its entries and files them under a key that is unique
// ignoring letter case: all insertions go through FindOrAdd.
#pragma once

#include "platform/asciitext.h"
#include "platform/slotindex.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paramset::paramcenter {

// An ordered list of owned entries, each filed under the key it was made with.
// A long list keeps an index on its keys for constant-time lookups (the
// shared channel of a large installation holds thousands of menus); a short
// one is scanned, since most lists hold a handful of sub-menus and an index
// would cost more than it saves.
template <class Entry> class TKeyedList {
public:
    static constexpr int npos = -1;

    TKeyedList() = default;
    TKeyedList(TKeyedList &&) noexcept = default;
    TKeyedList &operator=(TKeyedList &&) noexcept = default;

    // The first entry whose key equals `key` ignoring letter case; otherwise a
    // new entry with that key, appended.
    Entry *FindOrAdd(const std::string &key) {
        if (const int found = IndexOf(key); found != npos)
            return items_[static_cast<size_t>(found)].get();
        items_.push_back(std::make_unique<Entry>(key));
        if (index_)
            file(items_.size() - 1);
        else if (items_.size() > kScannedUpTo)
            reindex();
        return items_.back().get();
    }

    int IndexOf(std::string_view key) const {
        if (index_) {
            const uint32_t filed = index_->find(platform::foldedHash(key), [&](uint32_t candidate) {
                return platform::equalsIgnoringCase(items_[candidate - 1]->KeyOf(), key);
            });
            return static_cast<int>(filed) - 1;
        }
        for (size_t i = 0; i < items_.size(); ++i)
            if (platform::equalsIgnoringCase(items_[i]->KeyOf(), key))
                return static_cast<int>(i);
        return npos;
    }

    // Frees and removes the entry; a position outside the list does nothing.
    void Delete(int index) {
        if (index < 0 || index >= Count())
            return;
        items_.erase(items_.begin() + index);
        reindex();
    }

    void Remove(std::string_view key) { Delete(IndexOf(key)); }

    // Frees and removes every entry the predicate accepts, keeping the order
    // of the rest; one pass however many go.
    template <class Predicate> void RemoveIf(Predicate rejects) {
        const auto first =
            std::remove_if(items_.begin(), items_.end(),
                           [&](const std::unique_ptr<Entry> &e) { return rejects(*e); });
        if (first == items_.end())
            return;
        items_.erase(first, items_.end());
        reindex();
    }

    // The last entry is freed first.
    void Clear() {
        index_.reset();
        while (!items_.empty())
            items_.pop_back();
    }

    int Count() const { return static_cast<int>(items_.size()); }
    Entry *Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static constexpr size_t kScannedUpTo = 16;

    // Positions + 1 (0 is a free slot) filed under the folded hash of their
    // entries' keys, in one block: a lookup reads only the entries whose keys
    // hash alike, a new key none at all, and no entry costs a block of its own.
    using Index = platform::SlotIndex<uint32_t>;

    void file(size_t position) {
        index_->add(platform::foldedHash(items_[position]->KeyOf()),
                    static_cast<uint32_t>(position + 1));
    }

    // Positions change when entries go: the index is made again, or dropped
    // when the list has become short.
    void reindex() {
        if (items_.size() <= kScannedUpTo) {
            index_.reset();
            return;
        }
        index_ = std::make_unique<Index>();
        index_->reset(items_.size());
        for (size_t i = 0; i < items_.size(); ++i)
            file(i);
    }

    std::vector<std::unique_ptr<Entry>> items_;
    std::unique_ptr<Index> index_;
};

// The application whose channel file described entries: its code, the
// folder that the document's icon values are relative to, and those values
// as the document names them, one after another in one block. One per file
// loaded, shared by every entry the file describes: a large installation has
// hundreds of thousands of icons, and a block of their own would scatter
// them over the heap.
class TChannelSource {
public:
    // Where a kept value lies in the block.
    struct Span {
        uint32_t at = 0;
        uint32_t length = 0;
    };

    TChannelSource(std::string appCode, std::string folder)
        : AppCode(std::move(appCode)), Folder(std::move(folder)) {}

    // Appends the value to the block; what was kept before stays where it is.
    Span Keep(std::string_view value) {
        if (value.size() > UINT32_MAX - values_.size())
            throw std::length_error("the icon values of one file are too long");
        const Span span{static_cast<uint32_t>(values_.size()), static_cast<uint32_t>(value.size())};
        values_.append(value);
        return span;
    }
    // Gives back the room the block grew by but did not use, once the file's
    // values are all kept.
    void FitValues() { values_.shrink_to_fit(); }

    std::string_view Value(Span span) const {
        return std::string_view(values_).substr(span.at, span.length);
    }

    const std::string AppCode;
    const std::string Folder;

private:
    std::string values_;
};

// An entry's icons: the values its document names, kept by the application
// that described the entry last. The full paths are that application's
// folder followed by the values, made when asked for, since each full path
// would repeat the folder.
class TEntryIcons {
public:
    void Assign(std::shared_ptr<const TChannelSource> source, TChannelSource::Span focus,
                TChannelSource::Span normal) {
        source_ = std::move(source);
        focus_ = focus;
        normal_ = normal;
    }

    // Empty before the entry is described.
    std::string Focus() const { return fullPath(focus_); }
    std::string Normal() const { return fullPath(normal_); }
    const std::string &AppCode() const { return source_ ? source_->AppCode : empty(); }

private:
    static const std::string &empty() {
        static const std::string none;
        return none;
    }
    std::string fullPath(TChannelSource::Span value) const {
        if (!source_)
            return {};
        std::string path = source_->Folder;
        path.append(source_->Value(value));
        return path;
    }

    std::shared_ptr<const TChannelSource> source_;
    TChannelSource::Span focus_, normal_;
};

// A menu entry: top-level under a channel, or a sub-menu of a top-level one.
class TChannelMenu {
public:
    explicit TChannelMenu(std::string key) : Key(std::move(key)) {}
    TChannelMenu(const TChannelMenu &) = delete;
    TChannelMenu &operator=(const TChannelMenu &) = delete;

    const std::string &KeyOf() const { return Key; }

    // The code of the application that described the entry last, and the
    // full paths of its icons; all empty for a top-level menu that was only
    // named as a parent.
    const std::string &AppCode() const { return Icons.AppCode(); }
    std::string IconFocus() const { return Icons.Focus(); }
    std::string IconNormal() const { return Icons.Normal(); }

    // A top-level menu is filed under the parent code that named it, a
    // sub-menu under its own code.
    const std::string Key;
    std::string Code; // function code, optionally followed by "^" and a suffix
    std::string DisplayName;
    TEntryIcons Icons;
    TKeyedList<TChannelMenu> SubMenus;
};

using TChannelMenuList = TKeyedList<TChannelMenu>;

class TConfigChannel {
public:
    explicit TConfigChannel(std::string id) : ID(std::move(id)) {}
    TConfigChannel(const TConfigChannel &) = delete;
    TConfigChannel &operator=(const TConfigChannel &) = delete;

    const std::string &KeyOf() const { return ID; }

    // Empty for a channel that only menus named.
    std::string IconFocus() const { return Icons.Focus(); }
    std::string IconNormal() const { return Icons.Normal(); }

    const std::string ID;
    std::string DisplayName;
    TEntryIcons Icons;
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
