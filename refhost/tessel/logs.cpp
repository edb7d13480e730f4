// The host's logs: lines appended to files in the installation's log folder.
// They are append logs: a crash may cut the last line, never lose earlier
// ones, so they are not rewritten whole like the settings files.
#include "installation.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace platform = paramset::platform;

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void appendLine(const char *fileName, const std::string &text) {
    const std::string line = timestamp() + " " + text + "\n";
    const tessel::Installation *installation = tessel::currentInstallation();
    if (!installation) {
        std::fputs(line.c_str(), stderr);
        return;
    }
    const std::string folder = installation->home + "log/";
    try {
        platform::createFolderChain(folder);
    } catch (const std::exception &) {
        std::fputs(line.c_str(), stderr);
        return;
    }
    int fd = ::open((folder + fileName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fputs(line.c_str(), stderr);
        return;
    }
    // One write a line, so that lines of two processes never interleave.
    paramset::platform::writeAllBytes(fd, line);
    ::close(fd);
}

} // namespace

void TESSEL_CALL WriteDebugLog(const char *text) { appendLine("Debug.log", text ? text : ""); }

void TESSEL_CALL WriteDBDebugLog(const char *title, const char *text) {
    appendLine("DB.log", std::string("[") + (title ? title : "") + "] " + (text ? text : ""));
}
