// A writer killed at any moment leaves its file as it was before the write or
// as the write made it, never a mixture: proxy.ini, proxy.ini with
// UserConfig.ini in one step, and a communication file.
#include "commconfig/proxystore.h"
#include "commconfig/updateserver.h"
#include "platform/inifile.h"

#include "support/installation.h"
#include "support/killtrials.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace cc = paramset::commconfig;

namespace {

const char kProxyIni[] = "sysdrive/VelMora/common/proxy.ini";

// The two records differ in each of their seven fields, so a file that mixed parts of both would
// equal neither of the expected texts.
cc::TProxyInfor recordA() { return {true, 2, "a.example", 1080, true, "alice", "first secret"}; }
cc::TProxyInfor recordB() { return {false, 1, "b.example", 3128, false, "bob", "second"}; }

// A trial run passes with an empty failure text and at least kTrialsWanted rounds; the split
// printed shows whether the kills fell on both sides of the write or on one.
void expectSurvived(const testsupport::KillTrials &trials) {
    EXPECT_EQ(trials.failure, "");
    EXPECT_GE(trials.rounds, testsupport::kTrialsWanted);
    std::cout << trials.rounds << " kills: " << trials.sawFirst << " left the first version, "
              << trials.sawSecond << " the second\n";
}

TEST(AtomicWrite, AKilledProxyWriterLeavesTheOldOrTheNewFile) {
    testsupport::TempInstallation tmp;
    // Enough other sections that one write takes a moment.
    std::string filler;
    for (int i = 0; i < 800; ++i)
        filler += "[Group" + std::to_string(i) + "]\r\nProxyServer=host" + std::to_string(i) +
                  ".example\r\nProxyPort=" + std::to_string(1000 + i) + "\r\n\r\n";
    tmp.writeFile(kProxyIni, filler);
    const std::string file = tmp.path(kProxyIni);

    // Two undisturbed writes give the exact file contents that count as the first and the second
    // version. Both are taken with the filler in place, since the whole text is compared and not
    // just the NetWork section.
    cc::WriteProxyInfor(recordA(), "NetWork", file);
    const std::string textA = tmp.readFile(kProxyIni);
    cc::WriteProxyInfor(recordB(), "NetWork", file);
    const std::string textB = tmp.readFile(kProxyIni);
    // With equal texts the trials could not tell one version from the other.
    ASSERT_NE(textA, textB);

    auto trials = testsupport::runKillTrials(
        file,
        [&](bool first) { cc::WriteProxyInfor(first ? recordA() : recordB(), "NetWork", file); },
        textA, textB);
    expectSurvived(trials);
    // The last kill may have left either record. Dropping the first letter of a.example or
    // b.example leaves .example, so this holds for both and shows that the store can still read
    // the file.
    EXPECT_EQ(cc::ReadProxyInfor("NetWork", file).server.substr(1), ".example");
}

TEST(AtomicWrite, AKilledWriterOfTheProxyAndUserConfigLeavesBothOldOrBothNew) {
    testsupport::TempInstallation tmp;
    // Large enough files that the step takes a moment between its files.
    std::string filler;
    for (int i = 0; i < 800; ++i)
        filler += "[Group" + std::to_string(i) + "]\r\nProxyServer=host" + std::to_string(i) +
                  ".example\r\n\r\n";
    tmp.writeFile(kProxyIni, filler);
    tmp.writeFile("AppComs/Main/UserConfig.ini", filler);
    // The change sets the server and nothing else, so that one value is what the look below
    // compares between the two files.
    auto change = [](bool first) {
        cc::TProxyChange c;
        c.server = first ? "first.example" : "second.example";
        cc::ChangeProxyInfor(c, "NetWork", {}, true);
    };
    // What the next user of the store sees: it ends a step a killed writer
    // left, then reads both files.
    auto look = [&]() -> std::string {
        // The store's read has to come first. IniFile reads UserConfig.ini directly, and before
        // the interrupted step is ended that file could still hold the other version.
        const std::string proxy = cc::ReadProxyInfor("NetWork").server;
        const std::string user =
            paramset::platform::IniFile(tmp.path("AppComs/Main/UserConfig.ini"))
                .readString("NetWork", "ProxyServer", "");
        // A mismatch is returned as a sentence, which is neither "first" nor "second", so the text
        // itself says what each file held.
        if (proxy != user)
            return "proxy.ini holds " + proxy + ", UserConfig.ini " + user;
        return proxy == "first.example" ? "first" : proxy == "second.example" ? "second" : proxy;
    };
    // One completed change puts a known server in both files. Without it, a kill before the first
    // write took effect would leave the filler, which has no NetWork section.
    change(true);
    expectSurvived(testsupport::runKillTrials(tmp.path("sysdrive/VelMora/common/"), change, look));
}

TEST(AtomicWrite, AKilledCommunicationFileWriterLeavesTheOldOrTheNewFile) {
    testsupport::TempInstallation tmp;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG><COMMUNICATIONS>\n";
    for (int i = 0; i < 2000; ++i)
        xml += "<C><NAME>BIZ" + std::to_string(i) +
               "</NAME><SERVERS><S><SERVERIP>10.0.0.1</SERVERIP><PORT>1</PORT></S></SERVERS></C>\n";
    // The entry to be changed comes last, behind 2000 others, so a file cut short would lose it.
    xml += "<C><NAME>AUTHCOMMUNICATION</NAME><SERVERS><S><SERVERIP>old</SERVERIP>"
           "<PORT>80</PORT></S></SERVERS></C>\n</COMMUNICATIONS></CONFIG>\n";
    tmp.writeFile("MainCommunication.ncc", xml);
    const std::string file = tmp.path("MainCommunication.ncc");

    // The callback returns nothing, so a save that reports false is turned into an exception and
    // cannot pass as a finished write.
    auto save = [&](bool first) {
        if (!cc::SaveUpdateServerToFile(file, first ? "first.example" : "second.example",
                                        first ? "8001" : "8002"))
            throw std::runtime_error("not saved");
    };
    save(true);
    const std::string textA = tmp.readFile("MainCommunication.ncc");
    save(false);
    const std::string textB = tmp.readFile("MainCommunication.ncc");
    ASSERT_NE(textA, textB);
    expectSurvived(testsupport::runKillTrials(file, save, textA, textB));
}

} // namespace
