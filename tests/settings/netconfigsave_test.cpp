// The network windows' proxy save writes proxy.ini, UserConfig.ini and the
// two user configuration files as one step: a file that cannot be written
// changes none of them and is the one the failure names, and a save killed
// at any moment leaves every file old or every file new.
#include "support/installation.h"
#include "support/killtrials.h"
#include "support/unprivileged.h"

#include "settings/netconfigmodel.h"

#include "commconfig/proxystore.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "platform/files.h"
#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using paramset::settings::NetConfigModel;
using paramset::settings::NetConfigOptions;
using testsupport::TempInstallation;

// Every file the step writes, as the host names them.
std::vector<std::string> stepFiles() {
    return {paramset::host::ProxyIniFile(), paramset::host::UserConfigFile(),
            paramset::host::GetSubAppUserConfigFile(""),
            paramset::host::GetSubAppCommonUserConfigFile("")};
}

// A proxy typed into the page.
void enter(NetConfigModel &model, int32_t useType, const std::string &server) {
    model.values.useProxy = true;
    model.values.useType = useType;
    model.values.kind = 0;
    model.values.proxyAddress = server;
    model.values.proxyPort = "3128";
}

// Everything in the folders of the step's files: each entry's name and its
// bytes, or what kind of node it is. A node that is no regular file is not
// opened (a FIFO would wait for a writer).
std::string folderContents() {
    std::vector<std::string> folders;
    for (const std::string &file : stepFiles())
        folders.push_back(paramset::platform::folderOf(file));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::map<std::string, std::string> seen;
    for (const std::string &folder : folders)
        for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
            std::string &what = seen[entry.path().string()];
            if (entry.is_symlink() || !entry.is_regular_file())
                what = entry.is_directory() ? "a folder" : "a node";
            else
                what = paramset::platform::readFile(entry.path().string()).value_or("unreadable");
        }
    std::string text;
    for (const auto &[path, what] : seen)
        text += path + ":\n" + what + "\n";
    return text;
}

TEST(NetConfigSave, AFileThatCannotBeWrittenChangesNoneOfTheFilesAndIsNamed) {
    TempInstallation inst;
    const std::string proxyIni = paramset::host::ProxyIniFile();
    const std::string userConfig = paramset::host::UserConfigFile();
    const std::string userSetting = paramset::host::GetSubAppUserConfigFile("");
    const std::string commonSetting = paramset::host::GetSubAppCommonUserConfigFile("");
    const std::string journal = paramset::commconfig::ProxyStoreJournalFile();
    struct Case {
        const char *what;
        NetConfigOptions options;
        std::string readOnlyFolder; // empty: none
        std::string fifo;           // a FIFO planted in place of this file; empty: none
        std::string failed;
        std::string why;
    } cases[] = {
        {"UserConfig.ini's folder read-only", NetConfigOptions::Page(),
         paramset::platform::folderOf(userConfig), "", userConfig, "Permission denied"},
        {"the user configuration file's folder read-only", NetConfigOptions::Page(),
         paramset::platform::folderOf(userSetting), "", userSetting, "Permission denied"},
        {"a FIFO as the common user configuration file", NetConfigOptions::Page(), "",
         commonSetting, commonSetting, "Not a regular file (a FIFO)"},
        {"a FIFO as the step's journal", NetConfigOptions::Page(), "", journal, journal,
         "Not a regular file (a FIFO)"},
        {"the dialog, a FIFO as UserConfig.ini", NetConfigOptions::Dialog(), "", userConfig,
         userConfig, "Not a regular file (a FIFO)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The files as an earlier save left them, readable by the user the
        // save runs as.
        for (const std::string &file : stepFiles())
            fs::remove(file);
        fs::remove(journal);
        NetConfigModel earlier;
        earlier.Load();
        enter(earlier, 1, "old.example");
        ASSERT_TRUE(earlier.SaveProxy().ok());
        for (const auto &entry : fs::recursive_directory_iterator(inst.home()))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::all);
        fs::permissions(inst.home(), fs::perms::all);
        if (!c.fifo.empty()) {
            fs::remove(c.fifo);
            ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0666), 0) << c.fifo;
        }
        if (!c.readOnlyFolder.empty())
            fs::permissions(c.readOnlyFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                                  fs::perms::group_read | fs::perms::group_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
        const std::string before = folderContents();

        const std::string problem = testsupport::runUnprivileged([&]() -> std::string {
            NetConfigModel model(c.options);
            model.Load();
            enter(model, 2, "new.example");
            const paramset::settings::SaveResult result = model.SaveProxy();
            if (result.ok())
                return "the save says it saved";
            if (result.failed != c.failed)
                return "failed: " + result.failed + ": " + result.message;
            const std::string named = "代理服务器设置文件[" + c.failed + "]保存失败：";
            if (result.message.rfind(named, 0) != 0 ||
                result.message.find(c.why) == std::string::npos)
                return "message: " + result.message;
            return {};
        });
        if (!c.readOnlyFolder.empty())
            fs::permissions(c.readOnlyFolder, fs::perms::all);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(folderContents(), before);
        if (!c.fifo.empty()) {
            struct stat st {};
            EXPECT_TRUE(::lstat(c.fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
            fs::remove(c.fifo);
        }
    }
}

TEST(NetConfigSave, AKilledSaveLeavesEveryFileOldOrEveryFileNew) {
    TempInstallation inst;
    // Large enough files that the save takes a moment between its files.
    std::string filler;
    for (int i = 0; i < 400; ++i)
        filler += "[Group" + std::to_string(i) + "]\r\nProxyServer=host" + std::to_string(i) +
                  ".example\r\n\r\n";
    for (const std::string &file : stepFiles())
        inst.writeFile(file.substr(inst.home().size()), filler);

    // The two saves differ in the use type and in every file's records.
    auto save = [](bool first) {
        NetConfigModel model;
        model.Load();
        enter(model, first ? 1 : 2, first ? "first.example" : "second.example");
        if (!model.SaveProxy().ok())
            throw std::runtime_error("not saved");
    };
    // What the next user sees: the page loaded again, and every file's records.
    auto state = []() -> std::string {
        NetConfigModel model;
        model.Load();
        std::string text = "page: type " + std::to_string(model.values.useType) + " " +
                           model.values.proxyAddress + "\n";
        const paramset::platform::IniFile proxy(paramset::host::ProxyIniFile());
        text +=
            "use type " + std::to_string(proxy.readInteger("system", "ProxyUseType", -9)) + "\n";
        for (const std::string &file : stepFiles()) {
            const paramset::platform::IniFile ini(file);
            for (const char *section : {"PortalNetWork", "NetWork"})
                text += file + " [" + section + "] " + ini.readString(section, "ProxyServer", "-") +
                        "\n";
        }
        return text;
    };
    save(true);
    const std::string first = state();
    save(false);
    const std::string second = state();
    ASSERT_NE(first, second);
    auto look = [&]() -> std::string {
        const std::string now = state();
        return now == first ? "first" : now == second ? "second" : "the files disagree:\n" + now;
    };
    const testsupport::KillTrials trials = testsupport::runKillTrials(
        paramset::platform::folderOf(paramset::host::ProxyIniFile()), save, look);
    EXPECT_EQ(trials.failure, "");
    EXPECT_GE(trials.rounds, testsupport::kTrialsWanted);
    std::cout << trials.rounds << " kills: " << trials.sawFirst << " left the first save, "
              << trials.sawSecond << " the second\n";
}

} // namespace
