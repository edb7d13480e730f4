#include "layout.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace cli {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string normal(const std::string &path) {
    return withSlash(fs::path(path).lexically_normal().string());
}

bool isFolder(const std::string &path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string &moduleFolderOption() {
    static std::string folder;
    return folder;
}

std::string installedModuleFolder() {
    return normal(executableFolder() + PARAMSET_BIN_TO_MODULE + "/");
}

std::string buildDemoInstallation() { return normal(executableFolder() + "../demo-installation/"); }

std::string installedTemplate() {
    return normal(executableFolder() + PARAMSET_BIN_TO_DATA + "/demo-installation/");
}

// $XDG_DATA_HOME, or ~/.local/share where it is unset or not absolute (as
// the base directory rules say); empty without a home folder.
std::string dataHome() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return withSlash(xdg);
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return withSlash(home) + ".local/share/";
    return {};
}

std::string userCopy() {
    const std::string data = dataHome();
    return data.empty() ? std::string() : data + "paramset/demo-installation/";
}

// The template's files are the administrator's and read-only to the user;
// the copy is the user's to change.
void makeWritable(const fs::path &root) {
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_symlink())
            continue;
        fs::permissions(entry.path(),
                        entry.is_directory() ? fs::perms::owner_all
                                             : fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add);
    }
}

} // namespace

std::string executableFolder() {
    std::vector<char> path(PATH_MAX + 1, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
    if (n <= 0)
        return "./";
    std::string file(path.data(), static_cast<size_t>(n));
    return file.substr(0, file.rfind('/') + 1);
}

void setModuleFolder(const std::string &folder) { moduleFolderOption() = folder; }

std::string moduleFolder() {
    if (!moduleFolderOption().empty())
        return withSlash(moduleFolderOption());
    const char *fromEnvironment = std::getenv("PARAMSET_MODULE_DIR");
    if (fromEnvironment && *fromEnvironment)
        return withSlash(fromEnvironment);
    const std::string installed = installedModuleFolder();
    if (isFolder(installed))
        return installed;
    return executableFolder();
}

std::string demoInstallation() {
    const std::string built = buildDemoInstallation();
    if (isFolder(built) || !isFolder(installedTemplate()))
        return built;
    const std::string copy = userCopy();
    return copy.empty() ? built : copy;
}

bool prepareDemoInstallation(std::string &error) {
    if (isFolder(buildDemoInstallation()))
        return true;
    const std::string source = installedTemplate();
    if (!isFolder(source))
        return true; // nothing to copy: opening the folder says what is missing
    const std::string target = userCopy();
    if (target.empty()) {
        error = "no home folder to copy the demo installation into (set HOME or XDG_DATA_HOME)";
        return false;
    }
    std::error_code ec;
    if (fs::exists(fs::path(target), ec))
        return true;
    // Copied whole into a folder of its own first and renamed into place, so
    // that a run stopped halfway or a second run at the same time never
    // leaves a half copy where the installation should be.
    const fs::path folder = fs::path(target).parent_path(); // without its final "/"
    const fs::path parent = folder.parent_path();
    try {
        fs::create_directories(parent);
        std::string pattern = (parent / ".demo-installation.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw fs::filesystem_error("cannot make a folder", parent,
                                       std::error_code(errno, std::generic_category()));
        const fs::path staging = pattern;
        try {
            fs::copy(source, staging, fs::copy_options::recursive);
            makeWritable(staging);
            // The demo is a cooperative installation: it gets the tool
            // library installed beside the module, as the build's demo does.
            const std::string tool = moduleFolder() + PARAMSET_TOOL_LIBRARY;
            if (fs::exists(tool, ec))
                fs::create_symlink(tool, staging / PARAMSET_TOOL_LIBRARY);
            fs::rename(staging, folder);
        } catch (...) {
            fs::remove_all(staging, ec);
            // Another run finished its copy first: use that one.
            if (fs::exists(fs::path(target), ec))
                return true;
            throw;
        }
    } catch (const fs::filesystem_error &e) {
        error = "cannot copy the demo installation " + source + " to " + target + ": " +
                e.code().message();
        return false;
    }
    return true;
}

} // namespace cli
