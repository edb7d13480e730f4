// files.h: reading and writing whole files.
//
// A file is written whole to a temporary file in its own folder, flushed and
// renamed over the old one: a crash leaves the old file or the new one, never
// half of each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

namespace paramset::platform {

// The file's bytes, or nothing when it is missing or cannot be read. `error`,
// when given, tells which: ENOENT for a missing file, the read's error
// otherwise (a folder in the file's place reads as EISDIR).
std::optional<std::string> readFile(const std::string &path, std::error_code *error = nullptr);

// True when a read error means "there is no such file": only then may a
// writer start from nothing.
bool isMissingFileError(const std::error_code &error);

// Replaces the file atomically, creating its folder chain first. A symbolic
// link stays and its target is replaced; a replaced file keeps its mode and
// (where the process may) its owner; a new file gets newFileMode (less the
// umask). Leftover temporary files of writers that died are removed. Throws
// std::system_error naming `path`; the old file is then untouched, except
// when only the folder could not be synced after the rename (also thrown).
void writeFileAtomically(const std::string &path, std::string_view data,
                         mode_t newFileMode = 0644);

// Writes every byte to the descriptor, through interruptions and short
// writes; false on an error (errno tells which).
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

// The folder part of a path, with its trailing "/"; empty when there is none.
std::string folderOf(const std::string &path);

// The path that a chain of symbolic links ends at (the path itself when it
// is no link; a dangling link gives its missing target). Throws
// std::system_error for a loop.
std::string resolveLinks(const std::string &path);

// True when a file name is one that writeFileAtomically uses for the
// temporary copy of `fileName`, and that copy's writer is no longer running.
bool isDeadWritersLeftover(std::string_view fileName, std::string_view candidate);

} // namespace paramset::platform
