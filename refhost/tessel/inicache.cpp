#include "inicache.h"

#include <sys/stat.h>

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

Stamp stampOf(const std::string &path) {
    struct stat st {};
    Stamp stamp;
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.inode = st.st_ino;
    stamp.modified = st.st_mtim;
    return stamp;
}

struct Entry {
    Stamp stamp;
    std::shared_ptr<const paramset::platform::IniFile> file;
};

} // namespace

std::shared_ptr<const paramset::platform::IniFile> cachedIniFile(const std::string &path) {
    // The connectivity worker may ask for settings too.
    static std::mutex lock;
    static std::unordered_map<std::string, Entry> files;
    const Stamp stamp = stampOf(path);
    std::lock_guard<std::mutex> guard(lock);
    Entry &entry = files[path];
    if (!entry.file || !(entry.stamp == stamp)) {
        entry.file = std::make_shared<const paramset::platform::IniFile>(path);
        entry.stamp = stamp;
    }
    return entry.file;
}

} // namespace tessel
