/*
 * Reads whole files and replaces them so that a crash leaves either the old content or the new. A
 * write resolves links, creates the folder, clears temporary files of dead processes, fills a new
 * temporary file, syncs it, renames it over the target and syncs the folder. That order is what
 * makes the replacement durable. Failures travel through errno, so cleanup code saves and restores
 * it before throwing. The path helpers keep a folder's trailing slash, which lets a folder and a
 * name be joined by plain concatenation.
 */
#include "files.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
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

std::optional<std::string> readFile(const std::string &path, std::error_code *error) {
    auto failed = [&](int code) -> std::optional<std::string> {
        if (error)
            *error = std::error_code(code, std::generic_category());
        return std::nullopt;
    };
    // Opening before asking for the size means both refer to the same file, even if the path is
    // renamed over in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    // Read straight into a string of the file's size: a large file costs its
    // size once, not a growing buffer's copies. One byte more shows the end
    // without another allocation; a file that grows meanwhile is read on.
    struct stat st {};
    // Pipes, devices and files that report size 0 may still deliver data, so they start with a 64
    // KiB buffer instead.
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    std::string data(sized ? static_cast<size_t>(st.st_size) + 1 : size_t{65536}, '\0');
    size_t used = 0;
    for (;;) {
        // A 100-byte file gets 101 bytes of room: the first read typically returns 100, and the
        // next has one byte free and returns 0, the end. Without free room, read would be asked
        // for 0 bytes and its 0 would look like the end.
        if (used == data.size())
            data.resize(2 * data.size());
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            ::close(fd);
            return failed(saved);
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

bool isMissingFileError(const std::error_code &error) {
    return error == std::errc::no_such_file_or_directory;
}

bool isDeadWritersLeftover(std::string_view fileName, std::string_view candidate) {
    if (!candidate.starts_with(fileName) || !candidate.substr(fileName.size()).starts_with(kTemporaryMark))
        return false;
    std::string_view rest = candidate.substr(fileName.size() + kTemporaryMark.size());
    size_t dash = rest.find('-');
    // At most nine digits are accepted for the pid, so the number fits both long and a 32-bit
    // pid_t. The dash is tested for npos first, because the substr calls depend on it.
    if (dash == std::string_view::npos || !isDigits(rest.substr(0, dash)) ||
        !isDigits(rest.substr(dash + 1)) || dash > 9)
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    // To kill, 0 means the caller's own process group, not a single process.
    if (pid <= 0)
        return false;
    // Signal 0 only probes. EPERM means the process exists under another user, so only ESRCH
    // counts as dead. A pid since reused by another process also counts as alive, and the file is
    // kept.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::string resolveLinks(const std::string &path) {
    std::string current = path;
    // As many links as the system itself follows before it calls it a loop.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        // A path that cannot be examined is returned as reached, which lets a new file or a
        // dangling link's target be created.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // Some links report size 0, so 256 bytes are used for them. readlink adds no terminator;
        // the resize below sets the real length.
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            throwErrno("cannot read the link " + path);
        target.resize(static_cast<size_t>(n));
        // A relative target counts from the link's own folder: "/etc/a" pointing to "b" gives
        // "/etc/b".
        current = (target.starts_with('/') ? std::string() : folderOf(current)) + target;
    }
    // No system call has failed at this point, so the loop error is set by hand.
    errno = ELOOP;
    throwErrno("cannot follow the links of " + path);
}

void writeFileAtomically(const std::string &path, std::string_view data, mode_t newFileMode) {
    // Renaming over the link itself would replace the link. The temporary file must also lie
    // beside the real target, because rename does not work across file systems.
    const std::string target = resolveLinks(path);
    const std::string folder = folderOf(target);
    if (!folder.empty())
        createFolderChain(folder);
    removeDeadWritersLeftovers(target);

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    const std::string tmp = temporaryNameBeside(target);
    // Private until the mode it should have is set: a secret is never readable
    // by more than the file it replaces allowed.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    replacing ? 0600 : newFileMode);
    if (fd < 0)
        throwErrno("cannot write " + path);
    try {
        // The owner is set before the mode: a change of owner can clear the set-id bits, and the
        // wider mode should not apply while the file still has the wrong owner.
        if (replacing) {
            // Another user's file stays theirs where we may; otherwise it
            // becomes ours, as any rewrite by its editor would make it.
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
                ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
                throwErrno("cannot write " + path);
            if (::fchmod(fd, old.st_mode & 07777) != 0)
                throwErrno("cannot write " + path);
        }
        if (!writeAllBytes(fd, data))
            throwErrno("cannot write " + path);
        // The data must reach the disk before the rename does, or a crash could leave the new name
        // on an empty or partial file.
        if (::fsync(fd) != 0)
            throwErrno("cannot flush " + path);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    // This close stands outside the try block so that the handler cannot close the descriptor a
    // second time. Some file systems report a failed write only here, while the old file is still
    // in place.
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        throwErrno("cannot write " + path);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        throwErrno("cannot replace " + path);
    }
    // The new content is already visible here, so a throw from this step does not mean that the
    // old file survived.
    syncFolder(folder, path);
}

bool writeAllBytes(int fd, std::string_view data) {
    const char *p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // write may take only part: if it accepts 4 of 10 bytes, the next round offers the
        // remaining 6. Empty data makes no call and succeeds.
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
    for (char &c : out)
        if (c == '\\')
            c = '/';
    return out;
}

// "/a" gives "/", and a bare name gives an empty string, so joining the result with the base name
// restores the path.
std::string folderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace paramset::platform
