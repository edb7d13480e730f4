#include "files.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace paramset::platform {

namespace {

// Reads errno at the moment of the call, so a caller that cleans up first must put the original
// value back.
[[noreturn]] void throwErrno(const std::string &what) {
    throw std::system_error(errno, std::generic_category(), what);
}

class FileRefusalCategory final : public std::error_category {
public:
    const char *name() const noexcept override { return "settings file"; }
    std::string message(int value) const override {
        switch (static_cast<FileRefusal>(value)) {
        case FileRefusal::CharacterDevice: return "Not a regular file (a character device)";
        case FileRefusal::BlockDevice: return "Not a regular file (a block device)";
        case FileRefusal::Fifo: return "Not a regular file (a FIFO)";
        case FileRefusal::Socket: return "Not a regular file (a socket)";
        case FileRefusal::ForeignLink: return "Link owned by another user";
        }
        return "Refused file";
    }
};

} // namespace

std::error_code settingsFileRefusal(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return std::error_code(EISDIR, std::generic_category());
    if (S_ISCHR(mode))
        return FileRefusal::CharacterDevice;
    if (S_ISBLK(mode))
        return FileRefusal::BlockDevice;
    if (S_ISFIFO(mode))
        return FileRefusal::Fifo;
    if (S_ISSOCK(mode))
        return FileRefusal::Socket;
    return std::error_code(ELOOP, std::generic_category()); // a link put there meanwhile
}

namespace {

bool ownedByUsOrRoot(const struct stat &st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// A write past the process's file size limit raises SIGXFSZ, which ends the
// process. Held blocked for the write, the signal only stays pending and the
// write fails with EFBIG; the pending signal the write raised is then taken
// back, so that nothing ends the process afterwards.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld() {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        ::pthread_sigmask(SIG_BLOCK, &signal_, &old_);
        sigset_t pending;
        wasPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
    }
    ~FileSizeSignalHeld() {
        const int saved = errno;
        sigset_t pending;
        if (!wasPending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
            const timespec now{};
            ::sigtimedwait(&signal_, nullptr, &now);
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        errno = saved;
    }
    FileSizeSignalHeld(const FileSizeSignalHeld &) = delete;
    FileSizeSignalHeld &operator=(const FileSizeSignalHeld &) = delete;

private:
    sigset_t signal_{}, old_{};
    bool wasPending_ = false;
};

constexpr std::string_view kTemporaryMark = ".tmp";

// "<name>.tmp<pid>-<n>": the pid tells a later writer whether its owner lives.
std::string temporaryNameBeside(const std::string &path) {
    // One generator per thread needs no lock. A name that is already taken makes the O_EXCL open
    // fail rather than overwrite another writer's copy.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return path + std::string(kTemporaryMark) + std::to_string(getpid()) + "-" +
           std::to_string(rng() % 1000000000);
}

std::string baseNameOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder to open for a sync: "." for a bare name, "/" for the root.
std::string folderToSync(const std::string &folder) {
    // "a/b/" becomes "a/b", while "/" has length 1 and stays as it is.
    if (folder.empty())
        return ".";
    if (folder.size() > 1 && folder.back() == '/')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

// Makes the folder's entries (a rename, a new sub-folder) durable.
void syncFolder(const std::string &folder, const std::string &forWhat) {
    int dfd = ::open(folderToSync(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        throwErrno("cannot sync the folder of " + forWhat);
    if (::fsync(dfd) != 0) {
        // close may change errno, and the failure to report is that of fsync.
        int saved = errno;
        ::close(dfd);
        errno = saved;
        throwErrno("cannot sync the folder of " + forWhat);
    }
    ::close(dfd);
}

bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The pid in a temporary file name that writeFileAtomically made for the
// file `fileName`; nothing when `candidate` is no such name.
std::optional<pid_t> writerOfTemporary(std::string_view fileName, std::string_view candidate) {
    if (!candidate.starts_with(fileName) ||
        !candidate.substr(fileName.size()).starts_with(kTemporaryMark))
        return std::nullopt;
    std::string_view rest = candidate.substr(fileName.size() + kTemporaryMark.size());
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !isDigits(rest.substr(0, dash)) ||
        !isDigits(rest.substr(dash + 1)) || dash > 9)
        return std::nullopt;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    if (pid <= 0)
        return std::nullopt;
    return pid;
}

// Best effort: a failed unlink is ignored, since a leftover does not hinder the new write, which
// uses its own name.
void removeDeadWritersLeftovers(const std::string &target) {
    const std::string folder = folderOf(target);
    const std::string name = baseNameOf(target);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folderToSync(folder).c_str()), ::closedir);
    if (!dir)
        return; // the write itself reports a folder it cannot use
    while (const dirent *entry = ::readdir(dir.get())) {
        if (isDeadWritersLeftover(name, entry->d_name))
            ::unlink((folder + entry->d_name).c_str());
    }
}

} // namespace

