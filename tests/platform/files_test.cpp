// Whole-file writes over real files: what a rewrite keeps (mode, owner, a
// link), what it refuses (a file it could not read, a node that is no
// regular file, another user's link), what it cleans up and what it
// reports; several files replaced as one step. Permission cases run in a
// child that is not root.
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "support/child.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform = paramset::platform;
using platform::IniFile;
using testsupport::runUnprivileged;
using testsupport::UnprivilegedFolder;

namespace {

// Reads to the end of the stream. A file that cannot be opened also gives an empty string, so the
// tests ask for existence separately where that matters. On a FIFO this waits until a writer opens
// it and then reads until the writer closes.
std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes into the file itself: an existing file keeps its mode and owner, which the tests rely on
// when they prepare a file and then look at what the rewrite keeps. The temporary stream closes at
// the end of the statement, so the bytes are there for the next line.
void put(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Looks at the node itself and not at what a link points to. The mask drops the type bits, and a
// missing file reads as 0.
mode_t modeOf(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The error a write raised, or "" when it did not raise.
template <typename F> std::string errorOf(F write) {
    // Only system errors are turned into text; an exception of another type passes through and
    // fails the test.
    try {
        write();
    } catch (const std::system_error &e) {
        return e.what();
    }
    return {};
}

// The umask belongs to the whole process, so it is put back when the test ends, also when an
// ASSERT or a skip leaves it early.
class UmaskGuard {
public:
    // With 022 a new file asked for as 0666 becomes 0644, whatever the umask of the user who runs
    // the tests.
    UmaskGuard() : old_(::umask(022)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

} // namespace

TEST(Files, OnlyAMissingFileReadsAsNothingToKeep) {
    UnprivilegedFolder dir;
    const std::string file = dir.path() + "a.ini", folder = dir.path() + "f.ini";
    std::filesystem::create_directory(folder);
    std::error_code error;
    // An empty result says only that nothing was read. The error code tells a missing file, which
    // may be created, from one that is there and must not be overwritten.
    EXPECT_FALSE(platform::readFile(dir.path() + "missing.ini", &error));
    EXPECT_TRUE(platform::isMissingFileError(error));
    EXPECT_FALSE(platform::readFile(folder, &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_FALSE(platform::isMissingFileError(error));

    // A folder in the file's place: the write stops with the reason and the
    // folder is still there.
    IniFile ini(folder);
    EXPECT_FALSE(ini.existed());
    ini.writeString("NetWork", "ProxyPort", "9999");
    // The failed read does not stop the object from being built or changed; it is the save that
    // refuses, since it would otherwise replace content it never saw.
    const std::string message = errorOf([&] { ini.save(); });
    EXPECT_NE(message.find("cannot read " + folder), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // Mode 000, tried by a user for whom the mode counts.
    put(file, "[NetWork]\r\nProxyServer=kept\r\n[Other]\r\nx=1\r\n");
    ::chmod(file.c_str(), 0);
    // Mode 000 denies even the owner, so the file can belong to the unprivileged user and still be
    // unreadable. Root has to give it away, because root reads a file whatever its mode.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    // The checks run in another process, so they are returned as text: an empty string means all
    // went well, anything else says what went wrong and shows up in the parent's comparison.
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  IniFile unreadable(file);
                  if (unreadable.readError() != std::errc::permission_denied)
                      return "read error " + unreadable.readError().message();
                  unreadable.writeString("NetWork", "ProxyPort", "9999");
                  const std::string m = errorOf([&] { unreadable.save(); });
                  if (m.find("cannot read " + file) == std::string::npos)
                      return "save said: " + m;
                  return {};
              }),
              "");
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(contents(file), "[NetWork]\r\nProxyServer=kept\r\n[Other]\r\nx=1\r\n");
}

TEST(Files, ReadsWholeFilesOfEverySizeAndFilesThatGiveNoSize) {
    UnprivilegedFolder dir;
    // Nothing, one byte, both sides of 64 KiB and a size that is no round number, to catch a
    // reader that loses or repeats bytes where one block ends and the next begins.
    for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{300001}}) {
        // The division by 251 keeps blocks from looking alike. Without it the bytes would repeat
        // every 256; with it byte 0 is 0 and byte 65536 is 5, so a block read twice or out of
        // place does not compare equal.
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        const std::string file = dir.path() + "f" + std::to_string(size);
        put(file, bytes);
        std::optional<std::string> back = platform::readFile(file);
        ASSERT_TRUE(back) << size;
        EXPECT_EQ(*back, bytes) << size;
    }
    // Files of the kernel say they are empty and are not.
    std::optional<std::string> status = platform::readFile("/proc/self/status");
    // The size reported for this file is 0, so a reader that trusted it would return an empty
    // text. The line break in the search keeps "PPid:" and "TracerPid:" from matching.
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
}

TEST(Files, ARewriteKeepsTheModeAndOwnerAndASecretIsForItsOwnerOnly) {
    UmaskGuard umask;
    UnprivilegedFolder dir;
    using platform::FileAccess;
    // Shared leaves an existing mode as it is. OwnerOnly takes away the bits of group and others
    // and adds none for the owner: 0640 becomes 0600, but 0444 becomes 0400.
    struct Case {
        const char *name;
        std::optional<mode_t> before; // nothing: a new file
        FileAccess access;
        mode_t after;
    } cases[] = {
        {"private kept without a secret", 0600, FileAccess::Shared, 0600},
        {"group-readable kept without a secret", 0640, FileAccess::Shared, 0640},
        {"a secret into a group-readable file", 0640, FileAccess::OwnerOnly, 0600},
        {"a secret into a world-readable file", 0644, FileAccess::OwnerOnly, 0600},
        {"a secret into a read-only file", 0444, FileAccess::OwnerOnly, 0400},
        {"a new file", std::nullopt, FileAccess::Shared, 0644},
        {"a new file for a secret", std::nullopt, FileAccess::OwnerOnly, 0600},
    };
    for (const Case &c : cases) {
        const std::string file = dir.path() + c.name;
        if (c.before) {
            put(file, "old");
            ::chmod(file.c_str(), *c.before);
        }
        // The read-only case succeeds as well, because the old file is replaced by a rename, which
        // needs the right to write the folder and not the file.
        platform::writeFileAtomically(file, "new", c.access);
        EXPECT_EQ(modeOf(file), c.after) << c.name;
        EXPECT_EQ(contents(file), "new") << c.name;
    }

    if (::geteuid() != 0) {
        GTEST_SKIP() << "keeping another user's ownership needs root; modes were checked";
    }
    const std::string secret = dir.path() + "secret.ini";
    put(secret, "old");
    ::chmod(secret.c_str(), 0644);
    // The writer is root here, so a replacement file starts out as root's. Finding 65534 again
    // after the write shows that owner and group were carried over to it.
    ASSERT_EQ(::chown(secret.c_str(), 65534, 65534), 0);
    platform::writeFileAtomically(secret, "again", FileAccess::OwnerOnly);
    struct stat st {};
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(Files, ALinkStaysALinkAndItsTargetIsReplaced) {
    UnprivilegedFolder dir;
    std::filesystem::create_directory(dir.path() + "real");
    put(dir.path() + "real/proxy.ini", "old");
    // A relative target counts from the folder of the link, not from the working directory. The
    // chain below reaches the same file over two links, and the last link points to a file that
    // does not exist yet.
    std::filesystem::create_symlink("real/proxy.ini", dir.path() + "proxy.ini");
    std::filesystem::create_symlink(dir.path() + "proxy.ini", dir.path() + "chain.ini");
    std::filesystem::create_symlink("real/absent.ini", dir.path() + "dangling.ini");

    platform::writeFileAtomically(dir.path() + "proxy.ini", "new");
    // A rename onto the path as given would have put a regular file in the link's place and left
    // the target old. Both halves are checked for that reason.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "proxy.ini"));
    EXPECT_EQ(contents(dir.path() + "real/proxy.ini"), "new");
    platform::writeFileAtomically(dir.path() + "chain.ini", "newer");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "chain.ini"));
    EXPECT_EQ(contents(dir.path() + "real/proxy.ini"), "newer");
    // A link without a target is no error: the write creates the file it names.
    platform::writeFileAtomically(dir.path() + "dangling.ini", "made");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "dangling.ini"));
    EXPECT_EQ(contents(dir.path() + "real/absent.ini"), "made");
    // The temporary file went beside the target, and nothing is left over.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "real"), {}), 2);

    std::filesystem::create_symlink("loop2.ini", dir.path() + "loop1.ini");
    std::filesystem::create_symlink("loop1.ini", dir.path() + "loop2.ini");
    // Following the two links never reaches a file, so the write must give up with an error
    // instead of going round.
    EXPECT_NE(errorOf([&] { platform::writeFileAtomically(dir.path() + "loop1.ini", "x"); }), "");
}

