#include "commconfig/proxystore.h"

#include "commconfig/markedcipher.h"
#include "commconfig/passwordcipher.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "platform/codec.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace paramset::commconfig {

const char *const kPasswordTooLongMessage = "代理服务器密码太长，请输入较短的密码！";

namespace {

std::string proxyFile(const std::string &file) {
    return file.empty() ? host::ProxyIniFile() : file;
}

// A value whose bytes are not code page 936 reads like a missing key: a read
// gives the defaults rather than fail.
std::string readString(const platform::IniFile &ini, const std::string &section,
                       const std::string &key) {
    try {
        return ini.readString(section, key, {});
    } catch (const platform::CodecError &) {
        return {};
    }
}

int32_t readInteger(const platform::IniFile &ini, const std::string &section,
                    const std::string &key, int32_t defaultValue) {
    try {
        return ini.readInteger(section, key, defaultValue);
    } catch (const platform::CodecError &) {
        return defaultValue;
    }
}

std::string decryptPassword(const std::string &hex) {
    const std::string key = platform::toCp936(ProxyPasswordKey());
    return platform::fromCp936(DecryptKeyed(hex, key));
}

// The password as the host stores it: code page 936 bytes under the keyed
// cipher. Anything that does not decode is no password.
std::string decodePassword(const std::string &hex) {
    try {
        return decryptPassword(hex);
    } catch (const std::exception &) {
        return {};
    }
}

std::string encodePassword(const std::string &password) {
    return EncryptKeyed(platform::toCp936(password), platform::toCp936(ProxyPasswordKey()));
}

// A file that holds a password in any section, in any form, is readable by
// its owner only, however the password got there; one without keeps its
// mode (a new one the usual mode, as the host's files always had). The keyed
// form of no password is no password; a form we cannot read may be one.
platform::FileAccess accessFor(const platform::IniFile &ini) {
    std::string noPassword;
    bool holdsPassword = false;
    ini.forEachStoredSectionName([&](std::string_view name) {
        if (holdsPassword)
            return;
        const std::optional<std::string> stored =
            ini.storedBytes(std::string(name), "ProxyPassword");
        if (!stored || stored->empty())
            return;
        if (noPassword.empty())
            noPassword = encodePassword({});
        holdsPassword = *stored != noPassword;
    });
    return holdsPassword ? platform::FileAccess::OwnerOnly : platform::FileAccess::Shared;
}

// "(*)" and the marked form of the password's code page 936 bytes; the
// caller has made sure that it fits.
std::string markPassword(const std::string &password) {
    if (password.empty())
        return {};
    return "(*)" + EncryptMarked(platform::toCp936(password));
}

// The keys of a record, in the order the host's files have always had them.
enum Field : unsigned {
    kEnable = 1,
    kMode = 2,
    kServer = 4,
    kPort = 8,
    kAuthor = 16,
    kUser = 32,
    kPassword = 64,
};
struct KeyOf {
    Field field;
    const char *key;
};
constexpr KeyOf kKeys[] = {{kEnable, "ProxyEnable"},    {kMode, "ProxyMode"},
                           {kServer, "ProxyServer"},    {kPort, "ProxyPort"},
                           {kAuthor, "ProxyAuthor"},    {kUser, "ProxyUser"},
                           {kPassword, "ProxyPassword"}};

// The fields of a section whose stored bytes a read could not make sense
// of: not code page 936, or a password that does not decrypt.
unsigned unreadableFields(const platform::IniFile &ini, const std::string &section) {
    unsigned fields = 0;
    for (const KeyOf &k : kKeys) {
        const std::optional<std::string> stored = ini.storedBytes(section, k.key);
        if (!stored || stored->empty())
            continue;
        try {
            if (k.field == kPassword)
                decryptPassword(platform::fromCp936(*stored));
            else
                platform::fromCp936(*stored);
        } catch (const std::exception &) {
            fields |= k.field;
        }
    }
    return fields;
}

TProxyInfor readRecord(const platform::IniFile &ini, const std::string &section) {
    TProxyInfor record = DefaultProxyInfor();
    // Only 1 enables; and a section without a port reads 80, not the
    // record's 8080: the host's files depend on both.
    record.enable = readInteger(ini, section, "ProxyEnable", 0) == 1;
    record.mode = static_cast<uint8_t>(readInteger(ini, section, "ProxyMode", 0));
    record.server = readString(ini, section, "ProxyServer");
    record.port = readInteger(ini, section, "ProxyPort", 80);
    record.author = readInteger(ini, section, "ProxyAuthor", 0) == 1;
    record.user = readString(ini, section, "ProxyUser");
    const std::string stored = readString(ini, section, "ProxyPassword");
    if (!stored.empty())
        record.password = decodePassword(stored);
    return record;
}

// The fields in which two records differ.
unsigned differingFields(const TProxyInfor &a, const TProxyInfor &b) {
    unsigned fields = 0;
    if (a.enable != b.enable)
        fields |= kEnable;
    if (a.mode != b.mode)
        fields |= kMode;
    if (a.server != b.server)
        fields |= kServer;
    if (a.port != b.port)
        fields |= kPort;
    if (a.author != b.author)
        fields |= kAuthor;
    if (a.user != b.user)
        fields |= kUser;
    if (a.password != b.password)
        fields |= kPassword;
    return fields;
}

// Writes the record's keys except those in `keep`, whose stored bytes stay.
void writeRecord(platform::IniFile &ini, const TProxyInfor &record, const std::string &section,
                 const std::string &passwordForm, unsigned keep) {
    auto write = [&](Field field, const char *key, const std::string &value) {
        if (!(keep & field))
            ini.writeString(section, key, value);
    };
    write(kEnable, "ProxyEnable", record.enable ? "1" : "0");
    write(kMode, "ProxyMode", std::to_string(record.mode));
    write(kServer, "ProxyServer", record.server);
    write(kPort, "ProxyPort", std::to_string(record.port));
    write(kAuthor, "ProxyAuthor", record.author ? "1" : "0");
    write(kUser, "ProxyUser", record.user);
    write(kPassword, "ProxyPassword", passwordForm);
}

// The fields of a whole-record write that keep their bytes: those stored
// unreadably for which the record holds just what the read made of them.
unsigned fieldsToKeep(const platform::IniFile &ini, const std::string &section,
                      const TProxyInfor &record) {
    return unreadableFields(ini, section) & ~differingFields(readRecord(ini, section), record);
}

void checkUserConfigPassword(const TProxyInfor &record) {
    if (!PasswordFitsUserConfig(record.password))
        throw std::invalid_argument(kPasswordTooLongMessage);
}

// UserConfig.ini [NetWork] with the record in memory, not yet saved.
void putUserConfigNetWork(platform::IniFile &ini, const TProxyInfor &record, unsigned keep) {
    writeRecord(ini, record, "NetWork", markPassword(record.password), keep);
}

// A whole-record write of a section, in memory.
void putProxyRecord(platform::IniFile &ini, const TProxyInfor &record, const std::string &section) {
    const unsigned keep = fieldsToKeep(ini, section, record);
    writeRecord(ini, record, section,
                keep & kPassword ? std::string() : encodePassword(record.password), keep);
}

// A whole-record write of UserConfig.ini [NetWork], in memory; `source` is
// proxy.ini as the write finds it, needed only with `loadedFrom`.
void putUserConfigRecord(platform::IniFile &user, const TProxyInfor &record,
                         const platform::IniFile *source, const std::string &loadedFrom) {
    unsigned keep = 0;
    if (!loadedFrom.empty() && source && !source->readError())
        keep = fieldsToKeep(*source, loadedFrom, record);
    // The marked password is never read back here; only the text fields can
    // be told unreadable.
    putUserConfigNetWork(user, record, keep | (fieldsToKeep(user, "NetWork", record) & ~kPassword));
}

// The files of one step, each read once and changed in memory; a file named
// again is the same copy, so it gets every change in order.
class StepFiles {
public:
    platform::IniFile &open(const std::string &path) {
        for (const auto &file : files_)
            if (file->path() == path)
                return *file;
        auto file = std::make_unique<platform::IniFile>(path);
        file->throwIfUnreadable();
        return *files_.emplace_back(std::move(file));
    }
    const std::vector<std::unique_ptr<platform::IniFile>> &files() const { return files_; }

private:
    std::vector<std::unique_ptr<platform::IniFile>> files_;
};

// Runs one part of a save; its failure names the file that part is for.
template <typename Part> void forFile(const std::string &file, Part &&part) {
    try {
        part();
    } catch (const ProxyFileError &) {
        throw;
    } catch (const std::exception &e) {
        throw ProxyFileError(file, e.what());
    }
}

unsigned changedFields(const TProxyChange &c) {
    return (c.enable ? kEnable : 0u) | (c.mode ? kMode : 0u) | (c.server ? kServer : 0u) |
           (c.port ? kPort : 0u) | (c.author ? kAuthor : 0u) | (c.user ? kUser : 0u) |
           (c.password ? kPassword : 0u);
}

void apply(const TProxyChange &c, TProxyInfor &r) {
    if (c.enable)
        r.enable = *c.enable;
    if (c.mode)
        r.mode = *c.mode;
    if (c.server)
        r.server = *c.server;
    if (c.port)
        r.port = *c.port;
    if (c.author)
        r.author = *c.author;
    if (c.user)
        r.user = *c.user;
    if (c.password)
        r.password = *c.password;
}

// The process's share of the store's lock: one file lock while any thread
// of the process holds a ProxyStoreLock, nesting counted on the holder.
struct ProcessLock {
    std::recursive_mutex mutex;
    int depth = 0;
    std::unique_ptr<platform::FileLock> file;
};

ProcessLock &processLock() {
    static ProcessLock lock;
    return lock;
}

// A read after a writer was killed within a two-file step sees the step
// ended, not half of it; a read never fails for it.
void finishInterruptedStep() {
    if (!platform::pathExists(ProxyStoreJournalFile()))
        return;
    try {
        ProxyStoreLock lock;
    } catch (const std::exception &) {
    }
}

} // namespace

