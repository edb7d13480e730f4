// paramset, the module's command line, and paramhost, the reference host, run
// as whole processes on a temporary installation.
#include "support/installation.h"
#include "support/peers.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::runProgram;

// Whether a program's stderr holds the line: test threads write their
// debugger lines there too, before and after it.
bool hasLine(const std::string &text, const std::string &line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class Paramset : public ::testing::Test {
protected:
    testsupport::ProgramOutcome paramset(std::vector<std::string> words,
                                         const std::string &input = {}) {
        words.insert(words.begin(), {"--home", inst.home()});
        return runProgram(inst, "paramset", words, input);
    }
    testsupport::TempInstallation inst;
};

TEST_F(Paramset, SetsAProxyRecordWithThePasswordFromStandardInputOnly) {
    auto o = paramset({"proxy", "show"});
    EXPECT_NE(o.out.find("\n  (no such file: the defaults)\n"), std::string::npos) << o.out;
    o = paramset({"proxy", "set", "--enable", "1", "--mode", "socks5", "--server", "10.1.2.3",
                  "--port", "1080", "--author", "1", "--user", "张三", "--password-stdin"},
                 "s3cret\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out.find("s3cret"), std::string::npos) << o.out;

    o = paramset({"--json", "proxy", "show"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    for (const char *field :
         {"\"enable\":true", "\"mode\":\"socks5\"", "\"server\":\"10.1.2.3\"", "\"port\":1080",
          "\"user\":\"张三\"", "\"passwordSet\":true", "\"stored\":true"})
        EXPECT_NE(o.out.find(field), std::string::npos) << field << " in " << o.out;
    // A section the file does not hold shows the defaults and says so.
    o = paramset({"proxy", "show", "--section", "NetWerk"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("[NetWerk] of "), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\n  (no such section in the file: the defaults)\n"), std::string::npos)
        << o.out;
    o = paramset({"--json", "proxy", "show", "--section", "NetWerk"});
    EXPECT_NE(o.out.find("\"stored\":false"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("s3cret"), std::string::npos) << o.out;
    const std::string stored = inst.readFile("sysdrive/VelMora/common/proxy.ini");
    EXPECT_NE(stored.find("1080"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("s3cret"), std::string::npos) << stored;
}

TEST_F(Paramset, RefusesBadFieldsAndWritesNothing) {
    for (const std::vector<std::string> &words :
         {std::vector<std::string>{"proxy", "set", "--mode", "socks6"},
          {"proxy", "set", "--port", "65536"},
          {"proxy", "set", "--enable", "yes"},
          {"proxy", "set", "--password", "inline"}}) {
        SCOPED_TRACE(words[2]);
        const auto o = paramset(words);
        EXPECT_EQ(o.exitCode, 2); // usage
        EXPECT_EQ(o.err.rfind("paramset: proxy set: ", 0), 0u) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
    EXPECT_FALSE(inst.exists("sysdrive/VelMora/common/proxy.ini"));
}

TEST_F(Paramset, TestsAServerAndSaysWhyItFailed) {
    testsupport::HttpOrigin origin;
    ASSERT_TRUE(origin.ok()) << origin.error();
    const std::string port = std::to_string(origin.port());
    auto o = paramset({"test-server", "127.0.0.1", port});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("result:       success"), std::string::npos) << o.out;

    o = paramset({"--json", "test-server", "127.0.0.1", port, "--path", "status/403"});
    EXPECT_EQ(o.exitCode, 9); // the server answered with an error
    EXPECT_NE(o.out.find("\"success\":false"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"exitCode\":9}"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"testMessage\":\"禁止访问\""), std::string::npos) << o.out;
    EXPECT_TRUE(hasLine(o.err, "paramset: test-server: the test failed: 禁止访问 (the server "
                               "answered HTTP 403)"))
        << o.err;

    testsupport::SilentPort silent;
    ASSERT_TRUE(silent.ok()) << silent.error();
    o = paramset({"test-server", "127.0.0.1", std::to_string(silent.port()), "--timeout", "300"});
    EXPECT_EQ(o.exitCode, 7); // timed out
    // Whichever gives up first, the wait or libcurl's own limit of the same
    // length, the cause names the timeout.
    EXPECT_TRUE(
        hasLine(o.err, "paramset: test-server: the test failed: 网络连接异常 (no result "
                       "within 300 ms)") ||
        o.err.find("paramset: test-server: the test failed: 网络连接异常 (timed out after ") !=
            std::string::npos)
        << o.err;
}

// The exit code and the JSON document of a run: the document is read by a
// JSON parser we did not write (Python's), which prints its "exitCode".
std::string jsonExitCode(const testsupport::TempInstallation &inst, const std::string &out) {
    const auto parsed = runProgram(
        inst, "/usr/bin/python3",
        {"-c", "import json, sys\n"
               "d = json.load(sys.stdin)\n"
               "assert isinstance(d, dict), 'not an object'\n"
               "assert 'error' not in d or (isinstance(d['error'], str) and d['error']), 'error'\n"
               "print(d.get('exitCode', 'none'), end='')\n"},
        out);
    return parsed.exitCode == 0 ? parsed.out : "unparsable: " + parsed.err;
}

// Every way a command line can fail, each with the exit code that says
// what failed (see exitcodes.h), one line on stderr that says why, and with
// --json one document on stdout that carries the same code.
TEST_F(Paramset, EveryFailureHasTheExitCodeThatSaysWhatFailedAndIsOneJsonDocument) {
    testsupport::HttpOrigin origin;
    ASSERT_TRUE(origin.ok()) << origin.error();
    testsupport::RefusingPort refusing;
    testsupport::SilentPort silent;
    ASSERT_TRUE(silent.ok()) << silent.error();
    const std::string originPort = std::to_string(origin.port());
    inst.writeFile("afile", "not a folder");
    // A proxy.ini that is a folder can be neither read nor replaced.
    testsupport::TempInstallation broken;
    std::filesystem::create_directories(broken.path("sysdrive/VelMora/common/proxy.ini"));

    struct Case {
        const char *program;
        std::vector<std::string> words; // after --home <the installation>
        int exitCode;
        std::string stderrStart;
    } cases[] = {
        {"paramset", {}, 2, "usage: paramset"},
        {"paramset", {"no-such-command"}, 2, "paramset: unknown command \"no-such-command\""},
        {"paramset", {"--bogus"}, 2, "paramset: unknown option --bogus (see --help)"},
        {"paramset", {"init"}, 2, "paramset: unknown command \"init\""}, // a host command
        {"paramset", {"init", "--help"}, 2, "paramset: unknown command \"init\""},
        {"paramset",
         {"proxy"},
         2,
         "paramset: \"proxy\" needs one of: proxy set, proxy show (see --help)"},
        {"paramset", {"proxy", "set", "--bogus"}, 2, "paramset: proxy set: unknown option --bogus"},
        {"paramset", {"proxy", "set", "--port", "0"}, 2, "paramset: proxy set: --port"},
        {"paramset",
         {"test-server", "127.0.0.1"},
         2,
         "paramset: test-server: needs ADDRESS and PORT"},
        {"paramset",
         {"test-server", "127.0.0.1", "70000"},
         2,
         "paramset: test-server: PORT must be a number from 1 to 65535"},
        {"paramset",
         {"test-server", "127.0.0.1", "80", "--timeout"},
         2,
         "paramset: test-server: --timeout needs a value"},
        {"paramset", {"net-check", "--timeout"}, 2, "paramset: net-check: --timeout needs a value"},
        {"paramset", {"net-check", "--timeout", "0"}, 2, "paramset: net-check: --timeout must be"},
        {"paramset", {"net-check", "extra"}, 2, "paramset: net-check: unknown argument extra"},
        {"paramset", {"channels", "extra"}, 2, "paramset: channels takes no arguments"},
        {"paramset", {"coop-show", "--bogus"}, 2, "paramset: coop-show: unknown option --bogus"},
        {"paramset", {"--home"}, 2, "paramset: --home needs a folder"},
        {"paramset",
         {"--home", inst.path("missing"), "proxy", "show"},
         3,
         "paramset: cannot open the installation: the installation folder " + inst.path("missing") +
             "/ does not exist"},
        {"paramset",
         {"--home", inst.path("afile"), "proxy", "show"},
         3,
         "paramset: cannot open the installation: the installation folder " + inst.path("afile") +
             " is not a folder"},
        {"paramset",
         {"--home", broken.home(), "proxy", "set", "--port", "1"},
         4,
         "paramset: proxy set: cannot write the proxy: "},
        {"paramset",
         {"test-server", "127.0.0.1", std::to_string(refusing.port())},
         6,
         "paramset: test-server: the test failed: 网络连接异常 (connection refused"},
        {"paramset",
         {"test-server", "127.0.0.1", std::to_string(silent.port()), "--timeout", "300"},
         7,
         "paramset: test-server: the test failed: 网络连接异常 ("},
        // The origin stands in for an HTTP proxy that wants a login.
        {"paramset",
         {"test-server", "127.0.0.1", "80", "--path", "status/407", "--proxy-kind", "http",
          "--proxy", "127.0.0.1:" + originPort},
         8,
         "paramset: test-server: the test failed: 代理用户名或口令验证失败"},
        {"paramset",
         {"test-server", "127.0.0.1", originPort, "--path", "status/500"},
         9,
         "paramset: test-server: the test failed: 500:网络连接异常"},
        {"paramset", {"decrypt-channel", inst.path("afile")}, 1, "paramset: "},
#ifdef PARAMSET_HAVE_PARAMHOST
        {"paramhost", {"--bogus"}, 2, "paramhost: unknown option --bogus (see --help)"},
        {"paramhost", {"init", "extra"}, 2, "paramhost: init takes no arguments"},
        {"paramhost", {"subapps", "--all"}, 2, "paramhost: subapps: unknown option --all"},
        {"paramhost", {"show"}, 2, "paramhost: show: show needs a window"},
        {"paramhost", {"show", "nothing"}, 2, "paramhost: show: unknown window nothing"},
        {"paramhost", {"show", "net", "--tab", "99"}, 2, "paramhost: show: no tab 99 to show"},
        {"paramhost", {"show", "net-dialog", "--tab", "7"}, 2, "paramhost: show: no tab 7 to show"},
        {"paramhost",
         {"show", "centre", "--channel", "99"},
         2,
         "paramhost: show: no channel 99 to click"},
        {"paramhost", {"show", "centre", "--menu", "9"}, 2, "paramhost: show: no menu 9 to click"},
        {"paramhost",
         {"show", "db", "--node", "X"},
         2,
         "paramhost: show: --node is for the network page's tree"},
        {"paramhost",
         {"show", "db", "--channel", "1"},
         2,
         "paramhost: show: --channel, --menu and --overflow are for show centre"},
        {"paramhost",
         {"show", "centre", "--tab", "1"},
         2,
         "paramhost: show: --tab is for a window with tabs"},
        {"paramhost",
         {"show", "runparam", "--overflow"},
         2,
         "paramhost: show: --channel, --menu and --overflow are for show centre"},
        {"paramhost",
         {"--home", inst.path("missing"), "init"},
         3,
         "paramhost: cannot open the installation: the installation folder " +
             inst.path("missing") + "/ does not exist"},
        {"paramhost",
         {"--home", inst.path("afile"), "init"},
         3,
         "paramhost: cannot open the installation: the installation folder " + inst.path("afile") +
             " is not a folder"},
        {"paramhost",
         {"show", "db", "--screenshot", inst.path("no/such/folder/db.png")},
         4,
         "paramhost: show: cannot write the screenshot "},
#endif
    };
    for (const Case &c : cases) {
        for (const bool json : {false, true}) {
            std::vector<std::string> words = c.words;
            if (json)
                words.insert(words.begin(), "--json");
            if (std::find(c.words.begin(), c.words.end(), "--home") == c.words.end())
                words.insert(words.begin(), {"--home", inst.home()});
            std::string shown;
            for (const std::string &w : words)
                shown += " " + w;
            SCOPED_TRACE(c.program + shown);
            const auto o = runProgram(inst, c.program, words, {}, "QT_QPA_PLATFORM=offscreen");
            EXPECT_EQ(o.exitCode, c.exitCode) << o.err;
            EXPECT_EQ(o.err.rfind(c.stderrStart, 0), 0u) << o.err;
            if (json) {
                EXPECT_EQ(jsonExitCode(inst, o.out), std::to_string(c.exitCode)) << o.out;
            }
        }
    }
    const auto help = runProgram(inst, "paramset", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *command : {"proxy show", "proxy set", "test-server", "coop-register",
                                "coop-show", "channels", "decrypt-channel"})
        EXPECT_NE(help.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    // The first word of two-word commands shows the usage of each.
    const auto family = runProgram(inst, "paramset", {"proxy", "--help"});
    EXPECT_EQ(family.exitCode, 0);
    EXPECT_EQ(family.out.rfind("usage: paramset [--home DIR] [--json] proxy set ", 0), 0u)
        << family.out;
    EXPECT_NE(family.out.find("\nusage: paramset [--home DIR] [--json] proxy show "),
              std::string::npos)
        << family.out;
}

#ifdef PARAMSET_HAVE_PARAMHOST
// A command without a window never starts the toolkit: with a platform that
// does not exist, building the QApplication would abort the program.
TEST(Paramhost, CommandsWithoutAWindowNeedNoToolkit) {
    testsupport::TempInstallation inst;
    for (const char *command : {"subapps", "init", "upgrade-db"}) {
        SCOPED_TRACE(command);
        const auto o = runProgram(inst, "paramhost", {"--home", inst.home(), command}, {},
                                  "QT_QPA_PLATFORM=no-such-platform");
        EXPECT_EQ(o.exitCode, 0) << o.err;
    }
    const auto o =
        runProgram(inst, "paramhost", {"--home", inst.home(), "show", "db", "--close-after", "1"},
                   {}, "QT_QPA_PLATFORM=no-such-platform");
    EXPECT_NE(o.exitCode, 0);
}

// upgrade-db lists the statements the export ran, and the one that is not
// code page 936 as far as it decodes: that one fails alone.
TEST(Paramhost, UpgradeDbListsEveryStatementOfTheScript) {
    testsupport::TempInstallation inst;
    inst.writeFile("AppComs/DB/MainDBUpScript.ini", "[SQLITE]\r\n"
                                                    "1=CREATE TABLE IF NOT EXISTS T (V TEXT)\r\n"
                                                    "2=INSERT INTO T VALUES ('\x81\x20')\r\n"
                                                    "3=INSERT INTO T VALUES ('x')\r\n");
    const auto o = runProgram(inst, "paramhost", {"--home", inst.home(), "upgrade-db"});
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.out.find("[SQLITE]: 3 statements\n"
                         "  CREATE TABLE IF NOT EXISTS T (V TEXT)\n"
                         "  INSERT INTO T VALUES ('? ')\n"
                         "  INSERT INTO T VALUES ('x')\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.err.find("的语句[2]无法解码"), std::string::npos) << o.err;
}

// Without a command and without a display the host says how to see its
// windows and starts as it always has: init.
TEST(Paramhost, WithoutACommandOrADisplayItSaysHowToSeeTheWindowsAndRunsInit) {
    testsupport::TempInstallation inst;
    const auto o = runProgram(inst, "paramhost", {"--home", inst.home()}, {},
                              "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=no-such-platform");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("xvfb-run paramhost"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("paramhost show centre --screenshot"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("InitSubModelParameter: flag 1"), std::string::npos) << o.out;
}

// Under a display, --json still means one document: paramhost runs init
// instead of opening the centre, and says so without claiming there is no
// display.
TEST(Paramhost, UnderADisplayJsonRunsInitAndSaysWhyNoWindowOpens) {
    testsupport::TempInstallation inst;
    const auto o = runProgram(
        inst, "/usr/bin/xvfb-run",
        {"-a", std::string(PARAMSET_BIN_DIR) + "/paramhost", "--json", "--home", inst.home()}, {},
        "QT_QPA_PLATFORM=");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(hasLine(o.err, "paramhost: --json gives what init prints, so no window is "
                               "shown; without --json paramhost opens the parameter centre. "
                               "Running init."))
        << o.err;
    EXPECT_EQ(o.err.find("no display"), std::string::npos) << o.err;
    EXPECT_EQ(jsonExitCode(inst, o.out), "none") << o.out; // init's own document
    EXPECT_NE(o.out.find("\"export\":\"InitSubModelParameter\",\"flag\":1"), std::string::npos)
        << o.out;
}

// A display named in the environment that cannot be opened (a DISPLAY left
// from a closed ssh -X session, a WAYLAND_DISPLAY without Qt's Wayland
// plugin or without a compositor) is no display: the toolkit would end the
// program. Without a command the host says why and runs init; a window is
// rendered off screen.
TEST(Paramhost, ADisplayThatCannotBeOpenedIsNoDisplay) {
    testsupport::TempInstallation inst;
    int number = 4711;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string x11 = "DISPLAY=:" + std::to_string(number);
    const std::string wayland = "WAYLAND_DISPLAY=" + inst.path("no-compositor");
    for (const std::string &displays :
         {x11 + " WAYLAND_DISPLAY=", "DISPLAY= " + wayland, x11 + " " + wayland}) {
        SCOPED_TRACE(displays);
        const std::string environment = "QT_QPA_PLATFORM= " + displays;
        auto o = runProgram(inst, "paramhost", {"--home", inst.home()}, {}, environment);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.err.find("so no window is shown"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("xvfb-run paramhost"), std::string::npos) << o.err;
        EXPECT_NE(o.out.find("InitSubModelParameter: flag 1"), std::string::npos) << o.out;
        o = runProgram(
            inst, "paramhost",
            {"--home", inst.home(), "show", "runparam", "--screenshot", inst.path("runparam.png")},
            {}, environment);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(inst.readFile("runparam.png").rfind("\x89PNG", 0), 0u);
    }
}

// A click of `show centre` that opens a modal dialog (the database settings
// are a dialog of their own) runs inside the click: off screen the dialog is
// in the picture and closed, and the command ends.
TEST(Paramhost, ShowCentreEndsWhenAClickOpensAModalDialog) {
    testsupport::TempInstallation inst;
    const std::filesystem::path demo = std::string(PARAMSET_BIN_DIR) + "/../demo-installation";
    for (const auto &entry : std::filesystem::directory_iterator(demo)) {
        const std::string name = entry.path().filename().string();
        if (name != "log" && name != "data")
            std::filesystem::copy(entry.path(), inst.path(name),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
    }
    const std::string picture = inst.path("centre.png");
    // A command that does not end is killed, and fails, rather than the test stalling.
    const auto o = runProgram(inst, "/usr/bin/timeout",
                              {"-k", "5", "60", std::string(PARAMSET_BIN_DIR) + "/paramhost",
                               "--home", inst.home(), "show", "centre", "--channel", "0", "--menu",
                               "1", "--screenshot", picture},
                              {}, "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("ConfigCenterHandle="), std::string::npos) << o.out;
    EXPECT_EQ(inst.readFile("centre.png").rfind("\x89PNG", 0), 0u);
}

// The network page as `show net` opens it, off screen: a picture of the host
// main window with the chosen node's parameters; an unknown node is an error.
TEST(Paramhost, ShowNetWritesAPictureOfTheChosenNode) {
    testsupport::TempInstallation inst;
    inst.addSubApp({"GS", "申报", "apps/GS/", "GS.ncc", "", 0, true});
    const std::string picture = inst.path("net.png");
    auto o = runProgram(
        inst, "paramhost",
        {"--home", inst.home(), "--json", "show", "net", "--node", "申报", "--screenshot", picture},
        {}, "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "{\"screenshot\":\"" + picture + "\"}\n");
    EXPECT_EQ(inst.readFile("net.png").rfind("\x89PNG", 0), 0u);
    o = runProgram(inst, "paramhost",
                   {"--home", inst.home(), "show", "net-docked", "--node", "无此节点"}, {},
                   "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(hasLine(o.err, "paramhost: show: no tree node 无此节点")) << o.err;
    // A number that is none is refused, not read as 0.
    o = runProgram(inst, "paramhost", {"--home", inst.home(), "show", "net-dialog", "--tab", "x"},
                   {}, "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(hasLine(o.err, "paramhost: show: --tab needs a number, not \"x\"")) << o.err;
    // The cooperative tab of an installation that is not cooperative is
    // hidden: it cannot be brought forward, and no picture shows it.
    o = runProgram(inst, "paramhost",
                   {"--home", inst.home(), "show", "net-dialog", "--tab", "2", "--screenshot",
                    inst.path("coop.png")},
                   {}, "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_TRUE(hasLine(o.err, "paramhost: show: no tab 2 to show")) << o.err;
    EXPECT_FALSE(std::filesystem::exists(inst.path("coop.png")));
    o = runProgram(inst, "paramhost",
                   {"--home", inst.home(), "show", "net-dialog", "--tab", "1", "--tab-keys", "2"},
                   {}, "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(o.exitCode, 0) << o.err;
}

// The host reaches the module through its exports only: none of the module's
// code is linked into it.
TEST(Paramhost, HoldsNoCodeOfTheModule) {
    testsupport::TempInstallation inst;
    const auto o = runProgram(inst, "/usr/bin/env",
                              {"nm", "-C", std::string(PARAMSET_BIN_DIR) + "/paramhost"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    for (const char *space :
         {"paramset::commconfig::", "paramset::connectivity::", "paramset::paramcenter::",
          "paramset::controlkit::", "paramset::frames::", "paramset::pages::"})
        EXPECT_EQ(o.out.find(space), std::string::npos) << space;
}
#endif

} // namespace