TEST(Files, AWriteRemovesTheLeftoversOfDeadWritersOnly) {
    UnprivilegedFolder dir;
    // The child ends at once and is waited for, so its number belongs to no running process. That
    // is how a leftover is told from a file still being written.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string base = dir.path() + "proxy.ini";
    // A temporary name is the target's name, ".tmp", the writer's process number, a dash and a
    // further number. The four files below differ from this in one point each: a live process,
    // another target, and no process number at all.
    const std::string deadLeftover = base + ".tmp" + std::to_string(dead) + "-123456";
    const std::string liveOne = base + ".tmp" + std::to_string(::getpid()) + "-7";
    const std::string otherFiles = dir.path() + "other.ini.tmp" + std::to_string(dead) + "-1";
    const std::string notOurs = base + ".tmp-notes";
    for (const std::string &p : {deadLeftover, liveOne, otherFiles, notOurs})
        put(p, "leftover");
    platform::writeFileAtomically(base, "new");
    EXPECT_FALSE(std::filesystem::exists(deadLeftover));
    EXPECT_TRUE(std::filesystem::exists(liveOne));
    EXPECT_TRUE(std::filesystem::exists(otherFiles)); // another file's: its own write clears it
    EXPECT_TRUE(std::filesystem::exists(notOurs));
    EXPECT_EQ(contents(base), "new");
}

