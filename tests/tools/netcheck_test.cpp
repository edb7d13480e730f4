// paramset net-check against real peers on loopback: an HTTP origin that
// stands for every server, tinyproxy as the saved proxy, a refusing port and
// a silent one.
#include "commconfig/proxystore.h"
#include "commconfig/subappinit.h"
#include "platform/codec.h"
#include "settings/businessservers.h"
#include "support/installation.h"
#include "support/peers.h"
#include "support/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using paramset::commconfig::TProxyInfor;

// Builds one <C> record with a single server on 127.0.0.1. The arguments go in unescaped, which
// lets ext carry whole elements, such as the readonly ITEM in SetUp.
std::string communication(const std::string &name, const std::string &describe, int port,
                          const std::string &action, const std::string &ext = "") {
    return "<C><NAME>" + name + "</NAME><DESCRIBE>" + describe +
           "</DESCRIBE><SERVERS><S>"
           "<SERVERIP>127.0.0.1</SERVERIP><PORT>" +
           std::to_string(port) +
           "</PORT>"
           "<SERVERACTION>" +
           action + "</SERVERACTION></S></SERVERS><EXT>" + ext + "</EXT></C>";
}

// The text is converted as a whole to code page 936, to agree with the encoding the prolog
// declares. An empty argument gives a well-formed file that lists no servers.
std::string commFile(const std::string &communications) {
    return paramset::platform::toCp936("<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
                                       "<CONFIG><COMMUNICATIONS>" +
                                       communications + "</COMMUNICATIONS></CONFIG>\n");
}

// The line of the table that names `what`; empty when there is none.
std::string lineOf(const std::string &out, const std::string &what) {
    std::istringstream lines(out);
    // rfind from position 0 can match only at the start of the line. The two spaces stand for the
    // column gap and end the name, so 服务器29 does not find the row of 服务器299.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(what + "  ", 0) == 0)
            return line;
    return {};
}

// The installation the tests share in shape: an update server and a proxy test that both reach the
// origin, one enabled application (ZVGS) and one disabled (ZVCX). Tests that need business servers
// write ZVGS.ncc themselves. The update server and the proxy take a row each, so a run reports two
// rows more than ZVGS has servers.
class NetCheck : public ::testing::Test {
protected:
    NetCheck() : proxy(testsupport::ProxyProcess::tinyproxy()) {}

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a peer that did not start is
        // reported as such and not as a fault of net-check.
        ASSERT_TRUE(origin.ok()) << origin.error();
        ASSERT_TRUE(proxy->ok()) << proxy->error();
        inst.writeFile(
            "MainCommunication.ncc",
            commFile(communication("AUTHCOMMUNICATION", "升级服务器", origin.port(), "update/check",
                                   "<ITEM name=\"readonly\" value=\"0\"/>")));
        // The address the proxy row asks for: the first test expects that row's URL to be this
        // host and port without a path.
        inst.writeFile("AppComs/Main/ZVCommon.ini",
                       "[SysCofig]\r\nNetTestUrl=127.0.0.1\r\nNetTestPort=" +
                           std::to_string(origin.port()) + "\r\n");
        // Use type 1: system management (the update server and the proxy
        // test) goes through the proxy, the business systems go direct.
        TProxyInfor record;
        record.enable = true;
        // Mode 0 is the kind that net-check shows as http; the test of the proxy without a server
        // uses 2, SOCKS5.
        record.mode = 0;
        record.server = "127.0.0.1";
        record.port = proxy->port();
        paramset::commconfig::WriteProxyInfor(record, "PortalNetWork");
        paramset::commconfig::WriteProxyUseType(1, "system");
        inst.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "ZVGS.ncc", "", 0, true});
        // The last argument, false, disables the application. Its only server is the silent port,
        // so testing it after all would add a row and a failure to the run.
        inst.addSubApp({"ZVCX", "查询统计", "apps/ZVCX/", "ZVCX.ncc", "", 0, false});
        inst.writeFile("apps/ZVCX/ZVCX.ncc",
                       commFile(communication("CX", "查询", silent.port(), "cx")));
    }

    // Answers get a limit no loaded machine reaches; a run with a silent
    // server passes a shorter one, which that server waits out.
    testsupport::ProgramOutcome netCheck(std::vector<std::string> words = {},
                                         const char *timeoutMs = "15000") {
        // The caller's words end up behind the command and its timeout, as options of net-check:
        // {"--json"} with "3000" runs --home DIR net-check --timeout 3000 --json.
        words.insert(words.begin(), {"--home", inst.home(), "net-check", "--timeout", timeoutMs});
        return testsupport::runProgram(inst, "paramset", words);
    }

    testsupport::TempInstallation inst;
    testsupport::HttpOrigin origin;
    testsupport::SilentPort silent;
    std::unique_ptr<testsupport::ProxyProcess> proxy;
};

