// The host's function catalogue and what the parameter centre asks of the
// host around a page: running it (without a window: the failures), the
// sub-application's preparation, the company, the product codes, the micro
// portal and yes-or-no texts.
#include "hosttext.h"
#include "support/hostrecord.h"
#include "support/installation.h"

#include "platform/codec.h"

#include <tessel_control.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using refhosttest::hostText;

std::vector<std::string> functionCalls() {
    return testsupport::hostRecord(TesselFunctionCallCount, TesselFunctionCall);
}

class Functions : public ::testing::Test {
protected:
    // Registers one function whose page library does not exist. Running it therefore gets past the
    // catalogue and fails at loading, a different failure from that of an unregistered code.
    Functions() {
        TesselClearFunctionCalls();
        inst.addSubApp({"ZVGS", "申报纳税", "apps/ZVGS/", "", "", 0, true});
        inst.setIniValue("Functions.ini", "Func.20010-01-01", "PageCaption", "申报期限提醒");
        inst.setIniValue("Functions.ini", "Func.20010-01-01", "AuthModule", "ZVGS.REMIND");
        inst.setIniValue("Functions.ini", "Func.20010-01-01", "SubApp", "ZVGS");
        inst.setIniValue("Functions.ini", "Func.20010-01-01", "Library", "libNoSuchPages.so");
        inst.setIniValue("Functions.ini", "Func.20010-01-01", "Entry", "ShowPage");
    }
    // Runs the page as the centre does, with a buffer holding `params`.
    std::pair<bool, std::string> run(const std::string &code, const std::string &params) {
        // The buffer carries the parameters in and the result text out, both in code page 936. It
        // starts zeroed, so the copied bytes are terminated as long as params leaves room for one
        // zero byte.
        std::vector<char> buffer(TESSEL_PAGE_BUFFER_SIZE, '\0');
        const std::string bytes = paramset::platform::toCp936(params);
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        TesselSaveProc save{};
        TesselLeaveQuery leave{};
        const bool ran = ExecuteFuncCfg(nullptr, code.c_str(), nullptr, nullptr, nullptr, nullptr,
                                        &save, &leave, buffer.data()) != 0;
        return {ran, paramset::platform::fromCp936(buffer.data())};
    }
    testsupport::TempInstallation inst;
};

TEST_F(Functions, TheCatalogueDescribesAFunctionByTheCodeBeforeTheSuffix) {
    // The leading blank and everything from the caret on are dropped before the lookup, which
    // leaves 20010-01-01.
    const TesselFuncConfig *f = GetFuncConfig(" 20010-01-01^mode=x");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->PageCaption, "申报期限提醒");
    EXPECT_STREQ(f->AuthModule, "ZVGS.REMIND");
    EXPECT_STREQ(f->SubAppCode, "ZVGS");
    // The fixture sets no kind for this function, so "page" is what a record gets without one.
    EXPECT_STREQ(f->Kind, "page");
    EXPECT_EQ(GetFuncConfig("20010-01-01"), f) << "one record a function";
    EXPECT_EQ(GetFuncConfig("20010-09-09"), nullptr);
    EXPECT_EQ(GetFuncConfig(""), nullptr);
}

TEST_F(Functions, APageThatCannotRunAddsItsReasonAndKeepsTheParameters) {
    const auto unknown = run("20010-09-09", "ConfigCenterHandle=42");
    EXPECT_FALSE(unknown.first);
    EXPECT_EQ(unknown.second,
              "ConfigCenterHandle=42;ExecuteMsg=功能[20010-09-09]没有注册，无法打开。");
    const auto missing = run("20010-01-01^a=1", "a=1;");
    EXPECT_FALSE(missing.first);
    EXPECT_EQ(missing.second.rfind("a=1;ExecuteMsg=功能[20010-01-01^a&eq%1]的页面库无法加载", 0),
              0u)
        << missing.second;
    EXPECT_EQ(functionCalls(), (std::vector<std::string>{"ExecuteFuncCfg 20010-09-09 0",
                                                         "ExecuteFuncCfg 20010-01-01^a=1 0"}));
}

