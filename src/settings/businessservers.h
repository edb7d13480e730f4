// businessservers.h: the business servers of the sub-applications as the
// network settings page edits them. Edits are pending changes until the
// page saves; applying one writes the host's entry in memory and the user
// copy of the sub-application's communication file (the installation copy
// is never written), or, for a read-only communication, the user settings.
//
// Row k of a sub-application is its k-th communication that has a server,
// in the order of its host record: the same row the page shows, in memory
// and in the file.
#pragma once

#include "settings/result.h"

#include "host/hostlib.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paramset::settings {

inline constexpr const char *kServerIpField = "SERVERIP";
inline constexpr const char *kPortField = "PORT";

struct TMyServerInfo {
    std::string address;
    int32_t port = 0;
    std::string action;
};

// One communication shown as a row.
struct TCommuniDisplay {
    std::vector<TMyServerInfo> servers;
    std::string caption;     // DESCRIBE
    std::string userAddress; // user setting "ip" of the communication's NAME
    std::string userPort;    // user setting "port"
    bool readOnly = false;
    int32_t serverCount = 0;
};

// A row as its fields show it: the address, the port text and the action
// the address field carries (the path a test asks for).
struct BusinessRowServer {
    std::string address;
    std::string port;
    std::string action;

    bool operator==(const BusinessRowServer &) const = default;
};

// A read-only row with more than one server offers them in a list; the
// user's pick is kept in the user settings.
bool showsServerList(const TCommuniDisplay &display);

// One pending change.
struct TNetModify {
    std::string code;  // sub-application
    int32_t row = 0;   // 1 to 4
    std::string kind;  // kPortField or kServerIpField
    std::string value; // trimmed
};

class BusinessServerModel {
public:
    // The rows of a sub-application's communications, all of them: a page
    // shows the first four.
    static std::vector<TCommuniDisplay> displays(const std::string &code);

    // The value as stored now: the row's first server; empty for a read-only
    // communication or a row that does not exist.
    static std::string StoredServerValue(const std::string &code, int32_t row,
                                         const std::string &kind);
    // Writes one change (see the file comment).
    static SaveResult ApplyNetModify(const std::string &code, const std::string &kind, int32_t row,
                                     const std::string &value);

    // A row's field was left with `text`: it becomes or changes a pending
    // change when it differs from what is stored. A pending change edited
    // back to the stored value stays, with that value.
    void fieldEdited(const std::string &code, int32_t row, const std::string &kind,
                     const std::string &text);
    // The pending change of a field, or nullptr.
    const TNetModify *find(const std::string &code, int32_t row, const std::string &kind) const;
    const std::vector<TNetModify> &NetModifies() const { return modifies_; }
    // What row `row` of `code` shows for `display`: its first server; for a
    // row with a server list, the user's own address and port where they
    // are set; then the row's pending changes.
    BusinessRowServer shownRow(const std::string &code, int32_t row,
                               const TCommuniDisplay &display) const;

    // Every pending change must be writable: a port a number from 0 to
    // 65535, texts without line breaks. The first bad one and its message.
    CheckResult<const TNetModify *> checkNetModifies() const;
    // Applies every pending change in order; the list stays, so a second
    // save writes the same values again. Stops at the first that fails.
    SaveResult applyAll() const;

private:
    std::vector<TNetModify> modifies_;
};

// A row's port text checked at save time; empty when it is a usable port.
std::string serverPortProblem(const std::string &text);

} // namespace paramset::settings