TEST_F(NetCheck, TestsEveryServerThroughTheProxyTheirClientGroupUses) {
    // GS2 has no description, so its row is named by its position among the servers of the
    // application: 服务器2.
    inst.writeFile("apps/ZVGS/ZVGS.ncc",
                   commFile(communication("GS1", "申报服务器", origin.port(), "svc/declare") +
                            communication("GS2", "", origin.port(), "svc/pay")));
    auto o = netCheck();
    ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
    const std::string viaProxy = "http 127.0.0.1:" + std::to_string(proxy->port());
    const std::string at = "http://127.0.0.1:" + std::to_string(origin.port());
    struct Row {
        const char *what;
        std::string url, via;
    };
    // The business rows go direct although a proxy is saved, because use type 1 gives it to system
    // management only.
    for (const Row &row :
         {Row{"update server", at + "/update/check", viaProxy}, Row{"proxy", at, viaProxy},
          Row{"申报纳税 申报服务器", at + "/svc/declare", "direct (the proxy is off)"},
          Row{"申报纳税 服务器2", at + "/svc/pay", "direct (the proxy is off)"}}) {
        SCOPED_TRACE(row.what);
        const std::string line = lineOf(o.out, row.what);
        ASSERT_FALSE(line.empty()) << o.out;
        // The spaces on both sides make the whole column match. The bare origin address begins the
        // other URLs as well, so without the closing space the proxy row would also accept one
        // with a path.
        EXPECT_NE(line.find(" " + row.url + " "), std::string::npos) << line;
        EXPECT_NE(line.find(" " + row.via + " "), std::string::npos) << line;
        EXPECT_NE(line.find(" ok "), std::string::npos) << line;
        EXPECT_NE(line.find(" ms"), std::string::npos) << line;
    }
    EXPECT_TRUE(lineOf(o.out, "查询统计 查询").empty()) << "a disabled application is left out";
    EXPECT_EQ(o.err.find("net-check:"), std::string::npos) << o.err;
    // Each server was asked once, the business ones for their own paths.
    const auto requests = origin.requestLines();
    // Two requests come through tinyproxy (update server and proxy test) and two directly. The
    // proxy test has no path of its own to look for below, so this count is what covers it.
    EXPECT_EQ(requests.size(), 4u);
    for (const char *path : {"/update/check", "/svc/declare", "/svc/pay"})
        EXPECT_NE(
            std::find_if(requests.begin(), requests.end(),
                         [&](const std::string &r) { return r.find(path) != std::string::npos; }),
            requests.end())
            << path;
}