TEST(Files, FailuresNameTheRealFileAndFolderSyncsAreReported) {
    UnprivilegedFolder dir;
    // A folder we may not write: the temporary file cannot be made.
    std::filesystem::create_directory(dir.path() + "locked");
    std::filesystem::create_directory(dir.path() + "wx");
    // Both folders go to the unprivileged user, so that the owner's part of the mode decides in
    // the child.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((dir.path() + "locked").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((dir.path() + "wx").c_str(), 65534, 65534), 0);
    }
    ::chmod((dir.path() + "locked").c_str(), 0555);
    // Writable but not readable: the rename works, the folder cannot be
    // opened to sync it, and so a new folder inside cannot be made durable.
    ::chmod((dir.path() + "wx").c_str(), 0333);
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  const std::string target = dir.path() + "locked/proxy.ini";
                  // The step that fails is making the temporary file, but its name would mean
                  // nothing to the user, so the message has to name the target and must not
                  // contain ".tmp".
                  std::string m = errorOf([&] { platform::writeFileAtomically(target, "x"); });
                  if (m.find("cannot write " + target) == std::string::npos ||
                      m.find(".tmp") != std::string::npos)
                      return "locked folder: " + m;
                  const std::string synced = dir.path() + "wx/proxy.ini";
                  // An error here does not mean that the old content is still in place. The parent
                  // checks below that the new bytes arrived.
                  m = errorOf([&] { platform::writeFileAtomically(synced, "x"); });
                  if (m.find("cannot sync the folder of " + synced) == std::string::npos)
                      return "unsyncable folder: '" + m + "'";
                  // The new folder's entry lies in wx, so wx is what has to be synced, and it
                  // cannot be opened for reading.
                  m = errorOf([&] { platform::createFolderChain(dir.path() + "wx/new/deeper/"); });
                  if (m.find("cannot sync the folder of " + dir.path() + "wx/new") ==
                      std::string::npos)
                      return "new chain: '" + m + "'";
                  return {};
              }),
              "");
    ::chmod((dir.path() + "wx").c_str(), 0755);
    // The rename itself went through: only its durability is in doubt.
    EXPECT_EQ(contents(dir.path() + "wx/proxy.ini"), "x");
}

