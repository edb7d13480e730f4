#include "frm_customdlgnew.h"

#include "controlkit/formshadow.h"
#include "controlkit/kavopanel.h"
#include "controlkit/pngimagebutton.h"
#include "controlkit/widgetaccessible.h"
#include "mainframelink.h"
#include "mainthread.h"
#include "qtuiloop.h"
#include "skinstyle.h"
#include <tessel_messages.h>

#include "host/hostlib.h"
#include "platform/screenarea.h"
#include "platform/windowmessages.h"

#include <QCache>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace paramset::frames {

namespace {

// The default pictures: a blue title bar and plain glyph buttons.
QImage defaultTitleBar() {
    return controlkit::verticalShade(35, QColor(0x3c, 0x8c, 0xe6), QColor(0x2a, 0x74, 0xcc));
}

QImage glyph(const QString &text, const QColor &back) {
    QImage picture(26, 26, QImage::Format_ARGB32);
    picture.fill(back);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont f;
    f.setPixelSize(16);
    painter.setFont(f);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

QImage defaultIcon() {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return picture;
}

// Drawn once for the process: every dialog shows the same defaults.
struct DefaultPictures {
    QImage titleBar = defaultTitleBar();
    QImage icon = defaultIcon();
    QImage restore = glyph(QStringLiteral("❐"), Qt::transparent);
    QImage restoreHover = glyph(QStringLiteral("❐"), QColor(255, 255, 255, 60));
    QImage max = glyph(QStringLiteral("□"), Qt::transparent);
    QImage maxHover = glyph(QStringLiteral("□"), QColor(255, 255, 255, 60));
    QImage close = glyph(QStringLiteral("×"), Qt::transparent);
    QImage closeHover = glyph(QStringLiteral("×"), QColor(255, 255, 255, 60));
};

const DefaultPictures &defaults() {
    static const DefaultPictures pictures;
    return pictures;
}

void setWindowColour(QWidget *widget, const QColor &colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// `caption` names the picture-only button for screen readers.
controlkit::TPNGImageButtonEx *titleButton(QWidget *parent, const char *name, const char *caption,
                                           const QImage &normal, const QImage &hover, int x) {
    auto *button = new controlkit::TPNGImageButtonEx(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAccessibleName(QString::fromUtf8(caption));
    button->setImage(normal);
    button->setHoverImage(hover);
    button->setStretch(true);
    button->setGeometry(x, 5, 26, 26);
    return button;
}

struct LabelSizeKey {
    QFont font;
    QString text;
    int margin, indent, frame;
    QMargins contents;
    int alignment;
    bool wrap;
    int format;
    QSize before;
    bool operator==(const LabelSizeKey &) const = default;
};

size_t qHash(const LabelSizeKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.text, k.margin, k.indent, k.frame, k.alignment,
                      k.before.width(), k.before.height());
}

// The label's adjustSize: measuring a CJK title is most of what setting it
// costs, and every opening of a window sets the same one, so the size is
// kept for the label's font, text and margins.
void fitTitleLabel(QLabel *label) {
    label->ensurePolished();
    // Windows live on the user-interface thread only.
    static QCache<LabelSizeKey, QSize> sizes(256);
    LabelSizeKey key{label->font(),
                     label->text(),
                     label->margin(),
                     label->indent(),
                     label->frameWidth(),
                     label->contentsMargins(),
                     static_cast<int>(label->alignment()),
                     label->wordWrap(),
                     static_cast<int>(label->textFormat()),
                     label->size()};
    if (const QSize *known = sizes.object(key)) {
        label->resize(*known);
        return;
    }
    label->adjustSize();
    sizes.insert(std::move(key), new QSize(label->size()));
}

} // namespace

Tfrm_CustomDlgNew::Tfrm_CustomDlgNew(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    controlkit::installWidgetAccessibility();
    // A server test waits in the window's own event loop.
    installQtUiLoop();
    setObjectName(QStringLiteral("Tfrm_CustomDlgNew"));
    QFont f(QString::fromUtf8("微软雅黑"));
    f.setPixelSize(12);
    setFont(f);
    // The look and colours before any control exists: the controls take
    // them as they are made, where setting them on a built dialog spreads
    // each one through every control again.
    applySkinLook(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlBody = new controlkit::TKavoPanel(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    pnlBody->setFrameShape(QFrame::Box);
    pnlBody->setLineWidth(1);
    pnlBody->setFillsBackground(true);
    // White before the title bar and the client area exist (applyPanelSkin
    // below then finds it so): set on a built body it spreads through them.
    setWindowColour(pnlBody, Qt::white);
    outer->addWidget(pnlBody);
    auto *body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(1, 1, 1, 1);
    body->setSpacing(0);

    pnl_Titile = new controlkit::TKavoPanel(pnlBody);
    pnl_Titile->setObjectName(QStringLiteral("pnl_Titile"));
    pnl_Titile->setFixedHeight(35);
    pnl_Titile->setBackground(defaults().titleBar);
    pnl_Titile->setStretch(true);
    body->addWidget(pnl_Titile);
    btn_SysTitile = new controlkit::TPNGImageButtonEx(pnl_Titile);
    btn_SysTitile->setObjectName(QStringLiteral("btn_SysTitile"));
    btn_SysTitile->setGeometry(14, 9, 16, 16);
    btn_SysTitile->setImage(defaults().icon);
    // A picture: the keyboard passes it by.
    btn_SysTitile->setFocusPolicy(Qt::NoFocus);
    lblSysTitle = new QLabel(QString::fromUtf8("标题"), pnl_Titile);
    lblSysTitle->setObjectName(QStringLiteral("lblSysTitle"));
    QFont titleFont(QString::fromUtf8("微软雅黑"));
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    lblSysTitle->setFont(titleFont);
    lblSysTitle->move(38, 7);
    kavoPnlTopRight = new controlkit::TKavoPanel(pnl_Titile);
    kavoPnlTopRight->setObjectName(QStringLiteral("kavoPnlTopRight"));
    kavoPnlTopRight->setFixedSize(100, 35);
    const DefaultPictures &pictures = defaults();
    sbtn_restore = titleButton(kavoPnlTopRight, "sbtn_restore", "还原", pictures.restore,
                               pictures.restoreHover, 42);
    sbtn_Max =
        titleButton(kavoPnlTopRight, "sbtn_Max", "最大化", pictures.max, pictures.maxHover, 42);
    sbtn_Close =
        titleButton(kavoPnlTopRight, "sbtn_Close", "关闭", pictures.close, pictures.closeHover, 71);
    sbtn_restore->hide();
    sbtn_Max->hide();

    pnl_client = new QWidget(pnlBody);
    pnl_client->setObjectName(QStringLiteral("pnl_client"));
    body->addWidget(pnl_client, 1);
    pnl_bottom = new QWidget(pnlBody);
    pnl_bottom->setObjectName(QStringLiteral("pnl_bottom"));
    pnl_bottom->setFixedHeight(50);
    pnl_bottom->setAutoFillBackground(true);
    body->addWidget(pnl_bottom);

    for (QWidget *w :
         {static_cast<QWidget *>(pnl_Titile), static_cast<QWidget *>(btn_SysTitile),
          static_cast<QWidget *>(lblSysTitle), static_cast<QWidget *>(kavoPnlTopRight)})
        w->installEventFilter(this);
    connect(sbtn_Close, &QAbstractButton::clicked, this, &Tfrm_CustomDlgNew::sbtn_CloseClick);
    connect(sbtn_Max, &QAbstractButton::clicked, this, &Tfrm_CustomDlgNew::sbtn_MaxClick);
    connect(sbtn_restore, &QAbstractButton::clicked, this, &Tfrm_CustomDlgNew::sbtn_MaxClick);
    // Before the dialog's own controls are added to the client area.
    applyPanelSkin();
    resize(631, 375);
}

Tfrm_CustomDlgNew::~Tfrm_CustomDlgNew() { delete shadow_; }

void Tfrm_CustomDlgNew::FormCreate() {
    shadow_ = new controlkit::TFormShadow(this);
    shadow_->attach(this);
    ApplySkinScheme();
    HookEditIme(this, ime_);
    maxAllowed_ = !sbtn_Max->isHidden();
}

void Tfrm_CustomDlgNew::setDialogTitle(const char *title) {
    const QString text = QString::fromUtf8(title);
    setWindowTitle(text);
    lblSysTitle->setText(text);
    fitTitleLabel(lblSysTitle);
    // A page inside has buttons of the same names.
    sbtn_Close->setAccessibleDescription(QString::fromUtf8("关闭") + text);
    sbtn_Max->setAccessibleDescription(QString::fromUtf8("最大化") + text);
    sbtn_restore->setAccessibleDescription(QString::fromUtf8("还原") + text);
}

void Tfrm_CustomDlgNew::ApplySkinScheme() {
    applySkinLook(this);
    applyPanelSkin();
    pnl_Titile->setStretch(host::gclFormTitleBarBackImgStretch());
    // A picture that cannot be found or read leaves the one shown.
    const QString bar = skinPictureFile(host::gclFormTitleBarBackImg());
    if (!bar.isEmpty())
        pnl_Titile->loadBackground(bar);
    const QString icon = skinPictureFile(host::gclFormTitleBarLogImg());
    if (!icon.isEmpty())
        btn_SysTitile->loadImage(icon);
    host::SetSkinSchemeCtrls(static_cast<QWidget *>(this));
}

// Unchanged values are no change to Qt: applied again, nothing spreads.
void Tfrm_CustomDlgNew::applyPanelSkin() {
    setWindowColour(pnlBody, Qt::white);
    QPalette title = lblSysTitle->palette();
    title.setColor(QPalette::WindowText, skinColour(host::gclFormTitleFontColor()));
    lblSysTitle->setPalette(title);
    setWindowColour(pnl_bottom, skinColour(host::gclFormBottomBarColor()));
}

int Tfrm_CustomDlgNew::exec() {
    return static_cast<int>(onMainThread([this]() -> intptr_t { return QDialog::exec(); }));
}

void Tfrm_CustomDlgNew::sbtn_CloseClick() { reject(); }

void Tfrm_CustomDlgNew::sbtn_MaxClick() {
    if (!maxAllowed_)
        return;
    if (!maximised_) {
        maximised_ = true;
        normalGeometry_ = geometry();
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect whole = s->geometry();
        setGeometry(0, 0, whole.width(), whole.height() - platform::taskBarHeight(s));
        sbtn_Max->hide();
        sbtn_restore->show();
    } else {
        maximised_ = false;
        if (normalGeometry_.isValid())
            setGeometry(normalGeometry_);
        sbtn_Max->show();
        sbtn_restore->hide();
    }
}

void Tfrm_CustomDlgNew::pnl_TitileMouseDown() {
    if (maximised_)
        return;
    if (QWindow *w = windowHandle())
        w->startSystemMove();
}

bool Tfrm_CustomDlgNew::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        sbtn_MaxClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        pnl_TitileMouseDown();
        return true;
    }
    if (watched == pnl_Titile && event->type() == QEvent::Resize)
        kavoPnlTopRight->move(pnl_Titile->width() - kavoPnlTopRight->width(), 0);
    return QDialog::eventFilter(watched, event);
}

bool Tfrm_CustomDlgNew::event(QEvent *event) {
    if (platform::WindowMessageEvent *message = platform::asWindowMessage(event)) {
        if (message->message == WM_SKINCHANGED) {
            ApplySkinScheme();
            HookEditIme(this, ime_);
            return true;
        }
        return false;
    }
    return QDialog::event(event);
}

void Tfrm_CustomDlgNew::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F1) {
        SendToMainFrame(WM_MAINFRAMEHELP);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_CustomDlgNew::showEvent(QShowEvent *event) {
    // Centred on the desktop the first time, whoever owns it; docked into a
    // container it keeps the place the container gave it.
    if (!placed_ && !maximised_ && isWindow()) {
        placed_ = true;
        if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(s->availableGeometry().center());
            setGeometry(frame);
        }
    }
    QDialog::showEvent(event);
    if (shadow_)
        shadow_->activate();
    if (!focusPlaced_) {
        focusPlaced_ = true;
        focusFirstField();
    }
}

// The dialog's own first field, not the title bar's buttons that come
// first in the chain; a field the dialog chose itself keeps the focus.
void Tfrm_CustomDlgNew::focusFirstField() {
    QWidget *focused = focusWidget();
    if (focused && pnl_client->isAncestorOf(focused))
        return;
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (pnl_client->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace paramset::frames