TEST_F(NetCheck, AFailingServerIsReportedWithTheTestsMessageAndFailsTheRun) {
    testsupport::RefusingPort refusing;
    // One server for each outcome: an answer, a refusal and silence.
    inst.writeFile("apps/ZVGS/ZVGS.ncc",
                   commFile(communication("GS1", "申报服务器", origin.port(), "svc/declare") +
                            communication("GS2", "缴款服务器", refusing.port(), "svc/pay") +
                            communication("GS3", "回执服务器", silent.port(), "svc/ack")));
    auto o = netCheck({}, "3000");
    // The first server that failed, in the order shown, was refused.
    EXPECT_EQ(o.exitCode, 6) << o.out;
    EXPECT_NE(lineOf(o.out, "申报纳税 申报服务器").find(" ok "), std::string::npos) << o.out;
    // The test's message, and the cause beneath it.
    EXPECT_NE(lineOf(o.out, "申报纳税 缴款服务器").find("网络连接异常 (connection refused"),
              std::string::npos)
        << o.out;
    const std::string silentLine = lineOf(o.out, "申报纳税 回执服务器");
    // A timeout can be worded in two ways, depending on which limit runs out first (see
    // programs_test.cpp), so only the start of the message is checked.
    EXPECT_NE(silentLine.find("网络连接"), std::string::npos) << o.out;
    EXPECT_EQ(silentLine.find(" ok "), std::string::npos) << o.out;
    // Five is the update server, the proxy and the three servers of ZVGS; the refused and the
    // silent one failed.
    EXPECT_NE(o.err.find("paramset: net-check: 2 of 5 servers failed"), std::string::npos) << o.err;

    o = netCheck({"--json"}, "3000");
    EXPECT_EQ(o.exitCode, 6);
    // The closing brace pins exitCode as the last member of its object.
    EXPECT_NE(o.out.find("\"exitCode\":6}"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"failed\":2"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"cause\":\"connection refused"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"subApp\":\"ZVGS\",\"row\":2"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"kind\":\"update\""), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"proxy\":{\"kind\":\"http\",\"server\":\"127.0.0.1\""),
              std::string::npos)
        << o.out;
}

// An installation may list more servers than a process may have threads:
// the check still tests every one. Under an address-space limit (and one
// allocator arena, whose reservations would otherwise fill it first) a thread
// for each of these servers at once cannot be had. They refuse at once, so
// the run is quick.
TEST_F(NetCheck, TestsEveryServerOfAnInstallationWithMoreServersThanThreadsCanBeHad) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Clang reports the sanitizer through __has_feature, GCC through the macro above. The check is
    // nested because a compiler without __has_feature could not parse it in the #elif itself.
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
#endif
#endif
    constexpr int kServers = 300;
    testsupport::RefusingPort refusing;
    std::string communications;
    for (int i = 0; i < kServers; ++i)
        communications += communication("GS" + std::to_string(i), "服务器" + std::to_string(i),
                                        refusing.port(), "svc");
    inst.writeFile("apps/ZVGS/ZVGS.ncc", commFile(communications));
    const auto o =
        testsupport::runProgram(inst, "/usr/bin/prlimit",
                                {"--as=1073741824", std::string(PARAMSET_BIN_DIR) + "/paramset",
                                 "--home", inst.home(), "net-check", "--timeout", "15000"},
                                {}, "MALLOC_ARENA_MAX=1");
    EXPECT_EQ(o.exitCode, 6) << o.err; // the first failure: refused
    // The other two, the update server and the proxy, still answer under the limit.
    EXPECT_NE(o.err.find("paramset: net-check: 300 of 302 servers failed"), std::string::npos)
        << o.err;
    // 303 lines: 300 business rows, the update server, the proxy and the heading.
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), kServers + 3) << o.out; // and the head
    // The row of the last server, 服务器299, shows that the list was worked through to its end.
    EXPECT_NE(lineOf(o.out, "申报纳税 服务器" + std::to_string(kServers - 1))
                  .find("网络连接异常 (connection refused"),
              std::string::npos)
        << o.out;
}

