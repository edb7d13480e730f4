// The administration commands over the stores, as whole processes: what they
// refuse before anything is written, what they keep, what they warn about,
// and how they show what files hold.
#include "paramcenter/configcipher.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "support/installation.h"
#include "support/peers.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::runProgram;

// Both paths are relative to the installation. Every proxy set here is checked against the first;
// the second comes into play with --user-config.
const char kProxyIni[] = "sysdrive/VelMora/common/proxy.ini";
const char kUserConfig[] = "AppComs/Main/UserConfig.ini";

// Runs the command line on a temporary installation and reads the files back directly, so that
// what is stored is checked apart from what the program prints.
class StoreCommands : public ::testing::Test {
protected:
    testsupport::ProgramOutcome paramset(std::vector<std::string> words,
                                         const std::string &input = {},
                                         const std::string &environment = {}) {
        words.insert(words.begin(), {"--home", inst.home()});
        return runProgram(inst, "paramset", words, input, environment);
    }
    // Returns the bytes as the file holds them, without decoding, so text that is invalid in code
    // page 936 can be compared too. "<missing>" keeps an absent key apart from an empty value.
    std::string stored(const char *file, const char *key, const char *section = "NetWork") {
        return paramset::platform::IniFile(inst.path(file))
            .storedBytes(section, key)
            .value_or("<missing>");
    }
    testsupport::TempInstallation inst;
};