namespace {

// Makes a node of a kind a settings path must not be; false when this user
// may not make it.
using MakeNode = bool (*)(const std::string &path);

bool makeFolder(const std::string &path) { return ::mkdir(path.c_str(), 0755) == 0; }
// Only the name is made. The waiting comes later, when one end is opened while nobody holds the
// other.
bool makeFifo(const std::string &path) { return ::mkfifo(path.c_str(), 0644) == 0; }
// Device number 0: no driver answers it, so even an open would act on nothing.
bool makeCharacterDevice(const std::string &path) {
    // Making a device node needs a privilege that an ordinary user lacks. The false result then
    // lets the test skip the case instead of failing.
    return ::mknod(path.c_str(), S_IFCHR | 0644, ::makedev(0, 0)) == 0;
}
bool makeBlockDevice(const std::string &path) {
    return ::mknod(path.c_str(), S_IFBLK | 0644, ::makedev(0, 0)) == 0;
}
bool makeSocket(const std::string &path) {
    // A socket gets its node in the file system from bind. Closing the descriptor does not remove
    // that node, so it stays behind for the test.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field, so that a zero byte is left after it. With a field
    // of 108 bytes, 107 characters fit and 108 do not.
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const bool made = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

mode_t typeOf(const std::string &path) {
    // As with the mode, a link is reported as a link. A missing node gives 0, which equals none of
    // the types compared.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & S_IFMT;
}

} // namespace

// Tries each kind of node under its own name and through a link, against reading, saving, writing
// and the check alone. Each has to refuse with the same reason and leave the node as it was.
TEST(Files, AnythingButARegularFileIsNeitherOpenedNorReplaced) {
    UnprivilegedFolder dir;
    struct Case {
        const char *name;
        MakeNode make;
        mode_t type;
        const char *says;
    } cases[] = {
        {"folder", makeFolder, S_IFDIR, "Is a directory"},
        {"fifo", makeFifo, S_IFIFO, "Not a regular file (a FIFO)"},
        {"socket", makeSocket, S_IFSOCK, "Not a regular file (a socket)"},
        {"chardev", makeCharacterDevice, S_IFCHR, "Not a regular file (a character device)"},
        {"blockdev", makeBlockDevice, S_IFBLK, "Not a regular file (a block device)"},
    };
    std::string skipped;
    for (const Case &c : cases) {
        const std::string node = dir.path() + c.name;
        if (!c.make(node)) {
            // Each skipped name brings exactly one space, and the count at the end uses that: five
            // kinds give ten entries, a node and a link each, and two skipped devices bring it
            // down to six.
            skipped += std::string(" ") + c.name;
            continue;
        }
        // Also behind a link: the link is ours and is followed, and what it
        // ends at is refused.
        const std::string link = node + "-link";
        std::filesystem::create_symlink(c.name, link);
        // The messages are compared whole, so they must name the path the caller gave. For a link
        // that is the link and not the node behind it.
        for (const std::string &path : {node, link}) {
            // In a child: opening a FIFO for reading would wait for a writer.
            EXPECT_EQ(testsupport::runInChild(
                          [&]() -> std::string {
                              std::error_code error;
                              if (platform::readSettingsFile(path, &error))
                                  return "read it";
                              if (error.message() != c.says)
                                  return "read error " + error.message();
                              IniFile ini(path);
                              ini.writeString("NetWork", "ProxyPort", "1");
                              // The save reports the reading it could not do, so it says "cannot
                              // read", while the direct write and the check that follow say
                              // "cannot write".
                              std::string m = errorOf([&] { ini.save(); });
                              if (m != "cannot read " + path + ": " + c.says)
                                  return "save said '" + m + "'";
                              m = errorOf([&] { platform::writeFileAtomically(path, "x"); });
                              if (m != "cannot write " + path + ": " + c.says)
                                  return "write said '" + m + "'";
                              m = errorOf([&] { platform::refuseUnlessSettingsFile(path); });
                              if (m != "cannot write " + path + ": " + c.says)
                                  return "check said '" + m + "'";
                              return {};
                          },
                          10),
                      "")
                << path;
        }
        // The right message is not enough: a write might have replaced the node before
        // complaining. The type shows that neither the node nor the link was exchanged.
        EXPECT_EQ(typeOf(node), c.type) << c.name;
        EXPECT_EQ(typeOf(link), S_IFLNK) << c.name;
    }
    // Nothing else appeared beside them: no temporary file, no new file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              2 * (static_cast<long>(std::size(cases)) -
                   std::count(skipped.begin(), skipped.end(), ' ')));
    if (!skipped.empty())
        GTEST_SKIP() << "device nodes need root; not tried:" << skipped;
}