TEST_F(NetCheck, ASavedProxyWithoutAServerIsReportedAsDirectAndAMissingSectionIsAnError) {
    inst.writeFile("apps/ZVGS/ZVGS.ncc",
                   commFile(communication("GS1", "申报服务器", origin.port(), "svc/declare")));
    // On, SOCKS5, a port and no server: every test goes direct.
    TProxyInfor record;
    record.enable = true;
    record.mode = 2;
    record.port = 3128;
    paramset::commconfig::WriteProxyInfor(record, "NetWork");
    // Under use type 0 both groups read [NetWork], so the update server and the business server
    // give the same reason for going direct. The record SetUp saved in [PortalNetWork] is still in
    // the file but plays no part.
    paramset::commconfig::WriteProxyUseType(0, "system");

    auto o = netCheck();
    // Only the proxy row fails, and with a message about the missing address rather than a
    // connection error; the servers themselves answer.
    EXPECT_EQ(o.exitCode, 1) << "the proxy itself cannot be tested: " << o.out;
    for (const char *what : {"update server", "申报纳税 申报服务器"}) {
        const std::string line = lineOf(o.out, what);
        EXPECT_NE(line.find(" direct (the proxy has no server) "), std::string::npos) << o.out;
        EXPECT_NE(line.find(" ok "), std::string::npos) << line;
    }
    EXPECT_NE(lineOf(o.out, "proxy").find("代理服务器地址不能为空！"), std::string::npos) << o.out;
    // The saved kind must not show up for connections that did not use it.
    EXPECT_EQ(o.out.find("socks5"), std::string::npos) << o.out;

    const std::string port = std::to_string(origin.port());
    auto test = [&](std::vector<std::string> words) {
        // The options given follow the address and port, which are those of the origin, so a
        // direct test succeeds.
        words.insert(words.begin(), {"--home", inst.home(), "test-server", "127.0.0.1", port});
        return testsupport::runProgram(inst, "paramset", words);
    };
    // No section is named here, and the output shows that [NetWork] was taken.
    o = test({"--use-saved-proxy"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("proxy:        direct (the proxy has no server) (saved in [NetWork]"),
              std::string::npos)
        << o.out;
    o = test({"--json", "--use-saved-proxy", "NetWork"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("\"proxy\":null,\"direct\":\"the proxy has no server\""),
              std::string::npos)
        << o.out;

    // Counted after the runs above, so that an unchanged number proves the refused command sent
    // the origin nothing.
    const size_t asked = origin.requestCount();
    o = test({"--use-saved-proxy", "Nope"});
    EXPECT_EQ(o.exitCode, 2) << o.out; // the section given names nothing
    EXPECT_EQ(o.err.rfind("paramset: test-server: --use-saved-proxy: no proxy is saved in [Nope] "
                          "of " +
                              inst.path("sysdrive/VelMora/common/proxy.ini") +
                              " (no such section in the file)",
                          0),
              0u)
        << o.err;
    EXPECT_EQ(origin.requestCount(), asked) << "nothing is tested";
}

TEST_F(NetCheck, TestsTheBusinessServerAsThePageSavedIt) {
    // The installed file names a port that refuses, so an ok row can only come from the user's
    // copy.
    testsupport::RefusingPort refusing;
    inst.writeFile("apps/ZVGS/ZVGS.ncc",
                   commFile(communication("GS1", "申报服务器", refusing.port(), "svc/declare")));
    // The page's save: the user copy gets the new port, the installation's stays.
    paramset::commconfig::ReInitAppNetConfig();
    // Rows count from 1 here: the only server of ZVGS is row 1. The new port is passed as text.
    ASSERT_TRUE(paramset::settings::BusinessServerModel::ApplyNetModify(
                    "ZVGS", paramset::settings::kPortField, 1, std::to_string(origin.port()))
                    .ok());
    // The save happens in this process and net-check runs in another, so the changed port has to
    // reach it through this file.
    ASSERT_TRUE(inst.exists("users/default/apps/ZVGS/ZVGS.ncc"));
    const auto o = netCheck();
    EXPECT_EQ(o.exitCode, 0) << o.out << o.err;
    const std::string line = lineOf(o.out, "申报纳税 申报服务器");
    // Only the port differs from the installed record; the path is kept.
    EXPECT_NE(line.find(" http://127.0.0.1:" + std::to_string(origin.port()) + "/svc/declare "),
              std::string::npos)
        << o.out;
    EXPECT_NE(line.find(" ok "), std::string::npos) << line;
}

TEST_F(NetCheck, AServerThePageWouldRefuseToTestIsReportedWithThePagesMessage) {
    // Replaces the file from SetUp with one that lists no servers, so the update server has no
    // address left.
    inst.writeFile("MainCommunication.ncc", commFile(""));
    auto o = netCheck();
    // The general code 1, as for the proxy without a server: no connection was tried, so neither 6
    // (refused) nor 7 (timed out) applies.
    EXPECT_EQ(o.exitCode, 1);
    const std::string line = lineOf(o.out, "update server");
    EXPECT_NE(line.find("更新服务器地址不能为空！"), std::string::npos) << o.out;
    // The row is still shown, with this text in place of a URL.
    EXPECT_NE(line.find("(no address)"), std::string::npos) << line;
}

} // namespace