namespace {

// Reads what the descriptor holds to its end, and closes it.
std::optional<std::string> readOpened(int fd, std::error_code *error) {
    auto failed = [&](int code) -> std::optional<std::string> {
        ::close(fd);
        if (error)
            *error = std::error_code(code, std::generic_category());
        return std::nullopt;
    };
    // Read straight into a string of the file's size: a large file costs its
    // size once, not a growing buffer's copies. One byte more shows the end
    // without another allocation; a file that grows meanwhile is read on.
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    std::string data(sized ? static_cast<size_t>(st.st_size) + 1 : size_t{65536}, '\0');
    size_t used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(2 * data.size());
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    if (error)
        error->clear();
    return data;
}

std::optional<std::string> notRead(std::error_code why, std::error_code *error) {
    if (error)
        *error = why;
    return std::nullopt;
}

// The new bytes of one file, written and synced beside it; nothing of the
// file itself has changed yet.
struct Replacement {
    std::string path;      // as the caller named it
    std::string target;    // where its links end
    std::string temporary; // beside the target
};

Replacement writeReplacement(const std::string &path, std::string_view data, FileAccess access) {
    Replacement r{path, resolveLinks(path), {}};
    struct stat old {};
    const bool replacing = ::lstat(r.target.c_str(), &old) == 0;
    if (replacing) {
        if (const std::error_code refused = settingsFileRefusal(old.st_mode))
            throw std::system_error(refused, "cannot write " + path);
    }
    const std::string folder = folderOf(r.target);
    if (!folder.empty())
        createFolderChain(folder);
    removeDeadWritersLeftovers(r.target);

    r.temporary = temporaryNameBeside(r.target);
    const mode_t newMode = access == FileAccess::OwnerOnly ? 0600 : 0644;
    // Private until the mode it should have is set: a secret is never readable
    // by more than the file it replaces allowed.
    int fd = ::open(r.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    replacing ? 0600 : newMode);
    if (fd < 0)
        throwErrno("cannot write " + path);
    try {
        if (replacing) {
            // Another user's file stays theirs where we may; otherwise it
            // becomes ours, as any rewrite by its editor would make it.
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
                ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
                throwErrno("cannot write " + path);
            const mode_t kept =
                access == FileAccess::OwnerOnly ? old.st_mode & 0700 : old.st_mode & 07777;
            if (::fchmod(fd, kept) != 0)
                throwErrno("cannot write " + path);
        }
        if (!writeAllBytes(fd, data))
            throwErrno("cannot write " + path);
        if (::fsync(fd) != 0)
            throwErrno("cannot flush " + path);
    } catch (...) {
        ::close(fd);
        ::unlink(r.temporary.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(r.temporary.c_str());
        errno = saved;
        throwErrno("cannot write " + path);
    }
    return r;
}

// Puts the new bytes in the file's place and makes that durable.
void install(const Replacement &r) {
    if (::rename(r.temporary.c_str(), r.target.c_str()) != 0) {
        int saved = errno;
        ::unlink(r.temporary.c_str());
        errno = saved;
        throwErrno("cannot replace " + r.path);
    }
    syncFolder(folderOf(r.target), r.path);
}

// The journal of a step: the temporary file and the target of each file,
// every name ended by a NUL byte (a path may hold any other byte).
std::string journalText(const std::vector<Replacement> &files) {
    std::string text;
    for (const Replacement &r : files) {
        text.append(r.temporary).push_back('\0');
        text.append(r.target).push_back('\0');
    }
    return text;
}

} // namespace

std::optional<std::string> readFile(const std::string &path, std::error_code *error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return notRead(std::error_code(errno, std::generic_category()), error);
    return readOpened(fd, error);
}

std::optional<std::string> readSettingsFile(const std::string &path, std::error_code *error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (const std::error_code refused = settingsFileRefusal(st.st_mode))
            return notRead(refused, error);
    }
    // Without waiting, should a FIFO have taken the file's place since.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return notRead(std::error_code(errno, std::generic_category()), error);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRead(settingsFileRefusal(st.st_mode), error);
    }
    return readOpened(fd, error);
}

const std::error_category &fileRefusalCategory() {
    static const FileRefusalCategory category;
    return category;
}

std::error_code make_error_code(FileRefusal refusal) {
    return {static_cast<int>(refusal), fileRefusalCategory()};
}

bool isMissingFileError(const std::error_code &error) {
    return error == std::errc::no_such_file_or_directory;
}

bool isDeadWritersLeftover(std::string_view fileName, std::string_view candidate) {
    const std::optional<pid_t> pid = writerOfTemporary(fileName, candidate);
    return pid && ::kill(*pid, 0) != 0 && errno == ESRCH;
}

std::string resolveLinks(const std::string &path) {
    std::string current = path;
    // As many links as the system itself follows before it calls it a loop.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // Another user's link may point at any file we can write: the rule the
        // kernel applies in sticky folders, here in every folder.
        if (!ownedByUsOrRoot(st))
            throw std::system_error(FileRefusal::ForeignLink, "cannot follow the link " + current);
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            throwErrno("cannot read the link " + path);
        target.resize(static_cast<size_t>(n));
        current = (target.starts_with('/') ? std::string() : folderOf(current)) + target;
    }
    errno = ELOOP;
    throwErrno("cannot follow the links of " + path);
}