TProxyInfor DefaultProxyInfor() { return TProxyInfor{}; }

std::string ProxyPasswordKey() {
    return host::GetSysConfigParam("SysCofig", "ProxyPasswordKey", "k7#Rm2%pQz!9vT&e");
}

bool PasswordFitsUserConfig(const std::string &password) {
    return FitsMarkedForm(platform::toCp936(password));
}

std::string ProxyStoreLockFile() { return host::ProxyIniFile() + ".lock"; }

std::string ProxyStoreJournalFile() { return host::ProxyIniFile() + ".journal"; }

ProxyStoreLock::ProxyStoreLock() {
    ProcessLock &lock = processLock();
    lock.mutex.lock();
    if (lock.depth == 0) {
        try {
            lock.file = std::make_unique<platform::FileLock>(ProxyStoreLockFile());
            // A writer killed within a two-file step left it for us to end
            // before anyone reads or writes those files again.
            platform::finishWritesTogether(ProxyStoreJournalFile());
        } catch (...) {
            lock.file.reset();
            lock.mutex.unlock();
            throw;
        }
    }
    ++lock.depth;
}

ProxyStoreLock::~ProxyStoreLock() {
    ProcessLock &lock = processLock();
    if (--lock.depth == 0)
        lock.file.reset();
    lock.mutex.unlock();
}

