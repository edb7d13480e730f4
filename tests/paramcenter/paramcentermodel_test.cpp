// The parameter centre's decisions without a window: the page buffer, the
// leave query, the page parameters, a single function's window, the frame
// rules, the channel strip, the backgrounds and the tracking reports.
#include "paramcenter/paramcentermodel.h"

#include "support/hostrecord.h"
#include "support/installation.h"

#include "host/paramstring.h"
#include "platform/codec.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace pc = paramset::paramcenter;
using paramset::platform::fromCp936;
using paramset::platform::toCp936;

// Gives the recorded environment update calls as text, one string a call, in the order they were
// made. The record lies outside the fixture, so it holds what came since the last clear.
std::vector<std::string> envCalls() {
    return testsupport::hostRecord(TesselEnvUpdateCallCount, TesselEnvUpdateCall);
}

class CenterModel : public ::testing::Test {
protected:
    // The record would otherwise carry calls over from one test to the next. The installation
    // below is a member, so it is already built when this body runs.
    CenterModel() { TesselClearEnvUpdateCalls(); }
    testsupport::TempInstallation inst;
};

TEST_F(CenterModel, ALongParameterStringIsCutToTheBufferWithoutTearingACharacter) {
    // 12,000 bytes in code page 936: two ASCII bytes, then two-byte
    // characters, so that byte 10239 is the first half of a character.
    std::string text = "xy";
    while (toCp936(text).size() < 12000)
        text += "税";
    // One byte of the given size stays free, which leaves 10239. The characters start at even
    // offsets, so the one at offset 10238 would lose its second byte, and the cut falls back to
    // 10238.
    const std::string cut = pc::PageBufferText(text, 10240);
    EXPECT_EQ(cut.size(), 10238u);
    EXPECT_NO_THROW(fromCp936(cut));
    // With single-byte text nothing can be torn, so the whole 10239 bytes are used.
    EXPECT_EQ(pc::PageBufferText(std::string(12000, 'a'), 10240).size(), 10239u);
    EXPECT_EQ(pc::PageBufferText("a=1", 10240), "a=1");
}

TEST_F(CenterModel, AFunctionTheHostCannotRunAnswersWhyAndTheHandleIsSet) {
    pc::TParamCenterModel model("a=1");
    // A query is set by hand before the run, so that the null checked at the end shows the run
    // itself cleared it, although the function could not be opened.
    model.LeaveQuery.proc = [](void *, char *, int32_t) -> uint8_t { return 0; };
    const pc::TPageRun run = model.RunFunction(nullptr, "99999-01", 4242);
    EXPECT_FALSE(run.ran);
    // The handle is added to the model's own parameter string as one more item, and this happens
    // even when the run fails.
    EXPECT_EQ(model.ParamStr, "a=1;ConfigCenterHandle=4242");
    EXPECT_EQ(paramset::host::GetParamValue(run.answer, "ExecuteMsg"),
              "功能[99999-01]没有注册，无法打开。");
    EXPECT_EQ(model.LeaveQuery.proc, nullptr) << "a run forgets the last page's query";
}

TEST_F(CenterModel, TheLeaveQueryIsAskedOnceAfterConsentAndAgainAfterARefusal) {
    // The page refuses twice and then agrees. The query receives this struct back through its
    // untyped pointer, so it must outlive the calls that ask it.
    struct Page {
        std::vector<bool> answers;
        size_t asked = 0;
    } page{{false, false, true}};
    pc::TParamCenterModel model("");
    EXPECT_TRUE(model.CanLeavePage(true)) << "nothing has run yet";
    model.LeaveQuery = {[](void *p, char *, int32_t) -> uint8_t {
                            auto *pg = static_cast<Page *>(p);
                            // A fourth question would make at() throw instead of reading past the
                            // three answers.
                            return pg->answers.at(pg->asked++) ? 1 : 0;
                        },
                        &page};
    // The call above has already answered true without a query. The check starts afresh here, so
    // that the first refusal comes from the page.
    model.ResetLeaveCheck();
    EXPECT_FALSE(model.CanLeavePage(true));
    EXPECT_FALSE(model.CanLeavePage(true));
    EXPECT_TRUE(model.CanLeavePage(true));
    EXPECT_TRUE(model.CanLeavePage(true));
    EXPECT_EQ(page.asked, 3u);
    // Forgets the consent. The count staying at three below is then due to the false argument and
    // not to the remembered answer.
    model.ResetLeaveCheck();
    EXPECT_TRUE(model.CanLeavePage(false)) << "a page that is gone is not asked";
    EXPECT_EQ(page.asked, 3u);
}

TEST_F(CenterModel, PagesSetAndRemoveTheirItems) {
    pc::TParamCenterModel model("");
    // The argument is code page 936, while the values read back are UTF-8. Inside a value "&lim%"
    // stands for a semicolon, and "junk", having no equals sign, is not kept.
    model.SetPageParams(toCp936("a=1;b=x&lim%y;junk;c=税"));
    EXPECT_EQ(paramset::host::GetParamValue(model.PageParams, "b"), "x;y");
    EXPECT_EQ(paramset::host::GetParamValue(model.PageParams, "c"), "税");
    // Items are removed by name alone: "A" matches "a" whatever the case, and the value after "c="
    // plays no part. What stays keeps its escape and its closing semicolon.
    model.RemovePageParams("A;c=whatever");
    EXPECT_EQ(model.PageParams, "b=x&lim%y;");
}