TEST_F(StoreCommands, ProxySetRefusesBeforeWritingAnything) {
    const std::string original = "[NetWork]\r\nProxyServer=kept\r\nProxyPassword=" +
                                 std::string("9743C452B8EAB487EE3DD020E4571571") + "\r\n";
    inst.writeFile(kProxyIni, original);
    struct Case {
        std::vector<std::string> words;
        std::string input;
        const char *error;
    } cases[] = {
        {{"--password-stdin"}, "", "paramset: proxy set: no password on standard input"},
        {{"--password-stdin"}, "\n", "paramset: proxy set: no password on standard input"},
        {{"--password-stdin", "--clear-password"},
         "pw\n",
         "paramset: proxy set: give either --password-stdin or --clear-password"},
        {{"--section", "A]B", "--port", "1"}, "", "paramset: proxy set: --section: "},
        {{"--section", " NetWork", "--port", "1"}, "", "paramset: proxy set: --section: "},
        {{"--user-config", "--password-stdin"},
         std::string(112, 'p') + "\n",
         "paramset: proxy set: the password is too long for UserConfig.ini: at most 111 bytes"},
        // A character code page 936 lacks: the same message with or without UserConfig.ini.
        {{"--user-config", "--password-stdin"},
         "pw\xf0\x9f\x98\x80\n",
         "paramset: proxy set: the password holds a character that code page 936 cannot store"},
        {{"--password-stdin"},
         "pw\xf0\x9f\x98\x80\n",
         "paramset: proxy set: the password holds a character that code page 936 cannot store"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words = {"proxy", "set"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const auto o = paramset(words, c.input);
        SCOPED_TRACE(c.error);
        EXPECT_EQ(o.exitCode, 2) << o.out; // usage: a value that cannot be stored
        EXPECT_EQ(o.err.rfind(c.error, 0), 0u) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
    EXPECT_EQ(inst.readFile(kProxyIni), original);
    EXPECT_FALSE(inst.exists(kUserConfig));
    // --clear-password is the way to clear.
    const auto o = paramset({"proxy", "set", "--clear-password"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(stored(kProxyIni, "ProxyPassword"), "9743C452B8EAB487EE3DD020E4571571");
    EXPECT_NE(o.out.find("password: (none)"), std::string::npos) << o.out;
}

TEST_F(StoreCommands, ProxySetOfSomeFieldsWritesThePortProxyShowShowedBefore) {
    // No file reads as the default record (8080); a section without a port
    // reads 80. Either way the port written is the one shown before.
    struct Case {
        const char *file; // nullptr: none
        const char *port;
    } cases[] = {{nullptr, "8080"}, {"[NetWork]\r\nProxyUser=u\r\n", "80"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        std::filesystem::remove(inst.path(kProxyIni));
        if (c.file)
            inst.writeFile(kProxyIni, c.file);
        auto o = paramset({"proxy", "show"});
        EXPECT_NE(o.out.find(std::string("  port:     ") + c.port + "\n"), std::string::npos)
            << o.out;
        o = paramset({"proxy", "set", "--enable", "1", "--server", "proxy.corp"});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(stored(kProxyIni, "ProxyPort"), c.port);
        EXPECT_EQ(stored(kProxyIni, "ProxyServer"), "proxy.corp");
        o = paramset({"proxy", "show"});
        EXPECT_NE(o.out.find(std::string("  port:     ") + c.port + "\n"), std::string::npos)
            << o.out;
    }
}

TEST_F(StoreCommands, ProxySetAsRootFollowsNoLinkAnotherUserPlantedInTheCommonFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting another user's link needs root";
    // Root's file, and links to it that nobody planted beside proxy.ini.
    inst.writeFile("root/target.ini", "root's");
    auto plant = [&](const std::string &target, const char *name) {
        const std::string link = inst.path(std::string("sysdrive/VelMora/common/") + name);
        std::filesystem::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    };
    std::filesystem::create_directories(inst.path("sysdrive/VelMora/common"));
    plant(inst.path("root/target.ini"), "proxy.ini");
    auto o = paramset({"proxy", "set", "--server", "10.0.0.1"});
    EXPECT_EQ(o.exitCode, 4); // the write was refused
    EXPECT_NE(o.err.find("Link owned by another user"), std::string::npos) << o.err;
    EXPECT_EQ(inst.readFile("root/target.ini"), "root's");

    std::filesystem::remove(inst.path(kProxyIni));
    std::filesystem::remove(inst.path(std::string(kProxyIni) + ".lock")); // the first run's
    plant(inst.path("root/made.lock"), "proxy.ini.lock");
    o = paramset({"proxy", "set", "--server", "10.0.0.1"});
    EXPECT_EQ(o.exitCode, 4);
    EXPECT_NE(o.err.find("cannot open the lock"), std::string::npos) << o.err;
    EXPECT_FALSE(inst.exists("root/made.lock"));
    EXPECT_FALSE(inst.exists(kProxyIni));
}

TEST_F(StoreCommands, ProxySetStopsAtAFileItCannotReadAndKeepsWhatItCannotDecode) {
    std::filesystem::create_directories(inst.path(kProxyIni));
    auto o = paramset({"proxy", "set", "--port", "9999"});
    EXPECT_EQ(o.exitCode, 4); // the write asked for could not be made
    EXPECT_EQ(o.err.rfind("paramset: proxy set: cannot write the proxy: cannot read " +
                              inst.path(kProxyIni),
                          0),
              0u)
        << o.err;
    EXPECT_TRUE(std::filesystem::is_directory(inst.path(kProxyIni)));
    // Nor does show pass the default record off as the file's.
    o = paramset({"proxy", "show"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err.rfind("paramset: proxy show: cannot read " + inst.path(kProxyIni), 0), 0u)
        << o.err;
    std::filesystem::remove(inst.path(kProxyIni));

    // A server in bytes that are no code page 936 text and a password under
    // another key: a change of the port leaves both as they were.
    inst.writeFile(kProxyIni, "[NetWork]\r\nProxyServer=\xFF\xFE\r\nProxyPassword="
                              "FAC5CACCC3DBBF0F991955552719E368\r\n[Other]\r\nx=1\r\n");
    o = paramset({"proxy", "set", "--port", "9999"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(stored(kProxyIni, "ProxyServer"), "\xFF\xFE");
    EXPECT_EQ(stored(kProxyIni, "ProxyPassword"), "FAC5CACCC3DBBF0F991955552719E368");
    EXPECT_EQ(stored(kProxyIni, "ProxyPort"), "9999");
    EXPECT_EQ(stored(kProxyIni, "x", "Other"), "1");
}

TEST_F(StoreCommands, TwoProxySetsAtOnceBothSurviveInBothFiles) {
    const std::string program = std::string(PARAMSET_BIN_DIR) + "/paramset";
    for (int round = 0; round < 12; ++round) {
        inst.writeFile(kProxyIni, "[NetWork]\r\nProxyServer=old\r\nProxyPort=1\r\n");
        inst.writeFile(kUserConfig, "[NetWork]\r\nProxyServer=old\r\nProxyPort=1\r\n");
        const std::string server =
            std::string("s").append(std::to_string(round)).append(".example");
        const std::string port = std::to_string(3000 + round);
        const std::string home = std::string("'").append(inst.home()).append("'");
        const std::string script = program + " --home " + home +
                                   " proxy set --user-config --server " + server +
                                   " >/dev/null & " + program + " --home " + home +
                                   " proxy set --user-config --port " + port + " >/dev/null & wait";
        const auto o = runProgram(inst, "/bin/sh", {"-c", script});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        SCOPED_TRACE(std::string("round ").append(std::to_string(round)));
        EXPECT_EQ(stored(kProxyIni, "ProxyServer"), server);
        EXPECT_EQ(stored(kProxyIni, "ProxyPort"), port);
        EXPECT_EQ(stored(kUserConfig, "ProxyServer"), server);
        EXPECT_EQ(stored(kUserConfig, "ProxyPort"), port);
    }
}

TEST_F(StoreCommands, TextOutputEscapesControlCharactersFromFiles) {
    inst.writeFile(kProxyIni, "[NetWork]\r\nProxyServer=evil\x1B[2J\x1B]0;x\x07y\r\n"
                              "ProxyUser=a\x7F\x08"
                              "b\r\n");
    const auto o = paramset({"proxy", "show"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out.find('\x1B'), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("server:   evil\\x1B[2J\\x1B]0;x\\x07y\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("user:     a\\x7F\\x08b\n"), std::string::npos) << o.out;
    // JSON carries the text itself, escaped as JSON escapes it.
    const auto json = paramset({"--json", "proxy", "show"});
    EXPECT_NE(json.out.find("evil\\u001b[2J"), std::string::npos) << json.out;
}

TEST_F(StoreCommands, DecryptChannelEscapesControlsOnATerminalAndKeepsTheBytesForAPipe) {
    struct Case {
        std::string plain;
        std::string onTerminal; // what a terminal shows between <R> and </R>
    } cases[] = {
        {"<?xml version=\"1.0\" "
         "encoding=\"UTF-8\"?>\r\n<R>a\x1B[2J\x1B]0;owned\x07\xC2\x9B\tb</R>\n",
         "a\\x1B[2J\\x1B]0;owned\\x07\\u009B\tb"},
        // Shown in UTF-8; bytes that are neither UTF-8 nor code page 936 escaped.
        {"<?xml version=\"1.0\" encoding=\"GBK\"?>\n<R>" + paramset::platform::toCp936("中文") +
             "</R>\n",
         "中文"},
        {"<R>\xFF\x9B\x1B</R>\n", "\\xFF\\x9B\\x1B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.onTerminal);
        std::string container;
        ASSERT_EQ(paramset::paramcenter::EncryptConfigData(
                      c.plain, paramset::paramcenter::kDefaultChannelFileKey, container),
                  paramset::paramcenter::kCryptOk);
        inst.writeFile("F.chn", container);
        const std::vector<std::string> words = {"--home", inst.home(), "decrypt-channel",
                                                inst.path("F.chn")};
        const auto shown = testsupport::runProgramOnTerminal("paramset", words);
        EXPECT_EQ(shown.exitCode, 0) << shown.out;
        EXPECT_NE(shown.out.find("<R>" + c.onTerminal + "</R>\n"), std::string::npos) << shown.out;
        for (char control : {'\x1B', '\x07', '\xFF', '\x9B'})
            EXPECT_EQ(shown.out.find(control), std::string::npos) << int(control);
        const auto piped = runProgram(inst, "paramset", words);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.out, c.plain);
    }
    // The failure line too, when it reaches a terminal.
    const auto failed = testsupport::runProgramOnTerminal(
        "paramset", {"--home", inst.home(), "decrypt-channel", inst.path("no\x1B[2Jsuch.chn")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.out.find("no\\x1B[2Jsuch.chn"), std::string::npos) << failed.out;
    EXPECT_EQ(failed.out.find('\x1B'), std::string::npos) << failed.out;
}

TEST_F(StoreCommands, JsonIsValidUtf8WhateverTheBytesItCarries) {
    inst.writeFile(kProxyIni, "[NetWork]\r\nProxyServer=a\x7F"
                              "b\r\n");
    // Stray bytes, a surrogate, an overlong form, and a C1 control that is UTF-8.
    const std::string section = "\xFF\xFE\xED\xA0\x80\xC0\xAF\xC2\x85";
    for (const std::string &named : {section, std::string("NetWork")}) {
        const auto o = paramset({"--json", "proxy", "show", "--section", named});
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NO_THROW(paramset::platform::convertText(o.out, "UTF-8", "UTF-8")) << o.out;
        for (char control : {'\x7F', '\xFF', '\xC0', '\xED', '\x85'})
            EXPECT_EQ(o.out.find(control), std::string::npos) << o.out;
    }
    EXPECT_NE(
        paramset({"--json", "proxy", "show", "--section", section})
            .out.find("\"section\":\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\u0085\""),
        std::string::npos);
    EXPECT_NE(paramset({"--json", "proxy", "show"}).out.find("\"server\":\"a\\u007fb\""),
              std::string::npos);
}

TEST_F(StoreCommands, TestServerPrintsOneLineOnStderrWithTheCause) {
    testsupport::RefusingPort refusing;
    const std::string refused = std::to_string(refusing.port());
    auto o = paramset({"test-server", "127.0.0.1", refused});
    EXPECT_EQ(o.exitCode, 6); // connection refused
    EXPECT_EQ(o.err, "paramset: test-server: the test failed: 网络连接异常 (connection refused "
                     "by the server)\n");
    EXPECT_NE(o.out.find("test message: 网络连接异常\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("cause:        connection refused by the server\n"), std::string::npos)
        << o.out;
    // The thread's debugger lines appear only when asked for.
    o = paramset({"test-server", "127.0.0.1", refused}, {}, "PARAMSET_DEBUG_OUTPUT=1");
    EXPECT_NE(o.err.find("+ [THttpTestThread:"), std::string::npos) << o.err;

    o = paramset({"--json", "test-server", "127.0.0.1", refused, "--proxy-kind", "socks5",
                  "--proxy", "127.0.0.1:" + refused});
    EXPECT_NE(o.out.find("\"cause\":\"connection refused by the proxy 127.0.0.1:" + refused + "\""),
              std::string::npos)
        << o.out;
}

TEST_F(StoreCommands, ChannelsWarnsOfEveryFileItCouldNotLoad) {
    inst.writeFile("Messages.ini",
                   paramset::platform::toCp936("[Messages]\r\n"
                                               "101024=读取参数设置配置文件[%2]出错（%1）\r\n"));
    paramset::platform::IniFile tessel(inst.path("Tessel.ini"));
    tessel.writeString("MainFrame", "ChannelFile", "ZVChannel.chn");
    tessel.save();
    inst.reopen();
    inst.addSubApp({"ENT", "实体", "apps/ENT/", "", "ENT.chn", 0, true});
    inst.writeFile("ZVChannel.chn", "");
    std::string container;
    ASSERT_EQ(paramset::paramcenter::EncryptConfigData(
                  "<!DOCTYPE R [<!ENTITY e \"x\">]>\n<R><CHANELS/></R>",
                  paramset::paramcenter::kDefaultChannelFileKey, container),
              paramset::paramcenter::kCryptOk);
    inst.writeFile("apps/ENT/ENT.chn", container);

    const auto o = paramset({"channels"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("no channels"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("paramset: warning: 解密参数设置配置文件[" + inst.path("ZVChannel.chn") +
                         "]出错：Error [没有传入解密源文件数据。]\n"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.err.find("校验码"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("paramset: warning: 读取参数设置配置文件[" +
                         inst.path("apps/ENT/ENT.chn") +
                         "]出错（70017016） 原因：line 1: the document declares entities"),
              std::string::npos)
        << o.err;
    const auto json = paramset({"--json", "channels"});
    EXPECT_NE(json.out.find("\"warnings\":[\""), std::string::npos) << json.out;
}

#ifdef PARAMSET_HAVE_PARAMHOST
TEST_F(StoreCommands, InitAndNetCheckWarnOfEveryCommunicationFileTheyCouldNotLoad) {
    inst.addSubApp({"GS", "申报", "apps/GS/", "GS.ncc", "", 0, true});
    inst.addSubApp({"CX", "查询", "apps/CX/", "CX.ncc", "", 0, true});
    inst.writeFile("apps/GS/GS.ncc", "<ROOT>\n<COMMUNICATIONS>\n<C><NAME>A</NAME>\n</ROOT>");
    std::filesystem::create_directories(inst.path("apps/CX/CX.ncc"));
    // net-check loads the same files: their servers must not vanish unsaid.
    struct Run {
        const char *program;
        std::vector<std::string> words;
    } runs[] = {{"paramhost", {"init"}},
                {"paramhost", {"reinit"}},
                {"paramset", {"net-check", "--timeout", "1000"}},
                {"paramset", {"--json", "net-check", "--timeout", "1000"}}};
    for (const Run &run : runs) {
        std::vector<std::string> words = {"--home", inst.home()};
        words.insert(words.end(), run.words.begin(), run.words.end());
        SCOPED_TRACE(std::string(run.program) + " " + run.words[0]);
        const auto o = runProgram(inst, run.program, words);
        if (std::string(run.program) == "paramhost") {
            EXPECT_EQ(o.exitCode, 0) << o.err;
        }
        const std::string prefix = std::string(run.program) + ": warning: ";
        EXPECT_NE(o.err.find(prefix + "网络配置文件[" + inst.path("apps/GS/GS.ncc") +
                             "]加载失败,请检查! 原因：line 4: "),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find(prefix + "网络配置文件[" + inst.path("apps/CX/CX.ncc") +
                             "]加载失败,请检查! 原因：cannot be read: "),
                  std::string::npos)
            << o.err;
        if (run.words[0] == "--json") {
            EXPECT_NE(o.out.find("\"warnings\":[\"网络配置文件[" + inst.path("apps/GS/GS.ncc")),
                      std::string::npos)
                << o.out;
        }
    }
}
#endif

} // namespace
