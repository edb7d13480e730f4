#include "inicache.h"

#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace tessel {

namespace {

struct Stamp {
    bool exists = false;
    off_t size = 0;
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp &o) const {
        return exists == o.exists && size == o.size && inode == o.inode &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// The stamp, and whether a watch on the file's folder sees every change of
// it: not for a link (the change happens elsewhere) nor for a file with a
// second name in another folder.
Stamp stampOf(const std::string &path, bool &folderSeesChanges) {
    struct stat st {};
    Stamp stamp;
    folderSeesChanges = false;
    if (::lstat(path.c_str(), &st) != 0) {
        // Its creation shows in the folder.
        folderSeesChanges = errno == ENOENT;
        return stamp;
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(path.c_str(), &st) != 0)
            return stamp;
    } else {
        folderSeesChanges = st.st_nlink == 1;
    }
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.inode = st.st_ino;
    stamp.modified = st.st_mtim;
    return stamp;
}

// Folders whose changes the kernel reports to this process while the
// change is made, before the writer's call returns; a network folder
// changes without a word, so only local file systems count.
bool reportsChanges(const std::string &folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x01021994: // tmpfs
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x794C7630: // overlayfs
        return true;
    default: return false;
    }
}

struct Entry {
    Stamp stamp;
    std::shared_ptr<const paramset::platform::IniFile> file;
    int folderWatch = -1;   // the watch that reports changes of it, if any
    std::string name;       // its name in that folder
    bool unchanged = false; // nothing reported since it was stamped
    bool reported = false;  // a change was reported: read it whatever the stamp says
};

// The parsed files, and an inotify watch on each folder they lie in: a file
// whose folder reported nothing is neither looked up nor read again. Without
// a watch (no inotify, a folder that cannot be watched) every call compares
// the file's stamp, as before.
class IniCache {
public:
    IniCache()
        : events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          waiting_(::epoll_create1(EPOLL_CLOEXEC)) {
        epoll_event readable{};
        readable.events = EPOLLIN;
        if (events_ < 0 || waiting_ < 0 ||
            ::epoll_ctl(waiting_, EPOLL_CTL_ADD, events_, &readable) != 0) {
            closeDescriptors();
        }
    }
    ~IniCache() { closeDescriptors(); }
    IniCache(const IniCache &) = delete;
    IniCache &operator=(const IniCache &) = delete;

    std::shared_ptr<const paramset::platform::IniFile> file(const std::string &path,
                                                            bool lookForChanges) {
        if (lookForChanges)
            takeReports();
        Entry &entry = entryOf(path);
        if (entry.file && entry.unchanged)
            return entry.file;
        // Watch first, then stamp: a change after the stamp is reported.
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        entry.folderWatch = watch(folder);
        entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
        bool folderSeesChanges = false;
        const Stamp stamp = stampOf(path, folderSeesChanges);
        // A rewrite within one tick of the clock keeps size and time: a
        // reported change is read even when the stamp did not move.
        if (!entry.file || entry.reported || !(entry.stamp == stamp)) {
            entry.file = std::make_shared<const paramset::platform::IniFile>(path);
            entry.stamp = stamp;
        }
        entry.reported = false;
        entry.unchanged = entry.folderWatch >= 0 && folderSeesChanges;
        return entry.file;
    }

private:
    // Callers ask for one file many times in a row (the rights list once a
    // menu), so the last entry found is kept at hand rather than hashing its
    // path again. Entries are never removed, so the pointer stays good.
    Entry &entryOf(const std::string &path) {
        if (!last_ || last_->first != path)
            last_ = &*files_.try_emplace(path).first;
        return last_->second;
    }

    int watch(const std::string &folder) {
        if (events_ < 0 || !reportsChanges(folder))
            return -1;
        return ::inotify_add_watch(events_, folder.c_str(),
                                   IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                       IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
    }

    void closeDescriptors() {
        if (waiting_ >= 0)
            ::close(waiting_);
        if (events_ >= 0)
            ::close(events_);
        waiting_ = events_ = -1;
    }

    void takeReports() {
        if (events_ < 0)
            return;
        // The settings are asked for hundreds of thousands of times while
        // nothing changes, so the question must be cheap. The kernel marks
        // the reports' descriptor ready in its epoll set while the change is
        // made; asking the set costs less than asking the descriptor how much
        // is waiting (FIONREAD) or a read that finds nothing.
        epoll_event ready{};
        if (::epoll_wait(waiting_, &ready, 1, 0) == 0)
            return;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(events_, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                changed(*event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    void changed(const inotify_event &event) {
        // A lost report, or the folder itself gone or moved: all of it
        // counts as changed.
        const bool everything = (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF |
                                               IN_MOVE_SELF | IN_UNMOUNT)) != 0;
        const std::string name = event.len > 0 ? std::string(event.name) : std::string();
        for (auto &[path, entry] : files_) {
            if ((event.mask & IN_Q_OVERFLOW) ||
                (entry.folderWatch == event.wd && (everything || entry.name == name))) {
                entry.reported = entry.reported || entry.unchanged;
                entry.unchanged = false;
            }
        }
    }

    int events_;  // the inotify descriptor
    int waiting_; // an epoll set of it alone
    std::unordered_map<std::string, Entry> files_;
    std::pair<const std::string, Entry> *last_ = nullptr;
};

} // namespace

std::shared_ptr<const paramset::platform::IniFile> cachedIniFile(const std::string &path,
                                                                 bool lookForChanges) {
    // The connectivity worker may ask for settings too.
    static std::mutex lock;
    static IniCache cache;
    std::lock_guard<std::mutex> guard(lock);
    return cache.file(path, lookForChanges);
}

} // namespace tessel
