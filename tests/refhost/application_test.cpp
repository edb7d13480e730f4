// The host application: whether the installation is a cooperative one, the
// application folder, and restart requests.
#include "hosttext.h"
#include "support/installation.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

namespace {

using testsupport::TempInstallation;

TEST(HostApplication, AnInstallationIsCooperativeOnlyWhenItsSettingSaysOne) {
    TempInstallation inst;
    EXPECT_EQ(IsCooperative(), 0) << "no setting";
    for (const auto &[value, expected] :
         {std::pair{"1", 1}, std::pair{"0", 0}, std::pair{"yes", 0}, std::pair{"2", 0}}) {
        inst.setSysConfig("SysCofig", "Cooperative", value);
        EXPECT_EQ(IsCooperative(), expected) << value;
    }
}

TEST(HostApplication, TheApplicationFolderIsTheInstallationFolder) {
    TempInstallation inst;
    EXPECT_EQ(refhosttest::hostText(AppPath).text, inst.home());
    TesselCloseInstallation();
    // With no installation open, the folder query answers with a negative number and the
    // cooperative query falls back to 0.
    EXPECT_LT(AppPath(nullptr, 0), 0);
    EXPECT_EQ(IsCooperative(), 0);
}

// A counter at file level, because the hook is a plain function without arguments and has no other
// way to report to the test.
int hookCalls = 0;
void TESSEL_CALL countingHook() { ++hookCalls; }

TEST(HostApplication, ARestartIsRecordedAndHandedToTheHostProgramsHook) {
    // The count is kept outside the installation fixture, so it is cleared here to give the exact
    // counts below a known start.
    TesselClearRestartRequests();
    RestartApplication();
    EXPECT_EQ(TesselRestartRequestCount(), 1);
    hookCalls = 0;
    TesselSetRestartHook(countingHook);
    RestartApplication();
    // Unset before the checks, so later restarts do not reach countingHook. The first request came
    // before the hook was set: two requests, one hook call.
    TesselSetRestartHook(nullptr);
    EXPECT_EQ(TesselRestartRequestCount(), 2);
    EXPECT_EQ(hookCalls, 1);
    TesselClearRestartRequests();
    EXPECT_EQ(TesselRestartRequestCount(), 0);
}

} // namespace
