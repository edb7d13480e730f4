#include "windowtest.h"

#include "qtsupport/modalwatch.h"
#include "support/hostrecord.h"

#include <tessel_control.h>

#include <filesystem>

namespace windowtest {

std::vector<std::string> mainFrameNotices() {
    return testsupport::hostRecord(TesselMainFrameNoticeCount, TesselMainFrameNotice);
}

std::vector<std::string> shownMessages() {
    return testsupport::hostRecord(TesselShownMessageCount, TesselShownMessage);
}

void copyDemoInstallation(testsupport::TempInstallation &inst) {
    namespace fs = std::filesystem;
    const fs::path demo = fs::path(PARAMSET_BIN_DIR) / ".." / "demo-installation";
    for (const auto &entry : fs::directory_iterator(demo)) {
        const std::string name = entry.path().filename().string();
        if (name != "log" && name != "data")
            fs::copy(entry.path(), inst.path(name),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    inst.reopen();
}

WindowTest::WindowTest() {
    application();
    mainFrame = std::make_unique<paramhost::MainFrame>();
    mainFrame->install();
    TesselClearMainFrameNotices();
    TesselClearShownMessages();
    TesselQueueAnswer(-1);
    TesselSetCurFuncCode("");
}

WindowTest::~WindowTest() {
    if (const QString left = qtsupport::closeLeftoverModal(); !left.isEmpty())
        ADD_FAILURE() << "the test left a modal window open: " << left.toStdString();
    mainFrame.reset();
    TesselClearMainFrameNotices();
}

void WindowTest::writeSkinSchemes() {
    inst.setSysConfig("SysCofig", "SkinSchemeKind", "blue|green");
    inst.writeFile("Skins.ini", "[blue]\r\nSkinSchemeName=Blue\r\nSkinSchemeJPEG=blue.png\r\n"
                                "ModuleBackColor=#D0E0F0\r\nModuleToolBarColor=#A0C0E0\r\n"
                                "[green]\r\nSkinSchemeName=Green\r\nSkinSchemeJPEG=green.png\r\n"
                                "ModuleBackColor=#D0F0D0\r\nModuleToolBarColor=#A0E0A0\r\n");
}

} // namespace windowtest