// The settings module's exports are called as they are declared: a Kind
// that does not match the export's form, or an export that opens no page,
// is refused before anything is called.
TEST_F(Functions, TheModulesExportsRunOnlyInTheirOwnForm) {
    const std::string module = std::string(PARAMSET_BIN_DIR) + "/libparamset.so";
    struct Case {
        const char *entry;
        const char *kind;
        const char *why;
    };
    const Case cases[] = {
        {"UpdateZVData", "page", "入口UpdateZVData不能在页面中打开。"},
#ifdef PARAMSET_HAVE_PARAMHOST // the window exports are built with the toolkit only
        {"ShowFrmNetConfigEx", "page", "入口ShowFrmNetConfigEx的形式是dock，不是page。"},
        {"ShowFrmSysRunParamCenter", "dialog",
         "入口ShowFrmSysRunParamCenter的形式是dock，不是dialog。"},
        {"ShowFrmDBConfig", "dock", "入口ShowFrmDBConfig的形式是dialog，不是dock。"},
        {"ShowFrmCertConfig", "page", "入口ShowFrmCertConfig的形式是show，不是page。"},
        {"ShowFrmParamConfigCenter", "show", "入口ShowFrmParamConfigCenter不能在页面中打开。"},
#endif
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        inst.setIniValue("Functions.ini", "Func.01010-01-11", "Library", module);
        inst.setIniValue("Functions.ini", "Func.01010-01-11", "Entry", c.entry);
        inst.setIniValue("Functions.ini", "Func.01010-01-11", "Kind", c.kind);
        const auto result = run("01010-01-11", "");
        EXPECT_FALSE(result.first);
        EXPECT_EQ(result.second, std::string("ExecuteMsg=功能[01010-01-11]") + c.why);
    }
}

// A relative library name is found in the installation (or beside the host
// library) and may not leave it; an absolute name may be anywhere.
TEST_F(Functions, ARelativeLibraryNameStaysInTheInstallation) {
    for (const char *outside : {"..\\..\\outside\\libPages.so", "apps/../../libPages.so", ".."}) {
        SCOPED_TRACE(outside);
        inst.setIniValue("Functions.ini", "Func.20010-01-01", "Library", outside);
        const auto result = run("20010-01-01", "");
        EXPECT_FALSE(result.first);
        EXPECT_EQ(result.second,
                  "ExecuteMsg=功能[20010-01-01]的页面库无法加载：相对路径不能离开安装目录");
    }
    // Inside, after all: looked for, and not there.
    inst.setIniValue("Functions.ini", "Func.20010-01-01", "Library", "apps/../libPages.so");
    const auto inside = run("20010-01-01", "");
    EXPECT_FALSE(inside.first);
    EXPECT_EQ(inside.second.find("相对路径"), std::string::npos) << inside.second;
}

// An installed host keeps the page libraries in the module folder, not beside
// libtessel: a relative name that the installation does not hold is looked
// for in the folder the host program names.
TEST_F(Functions, ARelativeLibraryNameIsLookedForInTheLibraryFolder) {
    const std::string folder = inst.path("modules");
    std::filesystem::create_directories(folder);
    // The module under another name: the same file, so dlopen gives the
    // loaded module back.
    std::filesystem::create_symlink(std::string(PARAMSET_BIN_DIR) + "/libparamset.so",
                                    folder + "/libModulePages.so");
    inst.setIniValue("Functions.ini", "Func.20010-01-01", "Library", "libModulePages.so");
    inst.setIniValue("Functions.ini", "Func.20010-01-01", "Entry", "UpdateZVData");
    TesselSetLibraryFolder(folder.c_str());
    const auto result = run("20010-01-01", "");
    TesselSetLibraryFolder(nullptr);
    EXPECT_FALSE(result.first);
    // Found and opened: refused for its form, not for want of the library.
    EXPECT_EQ(result.second, "ExecuteMsg=功能[20010-01-01]入口UpdateZVData不能在页面中打开。");
}