TProxyInfor ReadProxyInfor(const std::string &section, const std::string &file) {
    finishInterruptedStep();
    const std::string path = proxyFile(file);
    if (!platform::fileExists(path))
        return DefaultProxyInfor();
    const platform::IniFile ini(path);
    if (ini.readError())
        return DefaultProxyInfor();
    return readRecord(ini, section);
}

void WriteProxyInfor(const TProxyInfor &record, const std::string &section,
                     const std::string &file) {
    ProxyStoreLock lock;
    platform::IniFile ini(proxyFile(file));
    ini.throwIfUnreadable();
    putProxyRecord(ini, record, section);
    ini.save(accessFor(ini));
}

void WriteUserConfigNetWork(const TProxyInfor &record, const std::string &loadedFrom) {
    checkUserConfigPassword(record);
    ProxyStoreLock lock;
    std::optional<platform::IniFile> source;
    if (!loadedFrom.empty())
        source.emplace(host::ProxyIniFile());
    platform::IniFile ini(host::UserConfigFile());
    ini.throwIfUnreadable();
    putUserConfigRecord(ini, record, source ? &*source : nullptr, loadedFrom);
    ini.save(accessFor(ini));
}

void SaveProxyFiles(const TProxySave &save) {
    const std::string proxyIni = host::ProxyIniFile();
    std::optional<ProxyStoreLock> lock;
    forFile(proxyIni, [&] { lock.emplace(); });
    StepFiles step;
    // In the order of the single writes, each seeing what the ones before
    // it wrote, so that a failure names the file the first failing write
    // would have named.
    const platform::IniFile *proxy = nullptr;
    forFile(proxyIni, [&] {
        platform::IniFile &ini = step.open(proxyIni);
        // The host's write of the use type cannot join the step: the same
        // key is written here.
        ini.writeInteger("system", "ProxyUseType", save.useType);
        putProxyRecord(ini, save.portal, "PortalNetWork");
        putProxyRecord(ini, save.business, "NetWork");
        proxy = &ini;
    });
    const std::string userConfig = host::UserConfigFile();
    forFile(userConfig, [&] {
        checkUserConfigPassword(save.entered);
        putUserConfigRecord(step.open(userConfig), save.entered, proxy, save.loadedFrom);
    });
    for (const std::string &file : save.alsoFiles)
        forFile(file, [&] {
            platform::IniFile &ini = step.open(file);
            putProxyRecord(ini, save.portal, "PortalNetWork");
            putProxyRecord(ini, save.business, "NetWork");
        });
    std::vector<platform::FileWrite> writes;
    for (const auto &ini : step.files())
        forFile(ini->path(), [&] { writes.push_back(ini->toWrite(accessFor(*ini))); });
    try {
        platform::writeFilesTogether(writes, ProxyStoreJournalFile());
    } catch (const platform::WriteTogetherError &e) {
        throw ProxyFileError(e.path(), e.what());
    }
}