TEST(Files, ACommandsOutputThatIsNoRegularFileIsWrittenInPlace) {
    UnprivilegedFolder dir;
    const std::string fifo = dir.path() + "out.fifo";
    ASSERT_TRUE(makeFifo(fifo));
    std::string heard;
    // Opening a FIFO waits for the other end, so reader and writer need a thread each. In one
    // thread the first open would never return.
    std::thread reader([&] { heard = contents(fifo); });
    platform::writeOutputFile(fifo, "plain text\n");
    // The string is filled by the other thread and may be looked at only after the join. The
    // reader gets that far because the writer closes its end, which ends the stream.
    reader.join();
    EXPECT_EQ(heard, "plain text\n");
    EXPECT_EQ(typeOf(fifo), S_IFIFO);

    // A regular file is replaced whole, a folder refused.
    put(dir.path() + "out.txt", "a longer old text");
    // The new text is shorter than the old one, so a write over the old bytes without cutting the
    // file would leave a tail behind.
    platform::writeOutputFile(dir.path() + "out.txt", "new");
    EXPECT_EQ(contents(dir.path() + "out.txt"), "new");
    ASSERT_TRUE(makeFolder(dir.path() + "out"));
    EXPECT_NE(
        errorOf([&] { platform::writeOutputFile(dir.path() + "out", "x"); }).find("Is a directory"),
        std::string::npos);
}

TEST(Files, ALinkOrALockIsFollowedOnlyWhenTheWriterOrRootOwnsIt) {
    // The folder is nobody's, as a shared folder that anyone may write.
    UnprivilegedFolder dir;
    put(dir.path() + "mine.ini", "mine");
    std::filesystem::create_symlink("mine.ini", dir.path() + "own-link.ini");
    platform::writeFileAtomically(dir.path() + "own-link.ini", "through my link");
    EXPECT_EQ(contents(dir.path() + "mine.ini"), "through my link");
    // A lock is never taken through a link, not even one's own.
    std::filesystem::create_symlink("target.lock", dir.path() + "own.lock");
    // Creating a lock through a link would make a file wherever the link points. The next line
    // checks that no such file appeared, because an error alone would not prove it.
    EXPECT_NE(errorOf([&] { platform::FileLock lock(dir.path() + "own.lock"); }), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "target.lock"));
    // A FIFO in the lock's place is refused, not waited on.
    ASSERT_TRUE(makeFifo(dir.path() + "fifo.lock"));
    // Run in a child, since an open that waited on the FIFO would otherwise hold up the whole test
    // program.
    EXPECT_EQ(testsupport::runInChild(
                  [&]() -> std::string {
                      return errorOf([&] {
                                 platform::FileLock lock(dir.path() + "fifo.lock");
                             }).find("Not a regular file (a FIFO)") == std::string::npos
                                 ? "the FIFO served as the lock"
                                 : "";
                  },
                  10),
              "");

    if (::geteuid() != 0)
        GTEST_SKIP() << "links of another user need root to make; own links were checked";
    // Root's files, reached through links another user planted.
    std::filesystem::create_directory(dir.path() + "root");
    ::chmod((dir.path() + "root").c_str(), 0700);
    ::chown((dir.path() + "root").c_str(), 0, 0);
    put(dir.path() + "root/victim.ini", "root's");
    // Changes the owner of the link itself. A plain chown would follow it and give away the
    // target, and the link would still be root's.
    auto plant = [&](const std::string &target, const std::string &name) {
        std::filesystem::create_symlink(target, dir.path() + name);
        ASSERT_EQ(::lchown((dir.path() + name).c_str(), 65534, 65534), 0);
    };
    plant(dir.path() + "root/victim.ini", "proxy.ini");
    // This target does not exist, which tests that nothing is created through such a link; the one
    // before tests that nothing is overwritten.
    plant(dir.path() + "root/new.ini", "dangling.ini");
    plant(dir.path() + "root/made.lock", "proxy.ini.lock");
    // Root's own link to a link of another user: the second is refused.
    plant(dir.path() + "root/victim.ini", "inner.ini");
    // The first link passes the owner check and the second must not, so the owner has to be looked
    // at for every link on the way and not only for the first.
    std::filesystem::create_symlink("inner.ini", dir.path() + "outer.ini");
    for (const char *name : {"proxy.ini", "dangling.ini", "outer.ini"}) {
        // The writer is root, so no file mode would stop it. The refusal can come only from the
        // owner of the link.
        const std::string m =
            errorOf([&] { platform::writeFileAtomically(dir.path() + name, "planted"); });
        EXPECT_NE(m.find(": Link owned by another user"), std::string::npos) << name << ": " << m;
        EXPECT_EQ(typeOf(dir.path() + name), S_IFLNK) << name;
    }
    EXPECT_NE(errorOf([&] { platform::FileLock lock(dir.path() + "proxy.ini.lock"); }), "");
    EXPECT_EQ(contents(dir.path() + "root/victim.ini"), "root's");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "root/new.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "root/made.lock"));
    // Only the victim is left in the folder, so no temporary file was put beside it before the
    // refusal either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "root"), {}), 1);

    // nobody follows a link root made, and its own.
    put(dir.path() + "nobodys.ini", "old");
    // The target has to be the unprivileged user's own. What is tested is whether the link made by
    // root is followed, not the right to the file.
    ASSERT_EQ(::chown((dir.path() + "nobodys.ini").c_str(), 65534, 65534), 0);
    std::filesystem::create_symlink("nobodys.ini", dir.path() + "roots-link.ini");
    EXPECT_EQ(runUnprivileged([&]() -> std::string {
                  platform::writeFileAtomically(dir.path() + "roots-link.ini", "via root's link");
                  return {};
              }),
              "");
    EXPECT_EQ(contents(dir.path() + "nobodys.ini"), "via root's link");
}

