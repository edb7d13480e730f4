// The window exports as the host calls them: from the module's file, with
// the host main window of paramhost receiving what they present.
#include "windowtest.h"

#include "platform/codec.h"
#include "platform/dynlib.h"
#include "platform/windowmessages.h"

#include <paramset.h>
#include <tessel_control.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

using paramset::platform::DynamicLibrary;

// The directory comes from a build definition, so the module tested is the one from this build.
const std::string kModule = std::string(PARAMSET_BIN_DIR) + "/libparamset.so";

using HostedExport = void(PARAMSET_CALL *)(uintptr_t, void *, char **);
using ModalExport = void(PARAMSET_CALL *)(uintptr_t, uintptr_t, char **);
using DockedExport = void(PARAMSET_CALL *)(uintptr_t, void *, uintptr_t, uintptr_t, uintptr_t,
                                           uintptr_t, uintptr_t, uintptr_t, uintptr_t);

// Loaded once and kept: Qt keeps the module's meta objects until the end.
DynamicLibrary &module() {
    // A local static is initialised on the first call only, and the object behind the pointer is
    // never deleted, so the module stays loaded until the process ends. The result of open() is
    // not checked here; get() reports the loader's error when an entry is missing.
    static DynamicLibrary *loaded = [] {
        auto *m = new DynamicLibrary;
        m->open(kModule);
        return m;
    }();
    return *loaded;
}

class WindowExports : public windowtest::WindowTest {
protected:
    // F has to match the export's real signature, because the cast cannot check it.
    template <typename F> F get(const char *name) {
        auto fn = reinterpret_cast<F>(module().entry(name));
        EXPECT_NE(fn, nullptr) << name << ": " << module().error();
        return fn;
    }
    // Looks the page up by object name, which for these pages equals the class name, at any depth
    // below the page area. The result is null when no such page is there.
    QWidget *presented(const char *className) {
        return mainFrame->pageArea()->findChild<QWidget *>(QString::fromUtf8(className));
    }
    uintptr_t app() { return paramset::platform::windowHandle(mainFrame.get()); }
};

TEST_F(WindowExports, AHostedPageIsPresentedInTheHostsPageAreaAndFreesItselfOnClose) {
    for (const char *name : {"ShowFrmCertConfig", "ShowFrmSysRunParam"}) {
        SCOPED_TRACE(name);
        // The export gets a valid reference to a null text, so opening without parameters is
        // covered as well.
        char *nullText = nullptr;
        get<HostedExport>(name)(app(), nullptr, &nullText);
        const char *className = std::string(name) == "ShowFrmCertConfig" ? "Tfrm_CertConfigInner"
                                                                         : "Tfrm_SysRunParamInner";
        // QPointer turns null when the page is destroyed, which lets the test check the deletion
        // without touching freed memory.
        QPointer<QWidget> page = presented(className);
        ASSERT_FALSE(page.isNull());
        EXPECT_FALSE(page->isHidden());
        TesselClearMainFrameNotices();
        page->close();
        // Deferred deletions are not carried out by ordinary event processing outside an event
        // loop, so they are sent explicitly. Without this the page would still exist at the next
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(page.isNull());
        const auto notices = windowtest::mainFrameNotices();
        ASSERT_EQ(notices.size(), 1u);
        // rfind with position 0 tests for a prefix; what follows the name in the notice is left
        // open.
        EXPECT_EQ(notices[0].rfind("CD_PAGEDESTROYED ", 0), 0u) << notices[0];
    }
}

// A parameter string that is not all code page 936 (cut one byte short, or
// a lead byte without its trail) opens the page all the same; the log says
// which bytes read as "?".
TEST_F(WindowExports, APageOpensOnBytesThatAreNotCodePage936AndTheLogSaysWhich) {
    // The ASCII part takes 35 bytes and the character two, at offsets 35 and 36, so the lone lead
    // byte sits at offset 37, counted from zero. In the second text the bad byte follows "a=", at
    // offset 2.
    const std::string cut =
        "ConfigFuncCode=20010-01-01;caption=" + paramset::platform::toCp936("税") + "\xCE";
    const std::string torn = "a=\x81 b";
    for (const auto &[name, className] : {std::pair{"ShowFrmNetConfig", "Tfrm_NetConfigInner"},
                                          std::pair{"ShowFrmSysRunParam", "Tfrm_SysRunParamInner"},
                                          std::pair{"ShowFrmCertConfig", "Tfrm_CertConfigInner"}}) {
        for (const auto &[bytes, offset] : {std::pair{cut, "37"}, std::pair{torn, "2"}}) {
            SCOPED_TRACE(std::string(name) + " " + offset);
            // The export takes a pointer to writable characters, so each round passes its own copy
            // and leaves the case data alone.
            std::string text = bytes;
            char *ref = text.data();
            get<HostedExport>(name)(app(), nullptr, &ref);
            QPointer<QWidget> page = presented(className);
            ASSERT_FALSE(page.isNull());
            EXPECT_FALSE(page->isHidden());
            // Removed before the next round, which looks for a page of the same name and would
            // otherwise find this one.
            delete page;
            const std::string log = inst.readFile("log/Debug.log");
            // Export name and offset together are different in each round, so a line left in the
            // log by an earlier round cannot satisfy this check.
            EXPECT_NE(log.find(std::string(name) + ": 参数中第 " + offset + " 字节不是 CP936 文字"),
                      std::string::npos)
                << log;
        }
    }
}