TEST_F(Functions, ASubApplicationIsPreparedOnlyWhenTheHostKnowsIt) {
    char out[500];
    EXPECT_EQ(ExecuteFuncEx("zvgs", "", out, sizeof out), 1);
    EXPECT_STREQ(out, "SubAppCode=zvgs");
    EXPECT_EQ(ExecuteFuncEx("NOPE", "", out, sizeof out), 0);
    EXPECT_EQ(functionCalls(),
              (std::vector<std::string>{"ExecuteFuncEx zvgs", "ExecuteFuncEx NOPE"}));
}

TEST_F(Functions, CompanyProductCodesAndThePortalComeFromTheRecords) {
    TesselValueObject *company = GetCompanyInfoVO();
    EXPECT_EQ(VOFindEntry(company, "QYSBH"), -1);
    inst.setIniValue("Tessel.ini", "Company", "QYSBH", "91110108MA01DEMO7X");
    inst.setIniValue("Tessel.ini", "SubApp.ZVGS", "ProductCode", "ZVGS-DECLARE");
    inst.setIniValue("Tessel.ini", "MainFrame", "ProductCode", "ZV-CLIENT");
    EXPECT_EQ(GetCompanyInfoVO(), company) << "the reference stays valid";
    EXPECT_EQ(
        hostText([&](char *o, int32_t s) { return VOGetText(company, "qysbh", "", o, s); }).text,
        "91110108MA01DEMO7X");
    EXPECT_EQ(hostText([](char *o, int32_t s) { return GetSubAppProductCode("ZVGS", o, s); }).text,
              "ZVGS-DECLARE");
    EXPECT_EQ(hostText([](char *o, int32_t s) { return GetSubAppProductCode("ZV", o, s); }).text,
              "ZV-CLIENT");
    EXPECT_LT(GetSubAppProductCode("NOPE", nullptr, 0), 0);

    EXPECT_EQ(GetMicroPortalInfo(), nullptr);
    inst.setIniValue("Tessel.ini", "MicroPortal", "Folder", "portal\\");
    ASSERT_NE(GetMicroPortalInfo(), nullptr);
    EXPECT_STREQ(GetMicroPortalInfo()->Folder, "portal\\");
}

TEST_F(Functions, YesOrNoTexts) {
    for (const char *yes : {"1", "true", " TRUE ", "Yes", "y", "on", "是"})
        EXPECT_EQ(StrToBoolFormat(yes), 1) << yes;
    // "2" shows that a number other than 1 is not a yes, and "truely" that the whole text is
    // compared, not just its beginning.
    for (const char *no : {"0", "", "false", "no", "2", "truely"})
        EXPECT_EQ(StrToBoolFormat(no), 0) << no;
    EXPECT_EQ(StrToBoolFormat(nullptr), 0);
}

TEST_F(Functions, TheCentresBackgroundsAreValuesOfTheScheme) {
    // The scheme kind names the section of Skins.ini to read, here [blue]. Values come back as
    // written: the relative path is not resolved and its backslash stays.
    inst.setSysConfig("SysCofig", "SkinSchemeKind", "blue");
    inst.writeFile("Skins.ini", "[blue]\r\nParamsChanelBackImg=Image\\strip.png\r\n"
                                "ParamsChanelMenuBackImg=/abs/menu.png\r\n");
    EXPECT_EQ(hostText([](char *o, int32_t s) { return gclParamsChanelBackImg(o, s); }).text,
              "Image\\strip.png");
    EXPECT_EQ(hostText([](char *o, int32_t s) { return gclParamsChanelMenuBackImg(o, s); }).text,
              "/abs/menu.png");
}

} // namespace
