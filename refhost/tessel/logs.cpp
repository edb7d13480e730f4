// The host's logs: lines appended to files in the installation's log folder.
// They are append logs: a crash may cut the last line, never lose earlier
// ones, so they are not rewritten whole like the settings files.
#include "installation.h"
#include "outtext.h"
#include "tessel_control.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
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

// The latest debug lines in memory; older ones are in the file.
constexpr size_t kKeptDebugLines = 1000;

struct DebugLines {
    std::mutex mutex;
    std::deque<std::string> lines;
};

DebugLines &debugLines() {
    static DebugLines kept;
    return kept;
}

void keepDebugLine(const std::string &text) {
    DebugLines &kept = debugLines();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.lines.push_back(text);
    if (kept.lines.size() > kKeptDebugLines)
        kept.lines.pop_front();
}

} // namespace

void TESSEL_CALL WriteDebugLog(const char *text) {
    const std::string line = text ? text : "";
    keepDebugLine(line);
    appendLine("Debug.log", line);
}

int32_t TESSEL_CALL TesselDebugLogCount(void) {
    DebugLines &kept = debugLines();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return static_cast<int32_t>(kept.lines.size());
}

int32_t TESSEL_CALL TesselDebugLogLine(int32_t index, char *out, int32_t size) {
    DebugLines &kept = debugLines();
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (index < 0 || static_cast<size_t>(index) >= kept.lines.size())
        return tessel::putNoValue(out, size);
    return tessel::putText(kept.lines[static_cast<size_t>(index)], out, size);
}

void TESSEL_CALL TesselClearDebugLog(void) {
    DebugLines &kept = debugLines();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.lines.clear();
}

void TESSEL_CALL WriteDBDebugLog(const char *title, const char *text) {
    appendLine("DB.log", std::string("[") + (title ? title : "") + "] " + (text ? text : ""));
}
