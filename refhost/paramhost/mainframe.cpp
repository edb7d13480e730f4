#include "mainframe.h"

#include "hostwindow.h"

#include "platform/windowmessages.h"

#include <tessel_control.h>
#include <tessel_messages.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace paramhost {

namespace {

namespace platform = paramset::platform;

using MainThreadCallback = intptr_t (*)(void *);

// The functions handed to libtessel are plain functions without an object, so they find the frame
// here. Null before install() and after the installed frame is destroyed.
MainFrame *installedFrame = nullptr;

void TESSEL_CALL presentPage(void *, void *page, const char *) {
    if (!installedFrame || !page)
        return;
    auto *widget = static_cast<QWidget *>(page);
    // Reparenting and changing the window flags both hide a widget, which is why show() comes
    // last.
    widget->setParent(installedFrame->pageArea());
    widget->setWindowFlags(Qt::Widget);
    installedFrame->pageArea()->layout()->addWidget(widget);
    widget->show();
}

// A page of the module run inside a container of the parameter centre.
void TESSEL_CALL presentInContainer(void *container, void *page, const char *) {
    // Both pointers are used unchecked, so neither may be null.
    auto *parent = static_cast<QWidget *>(container);
    auto *widget = static_cast<QWidget *>(page);
    widget->setParent(parent);
    widget->setWindowFlags(Qt::Widget);
    // Without a layout the page takes the container's present size once and does not follow later
    // resizing.
    if (parent->layout())
        parent->layout()->addWidget(widget);
    else
        widget->setGeometry(parent->rect());
    widget->show();
}

// An empty family name keeps the form's own family. The size is in pixels, three above the system
// font size: 9 gives 12.
void TESSEL_CALL styleControls(void *form) {
    auto *widget = static_cast<QWidget *>(form);
    char family[256] = "";
    gsSysFont(family, sizeof family);
    QFont font = widget->font();
    if (family[0])
        font.setFamily(QString::fromUtf8(family));
    font.setPixelSize(giSysFontSize() + 3);
    widget->setFont(font);
}

// Every open frame of the module: its windows carry their class names.
void TESSEL_CALL broadcastSkinChange(uintptr_t) {
    // allWidgets() also returns child widgets, so docked pages are reached too. The frame's own
    // name starts with the same prefix, hence the explicit exclusion.
    for (QWidget *widget : QApplication::allWidgets())
        if (widget != installedFrame && widget->objectName().startsWith(QLatin1String("Tfrm_")))
            platform::sendMessage(widget, WM_SKINCHANGED, 0, 0);
}

} // namespace

MainFrame::MainFrame(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tfrm_MainFrame"));
    setWindowTitle(QString::fromUtf8("税务客户端"));
    resize(1000, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    pageLayout_ = new QVBoxLayout(pageArea_);
    pageLayout_->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the page area the spare height; the status line keeps the height it needs.
    layout->addWidget(pageArea_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("statusLine"));
    status_->setContentsMargins(6, 2, 6, 2);
    status_->setStyleSheet(QStringLiteral("background:#e8ebf0;color:#333;"));
    layout->addWidget(status_);
}

// Only direct children are listed, because deleting a page deletes the widgets inside it; a deeper
// list would hold pointers already gone.
MainFrame::~MainFrame() {
    // Pages go while this is still the main window that hears their notices.
    for (QWidget *page : pageArea_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete page;
    // A frame that was never installed must not clear the hooks of one that was.
    if (installed_) {
        TesselSetWindowHandles(0, 0);
        TesselSetPagePresenter(nullptr);
        TesselSetContainerPresenter(nullptr);
        TesselSetSkinControlsHook(nullptr);
        TesselSetSkinChangeHook(nullptr);
        installedFrame = nullptr;
        setHostMainWindow(nullptr);
    }
}

QString MainFrame::statusText() const { return status_->text(); }

void MainFrame::closeEvent(QCloseEvent *event) {
    for (QWidget *child : pageArea_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QPointer<QWidget> page = child;
        if (!page->isHidden() && !page->close() && page && !page->isHidden()) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void MainFrame::install() {
    installedFrame = this;
    installed_ = true;
    setHostMainWindow(this);
    const uintptr_t handle = platform::windowHandle(this);
    TesselSetWindowHandles(handle, handle);
    TesselSetPagePresenter(presentPage);
    TesselSetContainerPresenter(presentInContainer);
    TesselSetSkinControlsHook(styleControls);
    TesselSetSkinChangeHook(broadcastSkinChange);
}

void MainFrame::note(const QString &notice) {
    // The UTF-8 bytes live only until this call ends.
    TesselRecordMainFrameNotice(notice.toUtf8().constData());
    status_->setText(notice);
}

bool MainFrame::event(QEvent *event) {
    platform::WindowMessageEvent *message = platform::asWindowMessage(event);
    if (!message)
        return QWidget::event(event);
    switch (message->message) {
    case WM_RUNINMAINTHREAD: {
        note(QStringLiteral("WM_RUNINMAINTHREAD"));
        auto callback = reinterpret_cast<MainThreadCallback>(message->wParam);
        message->result = callback ? callback(reinterpret_cast<void *>(message->lParam)) : -1;
        break;
    }
    case WM_MAINFRAMEHELP: note(QStringLiteral("WM_MAINFRAMEHELP")); break;
    case platform::WM_NCACTIVATE:
        note(QStringLiteral("WM_NCACTIVATE %1").arg(message->wParam));
        break;
    case platform::WM_COPYDATA: {
        // The block ends with the text's zero byte.
        QByteArray bytes = message->copyData;
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        const QString text = QString::fromUtf8(bytes);
        if (message->copyCode == CD_PAGEDESTROYED)
            note(QStringLiteral("CD_PAGEDESTROYED ") + text);
        else if (message->copyCode == CD_PAGESIZE)
            note(QStringLiteral("CD_PAGESIZE ") + text);
        else
            note(QStringLiteral("WM_COPYDATA %1 ").arg(message->copyCode) + text);
        message->result = 1;
        break;
    }
    default: break;
    }
    return true;
}

} // namespace paramhost
