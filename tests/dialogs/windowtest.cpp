#include "windowtest.h"

#include "qtsupport/modalwatch.h"
#include "support/hostrecord.h"

#include <tessel_control.h>

namespace windowtest {

std::vector<std::string> mainFrameNotices() {
    return testsupport::hostRecord(TesselMainFrameNoticeCount, TesselMainFrameNotice);
}

std::vector<std::string> shownMessages() {
    return testsupport::hostRecord(TesselShownMessageCount, TesselShownMessage);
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
