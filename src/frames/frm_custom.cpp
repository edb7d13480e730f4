/*
 * Builds a page with a toolbar on top and a scrolled body below, living inside a host's main
 * frame. Once constructed, the page needs FormCreate, which reads its function code, has the host
 * style its controls and hooks input. From then on the host drives it by window messages arriving
 * in event(), and the page reports back up to its destructor. The extended frame adds a strip of
 * window buttons whose clicks ask the host to resize the page.
 */
#include "frm_custom.h"

#include "controlkit/scrollpanel.h"
#include "controlkit/widgetaccessible.h"
#include "mainframelink.h"
#include "qtuiloop.h"
#include "skinstyle.h"
#include <tessel_messages.h>

#include "host/hostlib.h"
#include "platform/windowmessages.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace paramset::frames {

Tfrm_Custom::Tfrm_Custom(QWidget *owner) : QWidget(owner) {
    controlkit::installWidgetAccessibility();
    // A server test waits in the window's own event loop.
    installQtUiLoop();
    setObjectName(QStringLiteral("Tfrm_Custom"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    // The look, font and colours before any control exists: the controls
    // take them as they are made, where setting them on a built frame
    // spreads each one through every control again.
    applyFrameSkin();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ModuleToolbar = new QToolBar(this);
    ModuleToolbar->setObjectName(QStringLiteral("ModuleToolbar"));
    ModuleToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ModuleToolbar->setIconSize(QSize(24, 24));
    ModuleToolbar->setMovable(false);
    ModuleToolbar->setAutoFillBackground(true);
    applyToolbarSkin();
    layout->addWidget(ModuleToolbar);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedHeight(1);
    QPalette line = Shape1->palette();
    line.setColor(QPalette::Window, QColor(131, 131, 131));
    Shape1->setPalette(line);
    Shape1->setAutoFillBackground(true);
    Shape1->hide();
    layout->addWidget(Shape1);
    // Key preview: the page sees a key before the focused control does.
    QCoreApplication::instance()->installEventFilter(this);
}

// Installed on the application, it sees other windows' events too. isAncestorOf is false across
// window borders, so keys typed in a dialog the page opened are left alone.
bool Tfrm_Custom::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        if (target == this || isAncestorOf(target)) {
            FormKeyDown(static_cast<QKeyEvent *>(event));
            // A key event starts out accepted, so F1 stops here unless a FormKeyDown override
            // ignores it; other keys still go on to the focused control.
            if (event->isAccepted() && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_Custom::FormKeyDown(QKeyEvent *event) {
    if (event->key() == Qt::Key_F1)
        SendToMainFrame(WM_MAINFRAMEHELP);
}

// Destruction notice: the host learns that the page it was given is gone.
Tfrm_Custom::~Tfrm_Custom() {
    // Cleared before the notice goes out, so a host handling the notice finds the flag already
    // down.
    if (hostPageObject_) {
        // The host's page-alive flag is the first byte of its object.
        *static_cast<volatile uint8_t *>(hostPageObject_) = 0;
    }
    // The notice names the page by its QWidget address in decimal: address 4096 with function code
    // A1 gives "4096|A1".
    const auto identity = reinterpret_cast<uintptr_t>(static_cast<QWidget *>(this));
    CopyDataToMainFrame(CD_PAGEDESTROYED, std::to_string(identity) + "|" + funcCode_);
}

// The virtual call needs the finished object to reach a derived page's version. The flag is
// cleared only after it, so this first run skips colours the constructors just set and later skin
// changes apply them.
void Tfrm_Custom::FormCreate() {
    funcCode_ = host::GetCurFuncCode();
    ApplySkinScheme();
    skinFromConstruction_ = false;
    HookEditIme(this, ime_);
}

void Tfrm_Custom::ApplySkinScheme() {
    if (!skinFromConstruction_) {
        applyFrameSkin();
        applyToolbarSkin();
    }
    host::SetSkinSchemeCtrls(static_cast<QWidget *>(this));
}

// Unchanged values are no change to Qt: applied again, nothing spreads.
void Tfrm_Custom::applyFrameSkin() {
    applySkinLook(this);
    QFont f = font();
    // The skin's font as a whole, family too, as the host gives it to the
    // controls: its styling then finds the frame in that font already.
    if (const std::string family = host::gsSysFont(); !family.empty())
        f.setFamily(QString::fromStdString(family));
    f.setPixelSize(skinFontPixelSize());
    setFont(f);
}

void Tfrm_Custom::applyToolbarSkin() {
    QPalette toolbar = ModuleToolbar->palette();
    toolbar.setColor(QPalette::Window, skinColour(host::gclModuleToolBarColor()));
    ModuleToolbar->setPalette(toolbar);
}

void Tfrm_Custom::addPageBody(QWidget *body) {
    // The cast relies on the constructor's box layout, so a page must not replace it. Stretch 1
    // gives the body the height the other rows leave.
    static_cast<QVBoxLayout *>(layout())->addWidget(controlkit::scrollingPanel(body, this), 1);
}

QToolButton *Tfrm_Custom::addToolButton(const char *name, const char *caption) {
    auto *button = new QToolButton(ModuleToolbar);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedSize(85, 30);
    ModuleToolbar->addWidget(button);
    return button;
}

void Tfrm_Custom::setToolButtonVisible(QToolButton *button, bool visible) {
    // addToolButton drops the action addWidget returns, so it is looked up here; a button not on
    // this toolbar changes nothing.
    for (QAction *action : ModuleToolbar->actions())
        if (ModuleToolbar->widgetForAction(action) == button)
            action->setVisible(visible);
}

bool Tfrm_Custom::event(QEvent *event) {
    if (platform::WindowMessageEvent *message = platform::asWindowMessage(event)) {
        switch (message->message) {
        // close() only schedules the deletion, so the page still exists while this handler
        // returns.
        case WM_PAGECLOSE: close(); return true;
        case WM_SKINCHANGED:
            ApplySkinScheme();
            HookEditIme(this, ime_);
            return true;
        case WM_PAGEHOOK: PageHostHook(); return true;
        // The destructor writes through this pointer, so the host's object must outlive the page.
        case WM_PAGEOWNER: hostPageObject_ = reinterpret_cast<void *>(message->lParam); return true;
        default: return false;
        }
    }
    // WM_NCACTIVATE with 1 has the main frame draw its title bar as active when the page takes the
    // activation.
    if (event->type() == QEvent::WindowActivate && host::GetMainFrameHandle() != 0)
        CallMainFrame(platform::WM_NCACTIVATE, 1, 0);
    return QWidget::event(event);
}

Tfrm_CustomEx::Tfrm_CustomEx(QWidget *owner) : Tfrm_Custom(owner) {
    setObjectName(QStringLiteral("Tfrm_CustomEx"));
    pnlToolResize = new QWidget(this);
    pnlToolResize->setObjectName(QStringLiteral("pnlToolResize"));
    pnlToolResize->setFixedSize(47, 22);
    pnlToolResize->setAutoFillBackground(true);
    applyStripSkin();
    auto strip = [this](const char *name, const char *hint, int left) {
        auto *button = new QToolButton(pnlToolResize);
        button->setObjectName(QString::fromUtf8(name));
        button->setToolTip(QString::fromUtf8(hint));
        // Its text is a symbol; a screen reader says the hint.
        button->setAccessibleName(QString::fromUtf8(hint));
        button->setAutoRaise(true);
        // At 2 and 24 the buttons end at 21 and 43, inside the strip's width of 47. Max and Form
        // share the place at 2, so only one may show.
        button->setGeometry(left, 1, 19, 19);
        return button;
    };
    spToolPageForm = strip("spToolPageForm", "恢复窗口", 2);
    spToolPageMax = strip("spToolPageMax", "最大化窗口", 2);
    spToolPageClose = strip("spToolPageClose", "关闭窗口", 24);
    spToolPageForm->setText(QStringLiteral("❐"));
    spToolPageMax->setText(QStringLiteral("□"));
    spToolPageClose->setText(QStringLiteral("×"));
    spToolPageForm->hide();
    pnlToolResize->hide();
    connect(spToolPageMax, &QToolButton::clicked, this, &Tfrm_CustomEx::spToolPageMaxClick);
    connect(spToolPageForm, &QToolButton::clicked, this, &Tfrm_CustomEx::spToolPageFormClick);
    connect(spToolPageClose, &QToolButton::clicked, this, &Tfrm_CustomEx::spToolPageCloseClick);
}

void Tfrm_CustomEx::FormCreate() {
    Tfrm_Custom::FormCreate();
    pageSizeState_ = 1;
}

void Tfrm_CustomEx::ApplySkinScheme() {
    // The base recolours the toolbar first, and the strip copies its colour from there.
    Tfrm_Custom::ApplySkinScheme();
    if (!skinFromConstruction())
        applyStripSkin();
}

void Tfrm_CustomEx::applyStripSkin() {
    QPalette p = pnlToolResize->palette();
    p.setColor(QPalette::Window, ModuleToolbar->palette().color(QPalette::Window));
    pnlToolResize->setPalette(p);
}

// 1 shows Max, 2 shows Form; another value is stored but leaves the buttons alone. The host is not
// told here: the click handlers do that.
void Tfrm_CustomEx::SetPageSizeState(uint8_t state) {
    pageSizeState_ = state;
    if (state == 1) {
        spToolPageMax->show();
        spToolPageForm->hide();
    } else if (state == 2) {
        spToolPageMax->hide();
        spToolPageForm->show();
    }
}

void Tfrm_CustomEx::spToolPageMaxClick() {
    CopyDataToMainFrame(CD_PAGESIZE, "max");
    SetPageSizeState(2);
}

void Tfrm_CustomEx::spToolPageFormClick() {
    CopyDataToMainFrame(CD_PAGESIZE, "reset");
    SetPageSizeState(1);
}

void Tfrm_CustomEx::spToolPageCloseClick() {
    // Asks the host for the normal size first, while the page is still there to ask.
    if (pageSizeState_ == 2)
        CopyDataToMainFrame(CD_PAGESIZE, "reset");
    close();
}

void Tfrm_CustomEx::resizeEvent(QResizeEvent *event) {
    Tfrm_Custom::resizeEvent(event);
    FormResize();
}

void Tfrm_CustomEx::FormResize() {
    if (!ModuleToolbar->isVisible())
        return;
    // The strip is in no layout, so it is raised and placed by hand: with a toolbar 800 wide it
    // goes to x = 800 - 47 = 753.
    pnlToolResize->raise();
    pnlToolResize->move(ModuleToolbar->width() - pnlToolResize->width(), ModuleToolbar->y() + 2);
}

} // namespace paramset::frames