TEST_F(CenterModel, ASingleFunctionsWindowFallsBackToTheIncomingParameters) {
    struct Case {
        const char *incoming;
        const char *answer;
        int width;
        int clientHeight;
        bool canResize;
        const char *caption;
    };
    // A size comes from the answer if it is a number other than zero, else from the incoming
    // parameters by the same rule, else it is 820 by 560. So "width=0" over an incoming 700 gives
    // 700, and "abc" over nothing gives 820. Resizing is refused as soon as either side says "0";
    // "true" does not refuse it.
    const Case cases[] = {
        {"ConfigFuncCode=f", "width=640;height=420;caption=页", 640, 420, true, "页"},
        {"ConfigFuncCode=f;width=700;height=500", "width=0;height=560", 700, 500, true, ""},
        {"ConfigFuncCode=f;width=700", "width=820", 700, 560, true, ""},
        {"ConfigFuncCode=f", "width=abc", 820, 560, true, ""},
        {"ConfigFuncCode=f;canResize=0", "canResize=1", 820, 560, false, ""},
        {"ConfigFuncCode=f;canResize=1", "canResize=0", 820, 560, false, ""},
        {"ConfigFuncCode=f", "canResize=true", 820, 560, true, ""},
        {"ConfigFuncCode=f;width=0;height=0", "", 820, 560, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.incoming) + " | " + c.answer);
        pc::TParamCenterModel model(c.incoming);
        EXPECT_TRUE(model.SingleMode);
        const pc::TWindowParams w = model.ApplyWindowParams(c.answer, c.incoming);
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.clientHeight, c.clientHeight);
        EXPECT_EQ(w.canResize, c.canResize);
        EXPECT_EQ(w.caption, c.caption);
    }
    // A height of zero on both sides is told apart from a height that is absent: it also sets the
    // flag that the height includes the title.
    pc::TParamCenterModel zero("ConfigFuncCode=f;height=0");
    EXPECT_TRUE(zero.ApplyWindowParams("height=0", zero.ParamStr).heightIncludesTitle);
}

// The size a page asks for, or the centre's size it falls back to, is held
// to the screen's area and to a usable least size.
TEST_F(CenterModel, APagesSizeIsHeldToTheScreen) {
    struct Case {
        const char *answer;
        int width;
        int clientHeight;
    };
    // The area is 800 by 570. A negative width counts as a request and is raised to the least 200,
    // while zero counts as none: 820 by 560 is taken and the width then cut to 800.
    const Case cases[] = {
        {"width=2147483647;height=2147483647", 800, 570},
        {"width=-5;height=1", 200, 100},
        {"width=640;height=5000", 640, 570},
        {"width=0;height=0", 800, 560},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        pc::TParamCenterModel model("ConfigFuncCode=f");
        const pc::TWindowParams w = model.ApplyWindowParams(c.answer, model.ParamStr, {800, 570});
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.clientHeight, c.clientHeight);
    }
    // On a screen smaller than the least size, the screen wins.
    pc::TParamCenterModel tiny("ConfigFuncCode=f");
    EXPECT_EQ(tiny.ApplyWindowParams("width=5", tiny.ParamStr, {150, 80}).width, 150);
}

TEST_F(CenterModel, FramesHideTheirChannels) {
    EXPECT_FALSE(pc::CurrentFrameRules().a02);
    // The code in the ini file is not enough by itself. A sub-application record with its flag
    // set, the 1 in the second record below, is needed as well.
    inst.setIniValue("Tessel.ini", "MainFrame", "Code", "ZVA02");
    inst.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "", "", 0, true});
    EXPECT_FALSE(pc::CurrentFrameRules().a02) << "no record has its frame flag set";
    inst.addSubApp({"ZVFP", "发票管理", "apps/ZVFP/", "", "", 1, false});
    pc::TFrameRules rules = pc::CurrentFrameRules();
    EXPECT_TRUE(rules.a02);
    EXPECT_FALSE(rules.a01);
    EXPECT_TRUE(pc::ChannelHiddenByFrame("00-0005", rules));
    EXPECT_FALSE(pc::ChannelHiddenByFrame("00-0004", rules));
    // Set to "0", this ends the hiding of 00-0005. The rules are fetched again for the check,
    // because the variable above still holds the earlier ones.
    inst.setSysConfig("SysCofig", "NeedHideThridPartInNSGL", "0");
    EXPECT_FALSE(pc::ChannelHiddenByFrame("00-0005", pc::CurrentFrameRules()));
    // The switch is still "0" here, yet 00-0004 is hidden under the other code, so it does not
    // govern that channel.
    inst.setIniValue("Tessel.ini", "MainFrame", "Code", "ZVA01");
    inst.reopen();
    rules = pc::CurrentFrameRules();
    EXPECT_TRUE(rules.a01);
    EXPECT_TRUE(pc::ChannelHiddenByFrame("00-0004", rules));
    EXPECT_FALSE(pc::ChannelHiddenByFrame("00-0005", rules));
}

