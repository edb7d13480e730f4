// updateserver.h: storing the upgrade server.
#pragma once

#include <string>

namespace paramset::commconfig {

// Stores the trimmed address and port as the user settings "ip" and "port"
// of section "AUTHCOMMUNICATION", always, and in the first server of the
// first editable "AUTHCOMMUNICATION" communication of the main
// communication file. True when the file was written; never throws. A store
// that could not be written is named in `failure` with its cause, when
// given; a missing file, or one without an editable update server, is none:
// the user settings hold the server then.
bool SaveUpdateServer(const std::string &address, const std::string &port,
                      std::string *failure = nullptr);

// The file part of the above, over any communication file.
bool SaveUpdateServerToFile(const std::string &path, const std::string &address,
                            const std::string &port, std::string *failure = nullptr);

} // namespace paramset::commconfig
