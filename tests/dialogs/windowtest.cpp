/*
 * Implements the shared window fixture: each test gets a main frame installed as the host's, and
 * the process-wide message and notice records are emptied around it. Module entries are called
 * through function pointers, as a host does. Modal windows are driven from a timer, since the call
 * that opens one blocks until it closes.
 */
#include "windowtest.h"

#include "qtsupport/modalwatch.h"
#include "support/hostrecord.h"

#include "platform/dynlib.h"
#include "platform/windowmessages.h"

#include <paramset.h>
#include <tessel_control.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>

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
    // The demo's own logs and data stay behind, so a test starts without them. Files of the same
    // name in the installation are replaced, and reopening afterwards makes the copied files take
    // effect.
    for (const auto &entry : fs::directory_iterator(demo)) {
        const std::string name = entry.path().filename().string();
        if (name != "log" && name != "data")
            fs::copy(entry.path(), inst.path(name),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    inst.reopen();
}

void *moduleEntry(const char *name) {
    // Kept: Qt keeps the module's meta objects until the end.
    static auto *module = [] {
        auto *m = new paramset::platform::DynamicLibrary;
        m->open(std::string(PARAMSET_BIN_DIR) + "/libparamset.so");
        return m;
    }();
    return module->entry(name);
}

WindowTest::WindowTest() {
    // The application must exist first, as Qt does not allow a widget to be built without one. The
    // records are emptied after the main frame is installed, so a test counts from zero.
    application();
    mainFrame = std::make_unique<paramhost::MainFrame>();
    mainFrame->install();
    TesselClearMainFrameNotices();
    TesselClearShownMessages();
    TesselQueueAnswer(-1);
    TesselSetCurFuncCode("");
}

WindowTest::~WindowTest() {
    // A modal window left open is closed and reported as a failure of the test that left it, so it
    // cannot disturb the next one.
    if (const QString left = qtsupport::closeLeftoverModal(); !left.isEmpty())
        ADD_FAILURE() << "the test left a modal window open: " << left.toStdString();
    // The frame is destroyed before the notices are cleared, so anything it receives while going
    // down is dropped too.
    mainFrame.reset();
    TesselClearMainFrameNotices();
}

void WindowTest::useDemoInstallation() {
    // The files must be in place before the module's initialisation reads them.
    copyDemoInstallation(inst);
    using InitExport = bool(PARAMSET_CALL *)(uintptr_t, char **);
    char *result = nullptr;
    reinterpret_cast<InitExport>(moduleEntry("InitSubModelParameter"))(app(), &result);
}

void WindowTest::whileModal(const std::function<void()> &run,
                            const std::function<void(QWidget *)> &inside) {
    bool seen = false;
    // Has to be queued before run(), which returns only when the window has closed. The locals
    // captured by reference stay alive because this function waits in run().
    QTimer::singleShot(0, [&] {
        QWidget *window = QApplication::activeModalWidget();
        seen = window != nullptr;
        if (!window)
            return;
        // Lets the window work off its pending events, so that the callback sees it set up.
        QApplication::processEvents();
        inside(window);
        window->close();
    });
    run();
    EXPECT_TRUE(seen) << "a modal window ran";
}

void WindowTest::whileCentreRuns(const std::function<void(QWidget *)> &inside) {
    using CentreExport = void(PARAMSET_CALL *)(uintptr_t, void *, char **);
    // A writable, zero-filled buffer that outlives the modal run, because whileModal() returns
    // only after the export has.
    std::vector<char> buffer(10240, '\0');
    char *ref = buffer.data();
    whileModal(
        [&] {
            reinterpret_cast<CentreExport>(moduleEntry("ShowFrmParamConfigCenter"))(app(), nullptr,
                                                                                    &ref);
        },
        inside);
}

uintptr_t WindowTest::app() const { return paramset::platform::windowHandle(mainFrame.get()); }

void WindowTest::writeSkinSchemes() {
    // The order decides the buttons: the run-parameter tests expect blue on the first and green on
    // the second.
    inst.setSysConfig("SysCofig", "SkinSchemeKind", "blue|green");
    inst.writeFile("Skins.ini", "[blue]\r\nSkinSchemeName=Blue\r\nSkinSchemeJPEG=blue.png\r\n"
                                "ModuleBackColor=#D0E0F0\r\nModuleToolBarColor=#A0C0E0\r\n"
                                "[green]\r\nSkinSchemeName=Green\r\nSkinSchemeJPEG=green.png\r\n"
                                "ModuleBackColor=#D0F0D0\r\nModuleToolBarColor=#A0E0A0\r\n");
}

} // namespace windowtest
