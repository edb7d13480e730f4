// proxystore.h: the proxy record in proxy.ini, in the host-named user
// configuration files and in UserConfig.ini [NetWork].
//
// An empty file name means proxy.ini on the system drive. Reads never fail:
// a missing or unreadable file gives the default record, a value that cannot
// be read gives that key's default. Writes raise (std::system_error,
// platform::CodecError, std::invalid_argument) before anything is written: a
// file that exists but cannot be read is never replaced. A stored value that
// cannot be read (bytes that are not code page 936, a password under another
// key) keeps its bytes unless the write is asked to change that field.
#pragma once

#include "commconfig/proxyinfor.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace paramset::commconfig {

TProxyInfor ReadProxyInfor(const std::string &section, const std::string &file = {});
// The whole record: a field that holds what a read made of unreadable stored
// bytes (an empty text, an empty password) keeps those bytes.
void WriteProxyInfor(const TProxyInfor &record, const std::string &section,
                     const std::string &file = {});

// The [NetWork] section of UserConfig.ini, with the password in the marked
// form that the host reads. Throws std::invalid_argument with
// kPasswordTooLongMessage when the password does not fit that form.
// `loadedFrom` names the proxy.ini section the record was read from: a field
// that could not be read there and that the record holds just as the read
// made it keeps its bytes here too (after the password key changed, a save
// that leaves the password alone keeps the one the host can still read).
void WriteUserConfigNetWork(const TProxyInfor &record, const std::string &loadedFrom = {});

int32_t ReadProxyUseType(const std::string &section, const std::string &file = {});
void WriteProxyUseType(int32_t value, const std::string &section, const std::string &file = {});

// The key of the keyed password form: an installation setting.
std::string ProxyPasswordKey();

// The marked form of UserConfig.ini holds at most 255 characters, which a
// password of more than MaxMarkedPlainBytes() code page 936 bytes exceeds;
// a cut form is one the host cannot read. The network page checks this
// before it saves; WriteUserConfigNetWork refuses such a password.
bool PasswordFitsUserConfig(const std::string &password);
extern const char *const kPasswordTooLongMessage;

// The fields one write sets; a field left empty keeps what is stored.
struct TProxyChange {
    std::optional<bool> enable;
    std::optional<uint8_t> mode;
    std::optional<std::string> server;
    std::optional<int32_t> port;
    std::optional<bool> author;
    std::optional<std::string> user;
    std::optional<std::string> password;
};

// The fields in which `edited` differs from `loaded`.
TProxyChange ProxyChangeBetween(const TProxyInfor &loaded, const TProxyInfor &edited);

// Reads the section's record, applies the change and writes the record back,
// all under the store's lock. With alsoUserConfig, UserConfig.ini [NetWork]
// gets the same record in the same locked step (a field that could not be
// read in the section and is not changed keeps its bytes there too). Returns
// the record as written. A refused password or section name, or any failure to
// write (a full disk, a folder we may not write), leaves both files
// untouched: both new files are written and synced before either replaces
// its old one.
TProxyInfor ChangeProxyInfor(const TProxyChange &change, const std::string &section,
                             const std::string &file = {}, bool alsoUserConfig = false);

// One save of the network settings: the use type and both records in
// proxy.ini, the entered record in UserConfig.ini [NetWork], and both records
// in each of `alsoFiles` (host-named user configuration files).
struct TProxySave {
    int32_t useType = 0;    // "ProxyUseType" of [system]
    TProxyInfor portal;     // [PortalNetWork]
    TProxyInfor business;   // [NetWork]
    TProxyInfor entered;    // UserConfig.ini [NetWork]
    std::string loadedFrom; // as for WriteUserConfigNetWork
    std::vector<std::string> alsoFiles;
};

// What SaveProxyFiles throws: the file that could not be read, take its
// values or be written, and why (what()).
class ProxyFileError : public std::runtime_error {
public:
    ProxyFileError(std::string file, const std::string &why)
        : std::runtime_error(why), file_(std::move(file)) {}
    const std::string &file() const { return file_; }

private:
    std::string file_;
};

// Writes every file of the save as one step under the store's lock, each as
// the single writes above would leave it (the same records, kept bytes,
// password forms and modes; the use type in the key the host's write uses).
// Every new file is written and synced before any replaces its old one: a
// failure of any leaves them all as they were. A file named twice gets both
// changes in one copy.
void SaveProxyFiles(const TProxySave &save);

// Serialises the proxy store across processes: while one lives, no other
// process writes proxy.ini, the host-named proxy files or UserConfig.ini
// [NetWork] through this store. Hold one around a read-modify-write that
// spans several calls (a window's save of several records); every write of
// the store takes it as well, and nesting on one thread is free. Other
// threads of the process wait, like other processes. Throws
// std::system_error when the lock file cannot be opened.
class ProxyStoreLock {
public:
    ProxyStoreLock();
    ~ProxyStoreLock();
    ProxyStoreLock(const ProxyStoreLock &) = delete;
    ProxyStoreLock &operator=(const ProxyStoreLock &) = delete;
};

// The lock file: "proxy.ini.lock" beside proxy.ini.
std::string ProxyStoreLockFile();
// The journal of a step of several files (ChangeProxyInfor's two,
// SaveProxyFiles' all) that a killed writer left: "proxy.ini.journal" beside
// proxy.ini. The next ProxyStoreLock, or read, ends that step.
std::string ProxyStoreJournalFile();

} // namespace paramset::commconfig