TEST_F(CenterModel, TheStripShowsTheChannelsThatFit) {
    struct Case {
        int items, strip, visible, bar;
        bool more;
    };
    // A bar takes 5 pixels plus 101 for each visible item. In 815, eight items need 813 and nine
    // would need 914; in 300, two need 207 and three would need 308. The 5 remain even where the
    // strip is only 4 wide, and the "more" mark appears only when some item is left out.
    const Case cases[] = {{4, 815, 4, 409, false}, {8, 815, 8, 813, false}, {9, 815, 8, 813, true},
                          {9, 300, 2, 207, true},  {3, 4, 0, 5, true},      {0, 815, 0, 5, false}};
    for (const Case &c : cases) {
        const pc::TChannelBarLayout l = pc::LayoutChannelBar(c.items, 101, c.strip);
        EXPECT_EQ(l.visibleCount, c.visible) << c.items << " in " << c.strip;
        EXPECT_EQ(l.barWidth, c.bar);
        EXPECT_EQ(l.moreVisible, c.more);
    }
}

TEST_F(CenterModel, BackgroundsAreFoundAsNamedOrInTheInstallationOrItsPortal) {
    inst.writeFile("Image/strip.png", "png");
    inst.writeFile("portal/Image/menu.png", "png");
    EXPECT_EQ(pc::SkinBackgroundFile("Image\\strip.png"), inst.path("Image/strip.png"));
    EXPECT_EQ(pc::SkinBackgroundFile(inst.path("Image/strip.png")), inst.path("Image/strip.png"));
    // The portal's picture is already on disk, but it is not looked for until the ini file names
    // the portal's folder. That name may end in a backslash.
    EXPECT_EQ(pc::SkinBackgroundFile("Image/menu.png"), "");
    inst.setIniValue("Tessel.ini", "MicroPortal", "Folder", "portal\\");
    EXPECT_EQ(pc::SkinBackgroundFile("Image/menu.png"), inst.path("portal/Image/menu.png"));
    EXPECT_EQ(pc::SkinBackgroundFile(""), "");
}

TEST_F(CenterModel, TrackingReportsWhatTheHostKnowsOfTheFunctionOnlyWhenSwitchedOn) {
    inst.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "", "", 0, true});
    inst.setIniValue("Tessel.ini", "SubApp.ZVGS", "ProductCode", "ZVGS-DECLARE");
    inst.setIniValue("Tessel.ini", "Company", "QYSBH", "9111");
    inst.setIniValue("Functions.ini", "Func.20010-01-01", "PageCaption", "申报期限提醒");
    inst.setIniValue("Functions.ini", "Func.20010-01-01", "AuthModule", "ZVGS.REMIND");
    inst.setIniValue("Functions.ini", "Func.20010-01-01", "SubApp", "ZVGS");

    pc::TParamCenterModel off("");
    off.RegsterTrackEvent("20010-01-01", pc::TrackKind::open);
    EXPECT_TRUE(envCalls().empty());

    inst.setSysConfig("SysCofig", "NeedInstallerZvEnvUpdate", "1");
    // This model is built only after the switch is set; the one above was used while it was unset
    // and recorded nothing.
    pc::TParamCenterModel on("");
    // The settings are found under the part before "^", while the report carries the code in full.
    // The empty code leaves no line, and the unknown 77777 is still reported, with empty
    // parameters and product.
    on.RegsterTrackEvent("20010-01-01^x", pc::TrackKind::open);
    on.RegsterTrackEvent("", pc::TrackKind::open);
    on.RegsterTrackEvent("77777", pc::TrackKind::close);
    EXPECT_EQ(envCalls(),
              (std::vector<std::string>{
                  "Get func=20010-01-01^x params=AuthModule=ZVGS.REMIND;PageCaption=申报期限提醒",
                  "PageOpened taxpayer=9111 product=ZVGS-DECLARE",
                  "Get func=77777 params=", "PageClosed taxpayer=9111 product="}));
    EXPECT_EQ(TesselEnvUpdateLiveObjects(), 0) << "every reference is released";
}

TEST_F(CenterModel, ASubApplicationIsPreparedForAFunctionTheHostKnows) {
    inst.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "", "", 0, true});
    inst.setIniValue("Functions.ini", "Func.20010-01-01", "SubApp", "ZVGS");
    // The fixture clears only the environment update calls, so the function calls of earlier tests
    // have to be dropped here.
    TesselClearFunctionCalls();
    pc::TParamCenterModel model("");
    model.PrepareSubApplication("20010-01-01^x");
    model.PrepareSubApplication("77777");
    // Two functions were asked for and one call is expected: the code with "^x" leads to its
    // sub-application, the unknown one to none. The count must hold before the first record is
    // read.
    ASSERT_EQ(TesselFunctionCallCount(), 1);
    char line[256];
    TesselFunctionCall(0, line, sizeof line);
    EXPECT_STREQ(line, "ExecuteFuncEx ZVGS");
}

} // namespace
