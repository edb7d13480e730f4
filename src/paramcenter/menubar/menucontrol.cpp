#include "paramcenter/menubar/menucontrol.h"

#include "paramcenter/menubar/menubaraccessible.h"
#include "platform/accessibleitems.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>

namespace paramset::menubar {

TMenuControl::TMenuControl(QWidget *parent)
    : QWidget(parent), menus_(std::make_unique<TVmMenus>(this)) {
    installMenuBarAccessibility();
    setMouseTracking(true);
    menus_->SetChangeHandler(
        [this](TVmMenus *sender, bool needLayout) { MenusChanged(sender, needLayout); });
    // The first size check runs when the owner sizes or fills the bar.
    settingBounds_ = true;
    resize(200, 100);
    settingBounds_ = false;
    menus_->MenuContainer().MirrorSize(200, 100);
}

TMenuControl::~TMenuControl() {
    // The items go before the widget they are shown on.
    menus_.reset();
}

void TMenuControl::SetAlign(TAlign align) {
    if (align_ == align)
        return;
    align_ = align;
    SetBounds(x(), y(), width(), height());
}

bool TMenuControl::CanResize(int &width, int &height) {
    TMenuContainer &c = menus_->MenuContainer();
    menus_->LayoutItems({0, 0, width, height});
    layoutBySizeCheck_ = true;
    const TMenuItemAlign a = c.ItemAlign();
    const TRect &used = menus_->UsedRect();
    if (c.AutoWidth() && (align_ == alNone || align_ == alLeft || align_ == alRight) &&
        !isColumn(a))
        width = used.Width() + c.Margins().Horizontal();
    if (c.AutoHeight() && (align_ == alNone || align_ == alTop || align_ == alBottom) &&
        isColumn(a))
        height = used.Height() + c.Margins().Vertical();
    ApplyConstraints();
    width = std::clamp(width, minimumWidth(), maximumWidth());
    height = std::clamp(height, minimumHeight(), maximumHeight());
    c.MirrorSize(width, height);
    return true;
}

void TMenuControl::ApplyConstraints() {
    const TSizeConstraints &k = menus_->MenuContainer().Constraints();
    const QSize minimum(k.MinWidth(), k.MinHeight());
    const QSize maximum(k.MaxWidth() ? k.MaxWidth() : QWIDGETSIZE_MAX,
                        k.MaxHeight() ? k.MaxHeight() : QWIDGETSIZE_MAX);
    if (minimumSize() == minimum && maximumSize() == maximum)
        return;
    const QScopedValueRollback setting(settingBounds_, true);
    setMinimumSize(minimum);
    setMaximumSize(maximum);
}

void TMenuControl::SetBounds(int left, int top, int w, int h) {
    CanResize(w, h);
    const bool resized = w != width() || h != height();
    if (resized || left != x() || top != y()) {
        const QScopedValueRollback setting(settingBounds_, true);
        setGeometry(left, top, w, h);
    }
    if (resized) {
        resizedDuringChange_ = true;
        // The size check laid out for the proposed size; auto sizing may
        // have changed it.
        menus_->LayoutItems({0, 0, w, h});
        updateGeometry();
        update();
    }
}

void TMenuControl::MenusChanged(TVmMenus *, bool needLayout) {
    resizedDuringChange_ = false;
    layoutBySizeCheck_ = false;
    const TMenuContainer &c = menus_->MenuContainer();
    SetBounds(x(), y(), c.Width(), c.Height());
    if (needLayout && !layoutBySizeCheck_)
        menus_->LayoutItems({0, 0, width(), height()});
    if (!resizedDuringChange_)
        Repaint();
    platform::reportItemChanges(this);
}

void TMenuControl::Repaint() {
    menus_->LayoutItems({0, 0, width(), height()});
    update();
}

QSize TMenuControl::sizeHint() const {
    const TMenuContainer &c = menus_->MenuContainer();
    return {c.Width(), c.Height()};
}

void TMenuControl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    menus_->PaintItems(painter);
}

void TMenuControl::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (settingBounds_ || !menus_)
        return;
    // Resized from outside (a layout, the parent): the same size check.
    SetBounds(x(), y(), width(), height());
    menus_->LayoutItems({0, 0, width(), height()});
}

void TMenuControl::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    menus_->MouseDown(int(event->position().x()), int(event->position().y()));
    event->accept();
}

void TMenuControl::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(p);
    pressed_ = false;
    if (click)
        menus_->Click();
    menus_->MouseUp(p.x(), p.y());
    event->accept();
}

void TMenuControl::mouseMoveEvent(QMouseEvent *event) {
    menus_->MouseMove(int(event->position().x()), int(event->position().y()));
    event->accept();
}

void TMenuControl::mouseDoubleClickEvent(QMouseEvent *event) {
    // A second press is a press: it must not reach the parent either.
    mousePressEvent(event);
}

void TMenuControl::enterEvent(QEnterEvent *) { menus_->MouseEnter(); }

void TMenuControl::leaveEvent(QEvent *) { menus_->MouseLeave(); }

TMenuBar::TMenuBar(QWidget *parent) : TMenuControl(parent) { SetAlign(alLeft); }

} // namespace paramset::menubar
