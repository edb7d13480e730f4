#include "windowtest.h"

#include "support/hostrecord.h"

#include <tessel_control.h>

#include <QKeyEvent>
#include <QMouseEvent>

namespace windowtest {

namespace {

int argc = 1;
char programName[] = "test_dialogs";
char *argv[] = {programName, nullptr};
QApplication *app = nullptr;

// The application goes when the tests are done, before the exit handlers
// take down what Qt's own statics hold.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        delete app;
        app = nullptr;
    }
};

const auto *environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

QApplication &application() {
    if (!app)
        app = new QApplication(argc, argv);
    return *app;
}

void pressKey(QWidget *widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void doubleClick(QWidget *widget) {
    const QPointF at(2, 2);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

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
