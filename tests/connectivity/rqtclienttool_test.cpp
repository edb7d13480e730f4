/*
 * Tests TRQTClientToolDll, which loads a tool library at run time and calls its entries by name.
 * ToolCopy gives a test its own folder with a copy of the library, because the library keeps its
 * host record beside itself. The tests load a library, call through the wrapper, then look at the
 * return code, at the parameters in the text, which is both input and output, and at the stored
 * host. A missing library or entry has to give a failure code and a message, not a crash.
 */
#include "connectivity/rqtclienttool.h"

#include "host/paramstring.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "support/peers.h"

#include <gtest/gtest.h>

#include <filesystem>

using paramset::connectivity::kRQTTextCapacity;
using paramset::connectivity::TRQTClientToolDll;
using paramset::host::GetParamValue;
using paramset::host::SetParamValue;

namespace {

const std::string kBin = PARAMSET_BIN_DIR "/";

// An installation folder with its own copy of a tool library, so that the
// host record the tool writes lands there.
class ToolCopy {
public:
    // The copy always gets the standard file name, whichever library it was made from, so an older
    // build can take the place of the current one.
    explicit ToolCopy(const std::string &builtName = "libZVRQTClientTool.so") {
        std::filesystem::copy_file(kBin + builtName, path());
    }
    std::string path() const { return folder_.path() + TRQTClientToolDll::LibraryFileName(); }
    std::string record() const { return folder_.path() + "RQTHostInfo.ini"; }
    void writeRecord(const std::string &ip, int port) const {
        paramset::platform::IniFile ini(record());
        // With an empty ip the key is not written at all, so the record has a port but no host, as
        // before the first registration.
        if (!ip.empty())
            ini.writeString("HostInfo", "HostIP", ip);
        ini.writeInteger("HostInfo", "HostPort", port);
        ini.save();
    }

private:
    testsupport::TempFolder folder_;
};

// A port that accepts connections, as the cooperative host would.
class ListeningHost : public testing::Test {
protected:
    // The port accepts and never answers, which is enough here: the host test in the library
    // passes once it can connect.
    void SetUp() override { ASSERT_TRUE(host.ok()) << host.error(); }
    testsupport::SilentPort host;
};

TEST(RQTClientTool, TheLibraryNameIsThePlatformsForm) {
    EXPECT_EQ(TRQTClientToolDll::LibraryFileName(), "libZVRQTClientTool.so");
}

TEST(RQTClientTool, AnEmptyPathLoadsTheLibraryBesideThisModule) {
    TRQTClientToolDll tool;
    tool.Load("");
    ASSERT_TRUE(tool.Loaded());
    // Both paths are made canonical, so links or relative parts in either do not matter.
    EXPECT_EQ(std::filesystem::canonical(tool.LibraryPath()),
              std::filesystem::canonical(kBin + "libZVRQTClientTool.so"));
    for (const char *name : {"RQTInitialize", "RQTUpdateHostInfo", "RQTTestHostConnect",
                             "RQTHostIP", "RQTHostPort", "RQTHostUserName"})
        EXPECT_TRUE(tool.HasEntry(name)) << name;
}

TEST(RQTClientTool, AMissingLibraryLeavesItUnloadedAndEveryCallFails) {
    testsupport::TempFolder empty;
    TRQTClientToolDll tool;
    tool.Load(empty.path() + TRQTClientToolDll::LibraryFileName());
    EXPECT_FALSE(tool.Loaded());
    // The text starts with a parameter of its own, to show that a failed call adds ResultMsgStr
    // and keeps what was there.
    std::string text = "UserShareBase=1";
    EXPECT_EQ(tool.TestHostConnect("127.0.0.1", 1, text), TRQTClientToolDll::kMissingEntry);
    EXPECT_EQ(GetParamValue(text, "UserShareBase"), "1");
    EXPECT_EQ(GetParamValue(text, "ResultMsgStr"), "协同客户端工具库缺少函数 RQTTestHostConnect");
    // Emptied so that the message found next can come only from the second call.
    text.clear();
    EXPECT_EQ(tool.UpdateHostInfo("127.0.0.1", 1, text), TRQTClientToolDll::kMissingEntry);
    EXPECT_FALSE(GetParamValue(text, "ResultMsgStr").empty());
    EXPECT_EQ(tool.HostIP(), "");
    EXPECT_EQ(tool.HostPort(), 0);
    EXPECT_EQ(tool.HostUserName(), "");
    std::string initial = "a=1";
    // Initialize returns nothing to check, so the untouched text is the sign that it did nothing.
    tool.Initialize(0, initial);
    EXPECT_EQ(initial, "a=1");
}

TEST(RQTClientTool, AFileThatIsNoLibraryLeavesItUnloaded) {
    testsupport::TempFolder folder;
    const std::string path = folder.path() + TRQTClientToolDll::LibraryFileName();
    paramset::platform::writeFileAtomically(path, "not a library");
    TRQTClientToolDll tool;
    tool.Load(path);
    EXPECT_FALSE(tool.Loaded());
}

TEST(RQTClientTool, AnOlderLibraryWithoutSomeEntriesLoadsAndFailsOnlyTheirCalls) {
    ToolCopy copy("libZVRQTClientToolLegacy.so");
    TRQTClientToolDll tool;
    tool.Load(copy.path());
    ASSERT_TRUE(tool.Loaded());
    EXPECT_FALSE(tool.HasEntry("RQTInitialize"));
    std::string text;
    EXPECT_EQ(tool.TestHostConnect("127.0.0.1", 1, text), TRQTClientToolDll::kMissingEntry);
    EXPECT_EQ(GetParamValue(text, "ResultMsgStr"), "协同客户端工具库缺少函数 RQTTestHostConnect");
    text.clear();
    // The entries are looked up one by one: this library lacks the host test but can still
    // register a host and read it back.
    EXPECT_EQ(tool.UpdateHostInfo("127.0.0.1", 7200, text), 0);
    EXPECT_EQ(tool.HostIP(), "127.0.0.1");
    EXPECT_EQ(tool.HostPort(), 7200);
}

TEST_F(ListeningHost, RegisteringTestsTheHostThenStoresIt) {
    ToolCopy copy;
    // Only the port is configured, and it is the listening one, so HostIP is empty until the
    // registration below.
    copy.writeRecord("", host.port());
    TRQTClientToolDll tool;
    tool.Load(copy.path());
    ASSERT_TRUE(tool.Loaded());
    EXPECT_EQ(tool.HostIP(), "");
    ASSERT_EQ(tool.HostPort(), host.port());

    // The dialog's steps: test the typed host on the configured port, then
    // register it with the text the test left.
    std::string text = SetParamValue("", "UserShareBase", "1");
    // The same text goes through both calls, so the second one gets whatever the first one wrote
    // into it. ASSERT keeps a failed test from being followed by a registration.
    ASSERT_EQ(tool.TestHostConnect("127.0.0.1", tool.HostPort(), text), 0)
        << GetParamValue(text, "ResultMsgStr");
    ASSERT_EQ(tool.UpdateHostInfo("127.0.0.1", tool.HostPort(), text), 0)
        << GetParamValue(text, "ResultMsgStr");
    EXPECT_EQ(GetParamValue(text, "UserShareBase"), "1");
    EXPECT_EQ(tool.HostIP(), "127.0.0.1");
    EXPECT_EQ(tool.HostPort(), host.port());
    // The text names no user, yet one is stored with the host.
    EXPECT_FALSE(tool.HostUserName().empty());

    // The record is the installation's: a fresh load reads it back.
    TRQTClientToolDll again;
    again.Load(copy.path());
    EXPECT_EQ(again.HostIP(), "127.0.0.1");
}

TEST(RQTClientTool, AHostThatRefusesIsReportedInResultMsgStr) {
    ToolCopy copy;
    testsupport::RefusingPort refusing;
    // The port number is kept because the message must name the exact address that was tried.
    const int refused = refusing.port();
    TRQTClientToolDll tool;
    tool.Load(copy.path());
    ASSERT_TRUE(tool.Loaded());
    std::string text = SetParamValue("", "UserShareBase", "1");
    EXPECT_NE(tool.TestHostConnect("127.0.0.1", refused, text), 0);
    const std::string why = GetParamValue(text, "ResultMsgStr");
    EXPECT_NE(why.find("无法连接协同主机 127.0.0.1:" + std::to_string(refused)), std::string::npos)
        << why;
    // Nothing was registered.
    EXPECT_FALSE(std::filesystem::exists(copy.record()));
}

TEST(RQTClientTool, ASecondLoadReplacesTheFirstLibrary) {
    ToolCopy first;
    ToolCopy second;
    // The two records differ in host and port, so the values read below tell which library
    // answered.
    first.writeRecord("10.0.0.1", 7101);
    second.writeRecord("10.0.0.2", 7102);
    TRQTClientToolDll tool;
    tool.Load(first.path());
    EXPECT_EQ(tool.HostIP(), "10.0.0.1");
    tool.Load(second.path());
    EXPECT_EQ(tool.LibraryPath(), second.path());
    EXPECT_EQ(tool.HostIP(), "10.0.0.2");
    EXPECT_EQ(tool.HostPort(), 7102);
}

TEST(RQTClientTool, ALongTextIsCutToFitTheBufferWithItsTerminatingZero) {
    // One byte stays for the zero: without it the library would read past
    // the buffer, and our stand-in refuses such a text. "a" and then two-byte
    // characters: a cut at 10239 bytes would tear the last character in half.
    std::string chinese = "a", fitted = "a";
    for (int i = 0; i < 6000; ++i)
        chinese += "中";
    // In CP936 the "a" takes one byte and each 中 two, so 1 + 2 × 5119 = 10239 bytes: all of the
    // buffer but the byte for the zero. The text sent has 1 + 2 × 6000 = 12001.
    for (int i = 0; i < 5119; ++i)
        fitted += "中";
    // The name and the equals sign take 13 bytes, so 20013 are sent and 10239 remain, 10226 of
    // them x.
    const std::string ascii = "HostUserName=" + std::string(20000, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {chinese, fitted}, {ascii, ascii.substr(0, kRQTTextCapacity - 1)}};
    ToolCopy copy;
    TRQTClientToolDll tool;
    tool.Load(copy.path());
    ASSERT_TRUE(tool.Loaded());
    for (const auto &[sent, echoed] : cases) {
        SCOPED_TRACE(sent.substr(0, 16));
        // Checks the expected text itself: it must fill the buffer exactly, or the case would not
        // test the limit.
        ASSERT_EQ(paramset::platform::toCp936(echoed).size(), kRQTTextCapacity - 1);
        // A copy, because the call replaces the text with what the library hands back, which shows
        // how much of it arrived.
        std::string text = sent;
        EXPECT_EQ(tool.UpdateHostInfo("127.0.0.1", 7101, text), 0) << text.substr(0, 80);
        EXPECT_EQ(text, echoed);
    }
}

} // namespace