void refuseUnlessSettingsFile(const std::string &path) {
    struct stat st {};
    if (::lstat(resolveLinks(path).c_str(), &st) != 0)
        return;
    if (const std::error_code refused = settingsFileRefusal(st.st_mode))
        throw std::system_error(refused, "cannot write " + path);
}

void writeFileAtomically(const std::string &path, std::string_view data, FileAccess access) {
    install(writeReplacement(path, data, access));
}

namespace {

// Runs one part of a step; its failure names the file that part writes.
template <typename Part> void writingFile(const std::string &path, Part &&part) {
    try {
        part();
    } catch (const WriteTogetherError &) {
        throw;
    } catch (const std::system_error &e) {
        throw WriteTogetherError(e, path);
    }
}

} // namespace

void writeFilesTogether(const std::vector<FileWrite> &files, const std::string &journal) {
    std::vector<Replacement> ready;
    try {
        for (const FileWrite &f : files)
            writingFile(f.path,
                        [&] { ready.push_back(writeReplacement(f.path, f.data, f.access)); });
        // The journal is the step's point of no return: before it, nothing
        // has changed; after it, a later writer completes what a killed one
        // began.
        if (ready.size() > 1)
            writingFile(journal, [&] { writeFileAtomically(journal, journalText(ready)); });
    } catch (...) {
        for (const Replacement &r : ready)
            ::unlink(r.temporary.c_str());
        throw;
    }
    // A failure from here on leaves the journal, so the step is completed
    // later rather than left half done.
    for (const Replacement &r : ready)
        writingFile(r.path, [&] { install(r); });
    if (ready.size() > 1) {
        writingFile(journal, [&] {
            const std::string file = resolveLinks(journal);
            if (::unlink(file.c_str()) != 0)
                throwErrno("cannot remove the journal " + journal);
            syncFolder(folderOf(file), journal);
        });
    }
}

void finishWritesTogether(const std::string &journal) {
    const std::string file = resolveLinks(journal);
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !ownedByUsOrRoot(st))
        return;
    std::error_code error;
    const std::optional<std::string> text = readSettingsFile(file, &error);
    if (!text)
        throw std::system_error(error, "cannot read the journal " + journal);
    std::vector<std::string> names;
    for (size_t at = 0; at < text->size();) {
        const size_t end = text->find('\0', at);
        if (end == std::string::npos)
            break;
        names.push_back(text->substr(at, end - at));
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < names.size(); i += 2) {
        const std::string &temporary = names[i], &target = names[i + 1];
        // Only what our own writer would have named: a temporary file beside
        // its target, of the journal's owner.
        struct stat tmp {};
        if (folderOf(temporary) != folderOf(target) ||
            !writerOfTemporary(baseNameOf(target), baseNameOf(temporary)) ||
            ::lstat(temporary.c_str(), &tmp) != 0 || !S_ISREG(tmp.st_mode) ||
            tmp.st_uid != st.st_uid)
            continue; // already in place
        install({target, target, temporary});
    }
    if (::unlink(file.c_str()) != 0)
        throwErrno("cannot remove the journal " + journal);
    syncFolder(folderOf(file), journal);
}

void writeOutputFile(const std::string &path, std::string_view data) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        writeFileAtomically(path, data);
        return;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throwErrno("cannot write " + path);
    if (!writeAllBytes(fd, data)) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        throwErrno("cannot write " + path);
    }
    if (::close(fd) != 0)
        throwErrno("cannot write " + path);
}

bool writeAllBytes(int fd, std::string_view data) {
    const FileSizeSignalHeld held;
    const char *p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += static_cast<size_t>(n);
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool fileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// lstat makes a dangling link count as present. An error other than ENOENT, such as a folder that
// may not be searched, also counts, because it does not prove absence.
bool pathExists(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool folderExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void createFolderChain(const std::string &folder) {
    if (folder.empty() || folderExists(folder))
        return;
    // Each prefix ending before a slash is tried in turn. "/a/b/" yields "" (skipped), "/a",
    // "/a/b" and finally "/a/b/", which exists by then.
    size_t pos = 0;
    while (pos <= folder.size()) {
        size_t next = folder.find('/', pos);
        if (next == std::string::npos)
            next = folder.size();
        const std::string partial = folder.substr(0, next);
        if (!partial.empty() && !folderExists(partial)) {
            // EEXIST is accepted because another process may create the folder between the check
            // and mkdir.
            if (::mkdir(partial.c_str(), 0755) == 0)
                syncFolder(folderOf(partial), partial);
            else if (errno != EEXIST)
                throwErrno("cannot create folder " + partial);
        }
        pos = next + 1;
    }
}

std::string nativePath(std::string_view path) {
    std::string out(path);
    makeNativePath(out);
    return out;
}

void makeNativePath(std::string &path) {
    for (char &c : path)
        if (c == '\\')
            c = '/';
}

// "/a" gives "/", and a bare name gives an empty string, so joining the result with the base name
// restores the path.
std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace paramset::platform