namespace {

// A temporary file name of a writer that is no longer running.
std::string deadWritersTemporary(const std::string &target, int n) {
    // Being static, the child is made once for the whole run, and all names carry the same process
    // number. The second argument keeps them apart.
    static const pid_t dead = [] {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(0);
        ::waitpid(pid, nullptr, 0);
        return pid;
    }();
    return target + ".tmp" + std::to_string(dead) + "-" + std::to_string(n);
}

// Builds the journal as the writer leaves it: for each file the temporary name, a zero byte, the
// target and another zero byte, in the order of replacement. Two files thus give four names and
// four zero bytes.
std::string journalOf(const std::vector<std::pair<std::string, std::string>> &steps) {
    std::string text;
    for (const auto &[temporary, target] : steps) {
        text.append(temporary).push_back('\0');
        text.append(target).push_back('\0');
    }
    return text;
}

} // namespace

TEST(Files, WritesTogetherReplaceEveryFileOrNone) {
    UnprivilegedFolder dir;
    std::filesystem::create_directory(dir.path() + "one");
    std::filesystem::create_directory(dir.path() + "two");
    // The two files lie in different folders, so the step must work beyond a single folder, and
    // each temporary file has to be made beside its own target.
    const std::string a = dir.path() + "one/a.ini", b = dir.path() + "two/b.ini";
    const std::string journal = dir.path() + "step.journal";
    put(a, "old a");
    put(b, "old b");
    auto files = [](const std::string &folder) {
        return std::distance(std::filesystem::directory_iterator(folder), {});
    };

    // The second file cannot be written: the first stays as it was.
    ASSERT_TRUE(makeFifo(dir.path() + "two/fifo.ini"));
    // The FIFO comes second on purpose: by then the first file could already have been replaced.
    // The checks below want its old content, no temporary file beside it and no journal.
    EXPECT_NE(errorOf([&] {
                  platform::writeFilesTogether({{a, "new a"}, {dir.path() + "two/fifo.ini", "new"}},
                                               journal);
              }),
              "");
    EXPECT_EQ(contents(a), "old a");
    EXPECT_EQ(files(dir.path() + "one"), 1);
    EXPECT_FALSE(std::filesystem::exists(journal));

    // The access is given for each file separately; only the second becomes private to its owner.
    // Three entries remain in the two folders: both files and the FIFO.
    platform::writeFilesTogether({{a, "new a"}, {b, "new b", platform::FileAccess::OwnerOnly}},
                                 journal);
    EXPECT_EQ(contents(a), "new a");
    EXPECT_EQ(contents(b), "new b");
    EXPECT_EQ(modeOf(b), 0600u);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(files(dir.path() + "one") + files(dir.path() + "two"), 3);

    // What a writer killed within the step leaves: the journal, and the new
    // bytes of the files not yet replaced. The next writer ends the step.
    struct Killed {
        const char *when;
        bool aReplaced;
    } kills[] = {{"right after the journal", false}, {"after the first replacement", true}};
    for (const Killed &k : kills) {
        // Both files are put back in each round, since the round before ended with the new bytes
        // in them.
        put(a, "old a");
        put(b, "old b");
        const std::string ta = deadWritersTemporary(a, 1), tb = deadWritersTemporary(b, 2);
        // In the second case the first file already holds its new bytes and its temporary file is
        // gone, though the journal still names it. Finishing must take that as done and go on to
        // the next pair.
        put(k.aReplaced ? a : ta, "killed a");
        put(tb, "killed b");
        put(journal, journalOf({{ta, a}, {tb, b}}));
        platform::finishWritesTogether(journal);
        EXPECT_EQ(contents(a), "killed a") << k.when;
        EXPECT_EQ(contents(b), "killed b") << k.when;
        EXPECT_FALSE(std::filesystem::exists(journal)) << k.when;
        EXPECT_EQ(files(dir.path() + "one") + files(dir.path() + "two"), 3) << k.when;
    }
    platform::finishWritesTogether(journal); // none left: nothing to do

    // A journal that names anything but our writer's temporary files moves
    // nothing.
    put(a, "old a");
    put(b, "old b");
    put(dir.path() + "one/other.ini", "other");
    // The first pair names an ordinary file as the source. If the pair were followed, that file
    // would vanish and its bytes would land in the first target, so both are checked.
    put(journal, journalOf({{dir.path() + "one/other.ini", a}, {"/a.ini.tmp1-1", "/a.ini"}}));
    platform::finishWritesTogether(journal);
    EXPECT_EQ(contents(a), "old a");
    EXPECT_EQ(contents(dir.path() + "one/other.ini"), "other");

    if (::geteuid() != 0)
        GTEST_SKIP() << "a journal of another user needs root to make";
    // One that another user left is not followed at all.
    const std::string tb = deadWritersTemporary(b, 3);
    // The names are right in form and the writer is dead, so this journal differs from the ones
    // followed above in its owner, as does the temporary file. The target must keep its old bytes.
    put(tb, "planted");
    ASSERT_EQ(::chown(tb.c_str(), 65534, 65534), 0);
    put(journal, journalOf({{tb, b}}));
    ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
    platform::finishWritesTogether(journal);
    EXPECT_EQ(contents(b), "old b");
}

