// The folders of the source tree include each other only as the design
// draws them: every quoted include of src/, refhost/ and tools/ is read from
// the tree and its folder must be the includer's own or one it may use. The
// table is the picture; a new edge is a decision, made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(PARAMSET_TEST_DATA).parent_path().parent_path();

// Folder → the folders its files may include from (besides their own).
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"src/platform", {}},
    {"src/host", {"src/platform"}},
    {"src/commconfig", {"src/host", "src/platform"}},
    {"src/connectivity", {"src/commconfig", "src/host", "src/platform"}},
    {"src/settings", {"src/commconfig", "src/connectivity", "src/host", "src/platform"}},
    {"src/controlkit", {"src/host", "src/platform"}},
    {"src/frames", {"src/controlkit", "src/connectivity", "src/host", "src/platform"}},
    {"src/pages",
     {"src/frames", "src/controlkit", "src/settings", "src/commconfig", "src/connectivity",
      "src/host", "src/platform"}},
    {"src/paramcenter/menucommon", {"src/platform"}},
    {"src/paramcenter/menubar", {"src/paramcenter/menucommon", "src/platform"}},
    {"src/paramcenter/listmenu", {"src/paramcenter/menucommon", "src/platform"}},
    {"src/paramcenter",
     {"src/paramcenter/menubar", "src/paramcenter/listmenu", "src/frames", "src/controlkit",
      "src/commconfig", "src/host", "src/platform"}},
    {"src/exports",
     {"src/paramcenter", "src/pages", "src/frames", "src/controlkit", "src/settings",
      "src/commconfig", "src/connectivity", "src/host", "src/platform"}},
    {"refhost/include", {}},
    {"refhost/tessel", {"refhost/include", "src/platform"}},
    {"refhost/paramhost", {"refhost/include", "tools/cli", "src/platform"}},
    {"tools/cli", {"refhost/include", "src/platform"}},
    {"tools/paramset",
     {"tools/cli", "src/settings", "src/paramcenter", "src/commconfig", "src/connectivity",
      "src/host", "src/platform"}},
    {"tools/channel", {"tools/cli", "src/paramcenter", "src/platform"}},
    {"tools/coopclient", {"src/connectivity", "src/host", "src/platform"}},
    {"tools/demopages", {"refhost/include", "src/host", "src/platform"}},
    {"tools/menugallery",
     {"src/paramcenter/menubar", "src/paramcenter/listmenu", "refhost/paramhost", "tools/cli",
      "src/platform"}},
};

// Where a quoted include is looked for, after the includer's own folder.
const char *const kIncludeRoots[] = {"src", "tools", "refhost/include", "refhost/paramhost"};
// Made by the build.
const std::set<std::string> kGenerated = {"cp936table.inc"};

std::string fromRoot(const fs::path &p) { return fs::relative(p, kRoot).generic_string(); }

// The first group of `pattern` in every line of every source file below
// the folders, with the file it came from.
std::vector<std::pair<fs::path, std::string>> grep(std::initializer_list<const char *> tops,
                                                   const std::regex &pattern) {
    std::vector<std::pair<fs::path, std::string>> found;
    for (const char *top : tops)
        for (const auto &entry : fs::recursive_directory_iterator(kRoot / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, pattern))
                    found.emplace_back(entry.path(), m[1]);
        }
    return found;
}

struct Include {
    std::string file;   // the includer, from the root
    std::string target; // as written
    std::string folder; // where it was found, from the root; empty when nowhere
};

std::vector<Include> quotedIncludes() {
    std::vector<Include> found;
    for (const auto &[path, target] :
         grep({"src", "refhost", "tools"}, std::regex(R"re(^\s*#\s*include\s*"([^"]+)")re"))) {
        Include inc{fromRoot(path), target, {}};
        std::vector<fs::path> places{path.parent_path() / target};
        for (const char *root : kIncludeRoots)
            places.push_back(kRoot / root / target);
        for (const fs::path &place : places)
            if (fs::is_regular_file(place)) {
                inc.folder = fromRoot(place.parent_path().lexically_normal());
                break;
            }
        found.push_back(inc);
    }
    return found;
}

TEST(Layout, EveryFolderIncludesOnlyTheFoldersItMayUse) {
    const std::vector<Include> includes = quotedIncludes();
    ASSERT_GT(includes.size(), 500u) << "the tree was not found at " << kRoot;
    for (const Include &inc : includes) {
        const std::string from = fs::path(inc.file).parent_path().generic_string();
        if (inc.folder.empty()) {
            EXPECT_TRUE(kGenerated.count(inc.target))
                << inc.file << " includes \"" << inc.target << "\", which is nowhere in the tree";
            continue;
        }
        if (inc.folder == from)
            continue;
        const auto allowed = kAllowed.find(from);
        ASSERT_NE(allowed, kAllowed.end()) << from << " is a folder the table does not know";
        EXPECT_TRUE(allowed->second.count(inc.folder))
            << inc.file << " includes \"" << inc.target << "\" from " << inc.folder;
    }
}

// The module reaches the host through one facade: only src/host includes the
// host library's own headers; its control surface is for tests and the
// reference host alone.
TEST(Layout, OnlyTheHostFacadeIncludesTheHostLibrarysHeaders) {
    for (const auto &[path, header] :
         grep({"src"}, std::regex(R"(^\s*#\s*include\s*<(tessel[a-z_]*\.h)>)"))) {
        const std::string file = fromRoot(path);
        // The message numbers are plain constants every window takes.
        if (header == "tessel_messages.h")
            continue;
        EXPECT_NE(header, "tessel_control.h") << file;
        EXPECT_EQ(file.rfind("src/host/", 0), 0u) << file << " includes <" << header << ">";
    }
}

// Each window folder has a namespace of its own, so that a name says which
// folder it comes from: every file of the folder declares it.
TEST(Layout, EachWindowFolderDeclaresItsOwnNamespace) {
    for (const std::string folder : {"controlkit", "frames", "pages"}) {
        const std::string top = "src/" + folder;
        std::set<std::string> declaring;
        for (const auto &[path, space] :
             grep({top.c_str()}, std::regex(R"(^namespace (paramset::[a-z:]+) \{)")))
            if (space == "paramset::" + folder)
                declaring.insert(fromRoot(path));
        int files = 0;
        for (const auto &entry : fs::directory_iterator(kRoot / top)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h")
                continue;
            ++files;
            EXPECT_TRUE(declaring.count(fromRoot(entry.path())))
                << fromRoot(entry.path()) << " does not declare namespace paramset::" << folder;
        }
        EXPECT_GT(files, 0) << top;
    }
}

// A picture without cycles: no folder may reach itself through the table.
TEST(Layout, TheAllowedIncludesHaveNoCycle) {
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::function<bool(const std::string &)> reaches = [&](const std::string &folder) {
        if (state[folder] == 1)
            return true;
        if (state[folder] == 2)
            return false;
        state[folder] = 1;
        const auto it = kAllowed.find(folder);
        if (it != kAllowed.end())
            for (const std::string &next : it->second)
                if (reaches(next)) {
                    ADD_FAILURE() << "a cycle through " << folder << " and " << next;
                    return true;
                }
        state[folder] = 2;
        return false;
    };
    for (const auto &[folder, _] : kAllowed)
        EXPECT_FALSE(reaches(folder)) << folder;
}

} // namespace