TEST_F(WindowExports, TheCertificatePageArrivesPrepared) {
    char *nullText = nullptr;
    get<HostedExport>("ShowFrmCertConfig")(app(), nullptr, &nullText);
    QWidget *page = presented("Tfrm_CertConfigInner");
    ASSERT_NE(page, nullptr);
    auto *type = page->findChild<QComboBox *>("cbxCertType");
    ASSERT_NE(type, nullptr);
    // The caller sets nothing on the page: both the chosen type and the hidden box must already be
    // in place when the export returns.
    EXPECT_EQ(type->currentText().toStdString(), "总局加密算法");
    EXPECT_TRUE(page->findChild<QComboBox *>("cbxCertFrom")->isHidden());
    delete page;
}

TEST_F(WindowExports, TheDockingExportsDockIntoTheirParentTheNetworkDialogMaximised) {
    struct Case {
        const char *exportName, *className;
        bool maximised;
    };
    for (const Case &c : {Case{"ShowFrmSysRunParamCenter", "Tfrm_SysRunParamInner", false},
                          Case{"ShowFrmNetConfigNewEx", "Tfrm_NetConfignew", true}}) {
        SCOPED_TRACE(c.exportName);
        // Shown first, as the host's container is: the frame shows at once.
        QWidget parent;
        parent.resize(640, 480);
        parent.show();
        // The seven trailing numbers are all different and none fits the parent's size. The window
        // must still fill the parent, here 640 by 480 at the origin, so they do not determine its
        // geometry.
        get<DockedExport>(c.exportName)(app(), &parent, 1, 2, 3, 4, 5, 6, 7);
        QApplication::processEvents();
        auto *window = parent.findChild<QWidget *>(c.className);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parentWidget(), &parent);
        EXPECT_FALSE(window->isWindow());
        EXPECT_FALSE(window->isHidden());
        EXPECT_EQ(window->geometry(), parent.rect());
        EXPECT_EQ(bool(window->windowState() & Qt::WindowMaximized), c.maximised);
    }
}

TEST_F(WindowExports, TheModalDialogsRunOverTheApplicationWindowAndAreFreed) {
    for (const auto &[exportName, className] :
         {std::pair{"ShowFrmDBConfig", "Tfrm_DBConfig"},
          std::pair{"ShowFrmNetConfigNew", "Tfrm_NetConfignew"}}) {
        SCOPED_TRACE(exportName);
        QPointer<QWidget> seen;
        bool modal = false;
        QWidget *owner = nullptr;
        // Queued before the export is called, because the export does not return while its dialog
        // runs; the dialog's own event loop fires the timer. The class name is captured as a copy
        // under a new name, since a structured binding cannot be captured by default in C++17.
        QTimer::singleShot(0, [&, name = className] {
            QWidget *dialog = QApplication::activeModalWidget();
            // If Qt reports no active modal widget, a visible top-level window with the expected
            // object name is taken instead.
            if (!dialog)
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String(name) && w->isVisible())
                        dialog = w;
            seen = dialog;
            if (dialog) {
                modal = dialog->isModal();
                owner = dialog->parentWidget();
                // This ends the modal run and lets the export return. Modality and owner are read
                // beforehand because the dialog is gone afterwards.
                static_cast<QDialog *>(dialog)->reject();
            }
        });
        get<ModalExport>(exportName)(app(), 0, nullptr);
        EXPECT_TRUE(modal) << "a modal dialog was shown";
        EXPECT_EQ(owner, mainFrame.get()) << "owned by the window of argument 1";
        EXPECT_TRUE(seen.isNull()) << "freed when the modal run ended";
    }
}

TEST_F(WindowExports, TheNetworkPageIsHostedOrDockedMaximised) {
    char *nullText = nullptr;
    get<HostedExport>("ShowFrmNetConfig")(app(), nullptr, &nullText);
    QPointer<QWidget> hosted = presented("Tfrm_NetConfigInner");
    ASSERT_FALSE(hosted.isNull());
    EXPECT_FALSE(hosted->isHidden());
    delete hosted;

    // Unlike in the other docking test, this parent is never shown and no events are processed, so
    // geometry and maximised state must be right as soon as the export returns.
    QWidget parent;
    parent.resize(800, 560);
    get<DockedExport>("ShowFrmNetConfigEx")(app(), &parent, 1, 2, 3, 4, 5, 6, 7);
    auto *page = parent.findChild<QWidget *>("Tfrm_NetConfigInner");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), &parent);
    EXPECT_FALSE(page->isWindow());
    EXPECT_EQ(page->geometry(), parent.rect());
    EXPECT_TRUE(page->windowState() & Qt::WindowMaximized);
}

} // namespace
