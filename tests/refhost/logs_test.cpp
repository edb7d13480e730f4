// The host's logs: timestamped lines appended in the installation's log folder.
#include "support/installation.h"

#include <tessel.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using testsupport::TempInstallation;

TEST(Logs, DebugLinesAreAppendedWithTheirTime) {
    TempInstallation inst;
    WriteDebugLog("first");
    WriteDebugLog("第二行");
    // regex_match must cover the whole file, not find a part of it. The pattern therefore also
    // proves that each call adds one line ended by a single \n, in call order, with nothing before
    // or after.
    const std::regex expected("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d first\n"
                              "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 第二行\n");
    EXPECT_TRUE(std::regex_match(inst.readFile("log/Debug.log"), expected))
        << inst.readFile("log/Debug.log");
    EXPECT_FALSE(inst.exists("log/DB.log"));
}

TEST(Logs, DatabaseLinesCarryTheirTitle) {
    TempInstallation inst;
    WriteDBDebugLog("MainAppCon", "[eror]SQL:SELECT 1\n原因：no");
    // The square brackets are escaped, or they would open a character class. The line break inside
    // the message stays as it is, so its second half carries no time or title.
    const std::regex expected("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "
                              "\\[MainAppCon\\] \\[eror\\]SQL:SELECT 1\n原因：no\n");
    EXPECT_TRUE(std::regex_match(inst.readFile("log/DB.log"), expected))
        << inst.readFile("log/DB.log");
}

} // namespace