TProxyChange ProxyChangeBetween(const TProxyInfor &loaded, const TProxyInfor &edited) {
    TProxyChange c;
    const unsigned fields = differingFields(loaded, edited);
    if (fields & kEnable)
        c.enable = edited.enable;
    if (fields & kMode)
        c.mode = edited.mode;
    if (fields & kServer)
        c.server = edited.server;
    if (fields & kPort)
        c.port = edited.port;
    if (fields & kAuthor)
        c.author = edited.author;
    if (fields & kUser)
        c.user = edited.user;
    if (fields & kPassword)
        c.password = edited.password;
    return c;
}

TProxyInfor ChangeProxyInfor(const TProxyChange &change, const std::string &section,
                             const std::string &file, bool alsoUserConfig) {
    ProxyStoreLock lock;
    platform::IniFile ini(proxyFile(file));
    ini.throwIfUnreadable();
    // No file reads as the default record, so that is what a change starts from.
    TProxyInfor record = ini.existed() ? readRecord(ini, section) : DefaultProxyInfor();
    apply(change, record);
    // What could not be read and is not changed stays as it is, in both files.
    const unsigned keep = unreadableFields(ini, section) & ~changedFields(change);
    writeRecord(ini, record, section,
                keep & kPassword ? std::string() : encodePassword(record.password), keep);
    std::unique_ptr<platform::IniFile> user;
    if (alsoUserConfig) {
        if (!(keep & kPassword))
            checkUserConfigPassword(record);
        user = std::make_unique<platform::IniFile>(host::UserConfigFile());
        user->throwIfUnreadable();
        putUserConfigNetWork(
            *user, record,
            keep | (fieldsToKeep(*user, "NetWork", record) & ~kPassword & ~changedFields(change)));
    }
    if (user)
        platform::writeFilesTogether({ini.toWrite(accessFor(ini)), user->toWrite(accessFor(*user))},
                                     ProxyStoreJournalFile());
    else
        ini.save(accessFor(ini));
    return record;
}

int32_t ReadProxyUseType(const std::string &section, const std::string &file) {
    finishInterruptedStep();
    return host::ReadIniValueInt(proxyFile(file), section, "ProxyUseType", 0);
}

void WriteProxyUseType(int32_t value, const std::string &section, const std::string &file) {
    ProxyStoreLock lock;
    const std::string path = proxyFile(file);
    if (auto why = platform::unwritableSectionName(section))
        throw std::invalid_argument(*why);
    // What the host's write would refuse to replace is refused here with the
    // reason, before the folder chain is made.
    platform::refuseUnlessSettingsFile(path);
    if (!platform::fileExists(path) && !platform::folderOf(path).empty())
        platform::createFolderChain(platform::folderOf(path));
    // The host says why in errno, as a C library does; EIO when it does not.
    errno = 0;
    if (!host::WriteIniValueInt(path, section, "ProxyUseType", value))
        throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                "cannot write " + path);
}

} // namespace paramset::commconfig
