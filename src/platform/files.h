// files.h: reading and writing whole files.
//
// A file is written whole to a temporary file in its own folder, flushed and
// renamed over the old one: a crash leaves the old file or the new one, never
// half of each.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paramset::platform {

// The file's bytes, or nothing when it is missing or unreadable.
std::optional<std::string> readFile(const std::string &path);

// Creates the folder chain first. Throws std::system_error on failure; the old
// file is then untouched.
void writeFileAtomically(const std::string &path, std::string_view data);

// Writes every byte to the descriptor, through interruptions and short
// writes; false on an error (errno tells which).
bool writeAllBytes(int fd, std::string_view data);

bool fileExists(const std::string &path);
bool folderExists(const std::string &path);

// Creates every missing folder of the chain; throws std::system_error.
void createFolderChain(const std::string &folder);

// Settings and records may spell paths with backslashes; on this platform
// they are resolved with "/".
std::string nativePath(std::string_view path);

// The folder part of a path, with its trailing "/"; empty when there is none.
std::string folderOf(const std::string &path);

} // namespace paramset::platform
