// commconfigmgr.h: the communications of one communication file.
#pragma once

#include "communiconfig.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paramset::commconfig {

class TCommuniConfigMgr {
public:
    // A manager that does not own its entries leaves freeing them to whoever
    // took them (the host, once they are handed over).
    explicit TCommuniConfigMgr(bool ownsEntries);
    ~TCommuniConfigMgr();
    TCommuniConfigMgr(const TCommuniConfigMgr &) = delete;
    TCommuniConfigMgr &operator=(const TCommuniConfigMgr &) = delete;

    // Appends the communications of the file; earlier entries stay. On false,
    // message says why, and the communications read before the failure stay.
    // nameFilter, when not empty, keeps only communications of that name
    // (ASCII letter case ignored).
    bool Load(const std::string &path, std::string &message, const std::string &nameFilter = "");
    // The same over bytes already read; path only names the file in messages.
    bool LoadFromMemory(std::string_view bytes, const std::string &path, std::string &message,
                        const std::string &nameFilter = "");
    // After a failed load: what exactly was wrong, for the log ("line 12:
    // PORT is not a whole number"); the message above stays the user's text.
    const std::string &FailureReason() const { return failureReason_; }

    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // nullptr outside 0 .. Count()-1.
    TCommuniConfigImpl *Items(int32_t index) const;
    // Names need not be unique: the first of a name, or -1.
    int32_t IndexOf(const std::string &name) const;
    // The manager takes the entry as its own only when it owns its entries.
    void Add(const std::string &name, TCommuniConfigImpl *entry);
    void Clear();

private:
    bool ownsEntries_;
    std::string failureReason_;
    std::vector<std::pair<std::string, TCommuniConfigImpl *>> entries_;
};

} // namespace paramset::commconfig
