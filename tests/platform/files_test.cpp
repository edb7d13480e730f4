// Whole-file writes over real files: what a rewrite keeps (mode, owner, a
// link), what it refuses (a file it could not read), what it cleans up and
// what it reports. Permission cases run in a child that is not root.
#include "platform/files.h"
#include "platform/inifile.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace platform = paramset::platform;
using platform::IniFile;
using testsupport::runUnprivileged;
using testsupport::UnprivilegedFolder;

namespace {

// Reads without platform::readFile, so the checks on writing do not depend on the module under
// test. A file that cannot be opened reads as "".
std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any old content. The stream is a temporary and closes at the end of the statement, so
// the bytes are in the file before the next line runs.
void put(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// lstat looks at a link itself, not at its target. The mask drops the file type and keeps the
// permission, set-id and sticky bits; a missing file gives 0.
mode_t modeOf(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The error a write raised, or "" when it did not raise.
template <typename F> std::string errorOf(F write) {
    // Only system_error is turned into text. Any other exception passes through and fails the
    // test, so a wrong error type cannot look like a proper report.
    try {
        write();
    } catch (const std::system_error &e) {
        return e.what();
    }
    return {};
}

// The umask belongs to the whole process and takes bits away from newly created files. Fixing it
// at 022 makes the expected 0644 independent of the caller's shell, and the destructor gives later
// tests the old value back.
class UmaskGuard {
public:
    UmaskGuard() : old_(::umask(022)) {}
    ~UmaskGuard() { ::umask(old_); }

private:
    mode_t old_;
};

} // namespace

// readFile gives no value in both cases, so only the error code tells "nothing there" from "there
// but unreadable". A writer that mixed them up would replace content it never saw.
TEST(Files, OnlyAMissingFileReadsAsNothingToKeep) {
    UnprivilegedFolder dir;
    const std::string file = dir.path() + "a.ini", folder = dir.path() + "f.ini";
    std::filesystem::create_directory(folder);
    std::error_code error;
    EXPECT_FALSE(platform::readFile(dir.path() + "missing.ini", &error));
    EXPECT_TRUE(platform::isMissingFileError(error));
    EXPECT_FALSE(platform::readFile(folder, &error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_FALSE(platform::isMissingFileError(error));

    // A folder in the file's place: the write stops with the reason and the
    // folder is still there.
    IniFile ini(folder);
    // existed() is false although a folder stands at the path. The save therefore has to go by the
    // read error and must not take this for a new file.
    EXPECT_FALSE(ini.existed());
    ini.writeString("NetWork", "ProxyPort", "9999");
    const std::string message = errorOf([&] { ini.save(); });
    EXPECT_NE(message.find("cannot read " + folder), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // Mode 000, tried by a user for whom the mode counts.
    put(file, "[NetWork]\r\nProxyServer=kept\r\n[Other]\r\nx=1\r\n");
    ::chmod(file.c_str(), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    // The child reports through its return text: empty means that every step held, anything else
    // names the step that did not. A failed EXPECT inside the child would not reach this process.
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

// The sizes cover empty, one byte, both sides of 65536 and several times that. The byte pattern
// shifts as it goes, with 0 at offset 0, 1 at 256 and 5 at 65536, so a block read twice or out of
// order would show.
TEST(Files, ReadsWholeFilesOfEverySizeAndFilesThatGiveNoSize) {
    UnprivilegedFolder dir;
    for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{300001}}) {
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
    // A read that trusted the reported size of 0 would return an empty text here.
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("\nPid:"), std::string::npos);
}

TEST(Files, ARewriteKeepsTheModeAndOwnerAndANewFileGetsTheModeAsked) {
    UmaskGuard umask;
    UnprivilegedFolder dir;
    const std::string secret = dir.path() + "secret.ini", shared = dir.path() + "shared.ini";
    put(secret, "old");
    ::chmod(secret.c_str(), 0600);
    put(shared, "old");
    ::chmod(shared.c_str(), 0640);
    platform::writeFileAtomically(secret, "new");
    // The mode asked for counts only when the file is created. This file exists with 0640 and
    // keeps it, although 0600 is passed.
    platform::writeFileAtomically(shared, "new", 0600);
    EXPECT_EQ(modeOf(secret), 0600u);
    EXPECT_EQ(modeOf(shared), 0640u);
    EXPECT_EQ(contents(secret), "new");

    platform::writeFileAtomically(dir.path() + "plain.ini", "x");
    platform::writeFileAtomically(dir.path() + "private.ini", "x", 0600);
    EXPECT_EQ(modeOf(dir.path() + "plain.ini"), 0644u);
    EXPECT_EQ(modeOf(dir.path() + "private.ini"), 0600u);

    if (::geteuid() != 0) {
        GTEST_SKIP() << "keeping another user's ownership needs root; modes were checked";
    }
    // Replacing a file through a temporary one would leave it owned by the writer, root in this
    // case, so the owner and group have to be carried over along with the mode.
    ASSERT_EQ(::chown(secret.c_str(), 65534, 65534), 0);
    platform::writeFileAtomically(secret, "again");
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
    std::filesystem::create_symlink("real/proxy.ini", dir.path() + "proxy.ini");
    std::filesystem::create_symlink(dir.path() + "proxy.ini", dir.path() + "chain.ini");
    std::filesystem::create_symlink("real/absent.ini", dir.path() + "dangling.ini");

    platform::writeFileAtomically(dir.path() + "proxy.ini", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "proxy.ini"));
    EXPECT_EQ(contents(dir.path() + "real/proxy.ini"), "new");
    platform::writeFileAtomically(dir.path() + "chain.ini", "newer");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "chain.ini"));
    EXPECT_EQ(contents(dir.path() + "real/proxy.ini"), "newer");
    platform::writeFileAtomically(dir.path() + "dangling.ini", "made");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "dangling.ini"));
    EXPECT_EQ(contents(dir.path() + "real/absent.ini"), "made");
    // The temporary file went beside the target, and nothing is left over.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "real"), {}), 2);