TEST(Files, AFileSizeLimitIsReportedAsSuchAndEndsNothing) {
    UnprivilegedFolder dir;
    const std::string file = dir.path() + "proxy.ini", other = dir.path() + "other.ini";
    put(file, "old");
    put(other, "old other");
    // In a child: the limit is for it alone, and without the fix the signal
    // the limit raises ends it.
    EXPECT_EQ(testsupport::runInChild([&]() -> std::string {
                  // Only the soft limit is set, to 4096 bytes. The text of 10000 bytes goes past
                  // it and the short ones do not.
                  const rlimit limit{4096, RLIM_INFINITY};
                  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                      return "cannot set the limit";
                  const std::string big(10000, 'x');
                  // The same failure along both ways of writing. In the second the small file
                  // comes first and fits, and it must still keep its old content, because the
                  // large one after it fails.
                  for (const auto &write : std::vector<std::function<void()>>{
                           [&] { platform::writeFileAtomically(file, big); },
                           [&] {
                               platform::writeFilesTogether({{other, "new"}, {file, big}},
                                                            dir.path() + "journal");
                           },
                       }) {
                      try {
                          write();
                          // Reached only when no error was raised. The text is not empty, so the
                          // parent's comparison fails.
                          return "written";
                      } catch (const std::system_error &e) {
                          // The code and the whole message are checked: the limit is hit while
                          // writing the temporary file, but the name given has to be the real one.
                          if (e.code() != std::errc::file_too_large ||
                              std::string(e.what()) != "cannot write " + file + ": File too large")
                              return std::string("said: ") + e.what();
                      }
                  }
                  // Afterwards the process goes on writing what fits.
                  platform::writeFileAtomically(dir.path() + "small.ini", "fits");
                  return {};
              }),
              "");
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(contents(other), "old other");
    EXPECT_EQ(contents(dir.path() + "small.ini"), "fits");
    // The two old files and the small new one. A temporary file cut off at the limit or a
    // forgotten journal would make it more.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}
