// files.h: reading and writing whole files.
//
// A file is written whole to a temporary file in its own folder, flushed and
// renamed over the old one: a crash leaves the old file or the new one, never
// half of each. A settings file is a regular file or a link to one; a link is
// followed only when the writing user or root owns it (another user could
// point it anywhere); anything else is refused and left as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace paramset::platform {

// What a settings path may be and is not.
enum class FileRefusal {
    CharacterDevice = 1,
    BlockDevice,
    Fifo,
    Socket,
    ForeignLink, // a link owned by neither the writing user nor root
};
const std::error_category &fileRefusalCategory();
std::error_code make_error_code(FileRefusal refusal);

// Why a file of this mode is no settings file: EISDIR for a folder, a
// FileRefusal for the rest; nothing for a regular file.
std::error_code settingsFileRefusal(mode_t mode);

// The file's bytes, or nothing when it is missing or cannot be read. `error`,
// when given, tells which: ENOENT for a missing file, the read's error
// otherwise (a folder in the file's place reads as EISDIR).
std::optional<std::string> readFile(const std::string &path, std::error_code *error = nullptr);

// The same for a settings file: anything but a regular file (or a link to
// one) is not opened at all, since opening a FIFO waits for a writer and
// opening a device may act on it; it reads as an error of FileRefusal.
std::optional<std::string> readSettingsFile(const std::string &path,
                                            std::error_code *error = nullptr);

// True when a read error means "there is no such file": only then may a
// writer start from nothing.
bool isMissingFileError(const std::error_code &error);

// Throws, as writeFileAtomically would, when the path is something other
// than a regular file, a missing one or a link to either that we may follow.
void refuseUnlessSettingsFile(const std::string &path);

// Who may read a file a write leaves.
enum class FileAccess {
    Shared,    // a new file is 0644 (less the umask); a replaced one keeps its mode
    OwnerOnly, // for a file that holds a secret: 0600, or the replaced file's owner bits only
};

// Replaces the file atomically, creating its folder chain first. A symbolic
// link stays and its target is replaced; a replaced file keeps (where the
// process may) its owner. Leftover temporary files of writers that died are
// removed. Throws std::system_error naming `path` (with a FileRefusal for a
// path that is no regular file or passes another user's link, EISDIR for a
// folder); the old file is then untouched, except when only the folder could
// not be synced after the rename (also thrown).
void writeFileAtomically(const std::string &path, std::string_view data,
                         FileAccess access = FileAccess::Shared);

// One file of a writeFilesTogether step.
struct FileWrite {
    std::string path;
    std::string data;
    FileAccess access = FileAccess::Shared;
};

// What writeFilesTogether throws: the cause, and the file whose write failed
// (one of the step's paths as the caller named it, or the journal), so that
// a caller can name the file it told the user about.
class WriteTogetherError : public std::system_error {
public:
    WriteTogetherError(const std::system_error &cause, std::string path)
        : std::system_error(cause), path_(std::move(path)) {}
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// Replaces several files as one step: every new file is written and synced
// before any old one is replaced, so a failure until then (a full disk, a
// folder we may not write) leaves them all as they were. Between the first
// replacement and the last, `journal` records the step: a writer killed
// there leaves the journal, and finishWritesTogether completes the step.
// Callers hold one lock around both and call finishWritesTogether before
// they read or write any of the files. Throws WriteTogetherError.
void writeFilesTogether(const std::vector<FileWrite> &files, const std::string &journal);

// Completes the step a killed writeFilesTogether left in `journal`, if any.
// A journal that a writer other than this user or root left is not followed.
// Throws std::system_error when a replacement fails (the journal stays).
void finishWritesTogether(const std::string &journal);

// Writes a file a command was told to write: a regular file (or a missing
// one) is replaced atomically; a FIFO, a terminal or a device is written in
// place, as a shell's redirection would, and keeps being what it is.
void writeOutputFile(const std::string &path, std::string_view data);

// Writes every byte to the descriptor, through interruptions and short
// writes; false on an error (errno tells which). A file size limit gives
// EFBIG rather than the signal that would end the process.
bool writeAllBytes(int fd, std::string_view data);

bool fileExists(const std::string &path);
// Anything at all at the path (a folder, a file we may not read, a link).
bool pathExists(const std::string &path);
bool folderExists(const std::string &path);

// Creates every missing folder of the chain and syncs each new folder's
// parent, so the chain survives a crash; throws std::system_error.
void createFolderChain(const std::string &folder);

// Settings and records may spell paths with backslashes; on this platform
// they are resolved with "/".
std::string nativePath(std::string_view path);
// The same in place, for a path that is not needed as it was.
void makeNativePath(std::string &path);

// The folder part of a path, with its trailing "/"; empty when there is none.
std::string folderOf(const std::string &path);

// The path that a chain of symbolic links ends at (the path itself when it
// is no link; a dangling link gives its missing target). Throws
// std::system_error for a loop and, with FileRefusal::ForeignLink, for a
// link that neither this user nor root owns.
std::string resolveLinks(const std::string &path);

// True when a file name is one that writeFileAtomically uses for the
// temporary copy of `fileName`, and that copy's writer is no longer running.
bool isDeadWritersLeftover(std::string_view fileName, std::string_view candidate);

} // namespace paramset::platform

template <> struct std::is_error_code_enum<paramset::platform::FileRefusal> : std::true_type {};