    // Two links that point at each other never reach a file. The write has to give up with an
    // error instead of following them forever.
    std::filesystem::create_symlink("loop2.ini", dir.path() + "loop1.ini");
    std::filesystem::create_symlink("loop1.ini", dir.path() + "loop2.ini");
    EXPECT_NE(errorOf([&] { platform::writeFileAtomically(dir.path() + "loop1.ini", "x"); }), "");
}

TEST(Files, AWriteRemovesTheLeftoversOfDeadWritersOnly) {
    UnprivilegedFolder dir;
    // Supplies a process number that is known to be dead. The child leaves through _exit, so it
    // runs none of the exit handlers inherited from the test program. Waiting for it matters:
    // until it is reaped, its number still belongs to an existing process.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string base = dir.path() + "proxy.ini";
    // A temporary name is the target's name, ".tmp", the writer's process number, a dash and a
    // further number. A leftover is removed only if it has this form, belongs to this target and
    // its writer is gone; the three other names each miss one of these conditions.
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

// The error has to name the file the caller asked for, since the temporary name means nothing to
// them. A failed folder sync is raised as well, and with its own wording, because the caller's
// data is then already in place.
TEST(Files, FailuresNameTheRealFileAndFolderSyncsAreReported) {
    UnprivilegedFolder dir;
    // A folder we may not write: the temporary file cannot be made.
    std::filesystem::create_directory(dir.path() + "locked");
    std::filesystem::create_directory(dir.path() + "wx");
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
                  std::string m = errorOf([&] { platform::writeFileAtomically(target, "x"); });
                  if (m.find("cannot write " + target) == std::string::npos ||
                      m.find(".tmp") != std::string::npos)
                      return "locked folder: " + m;
                  const std::string synced = dir.path() + "wx/proxy.ini";
                  m = errorOf([&] { platform::writeFileAtomically(synced, "x"); });
                  if (m.find("cannot sync the folder of " + synced) == std::string::npos)
                      return "unsyncable folder: '" + m + "'";
                  // The first new folder, wx/new, is an entry in wx, which cannot be opened for
                  // syncing. The message therefore names wx/new and not the deeper folder.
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
