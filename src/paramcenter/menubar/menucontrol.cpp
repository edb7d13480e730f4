/*
 * Shows one root item collection in a widget and turns Qt's events into calls on that collection.
 * A change in the items comes back through MenusChanged, which proposes the container's stored
 * size to SetBounds; CanResize settles the final size and writes it back to the container. Resizes
 * from outside join the same path in resizeEvent, while settingBounds_ marks the control's own
 * size changes so that they do not start it again. The keyboard works on current_, an index into
 * the root collection that is kept apart from the selection and is -1 when no item is current.
 */
#include "paramcenter/menubar/menucontrol.h"

#include "paramcenter/menubar/menubaraccessible.h"
#include "platform/accessibleitems.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWheelEvent>

#include <algorithm>

namespace paramset::menubar {

TMenuControl::TMenuControl(QWidget *parent)
    : QWidget(parent), menus_(std::make_unique<TVmMenus>(this)) {
    installMenuBarAccessibility();
    // Without tracking Qt reports moves only while a button is down, and hovering would not reach
    // the items.
    setMouseTracking(true);
    // The keyboard reaches the items too: Tab stops here, a click focuses.
    setFocusPolicy(Qt::StrongFocus);
    menus_->SetChangeHandler(
        [this](TVmMenus *sender, bool needLayout) { MenusChanged(sender, needLayout); });
    // The first size check runs when the owner sizes or fills the bar.
    settingBounds_ = true;
    resize(200, 100);
    settingBounds_ = false;
    // MenusChanged and sizeHint read the size back from the container, so it has to start out
    // equal to the widget's.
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
    // The bounds stay as they are, but the new alignment may let auto sizing act where it could
    // not before, so the size check runs again.
    SetBounds(x(), y(), width(), height());
}

bool TMenuControl::CanResize(int &width, int &height) {
    TMenuContainer &c = menus_->MenuContainer();
    // The layout has to come first: UsedRect, read below, is its result for the proposed size.
    menus_->LayoutItems({0, 0, width, height});
    layoutBySizeCheck_ = true;
    const TMenuItemAlign a = c.ItemAlign();
    const TRect &used = menus_->UsedRect();
    // Auto width acts on rows and auto height on columns, and alClient allows neither. A column
    // whose items use 180 with vertical margins of 10 in total becomes 190 high.
    if (c.AutoWidth() && (align_ == alNone || align_ == alLeft || align_ == alRight) &&
        !isColumn(a))
        width = used.Width() + c.Margins().Horizontal();
    if (c.AutoHeight() && (align_ == alNone || align_ == alTop || align_ == alBottom) &&
        isColumn(a))
        height = used.Height() + c.Margins().Vertical();
    // The clamps below read the widget's own limits, so these must first be brought in line with
    // the container's.
    ApplyConstraints();
    width = std::clamp(width, minimumWidth(), maximumWidth());
    height = std::clamp(height, minimumHeight(), maximumHeight());
    c.MirrorSize(width, height);
    return true;
}

void TMenuControl::ApplyConstraints() {
    const TSizeConstraints &k = menus_->MenuContainer().Constraints();
    const QSize minimum(k.MinWidth(), k.MinHeight());
    // A maximum of 0 stands for no limit and becomes Qt's largest widget size.
    const QSize maximum(k.MaxWidth() ? k.MaxWidth() : QWIDGETSIZE_MAX,
                        k.MaxHeight() ? k.MaxHeight() : QWIDGETSIZE_MAX);
    if (minimumSize() == minimum && maximumSize() == maximum)
        return;
    // Qt resizes a widget at once when new limits exclude its present size; the flag keeps
    // resizeEvent from starting a second size check inside this one.
    const QScopedValueRollback setting(settingBounds_, true);
    setMinimumSize(minimum);
    setMaximumSize(maximum);
}

void TMenuControl::SetBounds(int left, int top, int w, int h) {
    // w and h are passed by reference and come back as the size to take, so the comparisons below
    // use the checked size and not the requested one.
    CanResize(w, h);
    // This has to be worked out before setGeometry, after which width() and height() would already
    // match.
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
    // A refilled bar has no item where the keyboard was.
    if (current_ >= menus_->Count()) {
        current_ = -1;
        emit currentIndexChanged(current_);
    }
    // Both flags are cleared before SetBounds so that afterwards they tell what this one call did.
    resizedDuringChange_ = false;
    layoutBySizeCheck_ = false;
    const TMenuContainer &c = menus_->MenuContainer();
    SetBounds(x(), y(), c.Width(), c.Height());
    if (needLayout && !layoutBySizeCheck_)
        menus_->LayoutItems({0, 0, width(), height()});
    // A resize has already laid the items out and scheduled a paint in SetBounds.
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
    // This is the size the last check settled on, so a parent layout is offered the auto-sized
    // result.
    return {c.Width(), c.Height()};
}

void TMenuControl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    menus_->PaintItems(painter);
    TVmMenuItem *item = hasFocus() ? CurrentItem() : nullptr;
    if (!item || !item->Visible())
        return;
    // A dotted frame just inside the item, in its title's colour: that
    // colour is the one the item's own background is chosen against.
    const QRect r = item->ContentRect().toQRect().adjusted(1, 1, -2, -2);
    // drawRect with a pen one wide covers one pixel more than the rectangle's width and height,
    // which is why 2 comes off the far sides. In an item 100 wide starting at 0 the frame runs
    // from pixel 1 to pixel 98.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPen pen(toQColor(item->CurrentStyle().Title().Font().Color()));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
}

TVmMenuItem *TMenuControl::CurrentItem() const {
    return current_ >= 0 && current_ < menus_->Count() ? menus_->Items(current_) : nullptr;
}

void TMenuControl::SetCurrentIndex(int index) {
    // Any index outside the collection means no current item. Hidden or disabled items are not
    // refused here; the keyboard paths filter them through Reachable beforehand.
    if (index < -1 || index >= menus_->Count())
        index = -1;
    if (index == current_)
        return;
    // The index is stored before the scrolling and the signal, so whoever reacts to them reads the
    // new current item.
    current_ = index;
    if (TVmMenuItem *item = CurrentItem())
        menus_->ScrollIntoView(item);
    update();
    emit currentIndexChanged(current_);
    platform::reportItemChanges(this);
}

// The item at `from` itself counts. With item 1 disabled and item 2 usable, Reachable(1, 1) gives
// 2; a start outside the collection gives -1 at once, which lets callers pass current_ - 1 or
// current_ + 1 unchecked.
int TMenuControl::Reachable(int from, int step) const {
    for (int i = from; i >= 0 && i < menus_->Count(); i += step) {
        const TVmMenuItem *item = menus_->Items(i);
        if (item->Visible() && item->Enabled())
            return i;
    }
    return -1;
}

void TMenuControl::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // The keyboard starts where the selection is, else at the first item.
    const TVmMenuItem *item = CurrentItem();
    // A current item that is still usable is kept, so leaving the control and coming back does not
    // lose the place.
    if (!item || !item->Visible() || !item->Enabled()) {
        int start = -1;
        // Reachable(i, 1) == i holds exactly when item i itself is visible and enabled; the first
        // selected item that passes wins.
        for (int i = 0; i < menus_->Count() && start < 0; ++i)
            if (menus_->Items(i)->Selected() && Reachable(i, 1) == i)
                start = i;
        SetCurrentIndex(start >= 0 ? start : Reachable(0, 1));
    }
    update();
}

void TMenuControl::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

void TMenuControl::keyPressEvent(QKeyEvent *event) {
    // Combinations with Ctrl, Alt or Meta are left to the base class, so shortcuts are not taken
    // for navigation.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    int next = -2;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: next = Reachable(current_ < 0 ? 0 : current_ - 1, -1); break;
    case Qt::Key_Down:
    case Qt::Key_Right: next = Reachable(current_ < 0 ? 0 : current_ + 1, 1); break;
    case Qt::Key_Home: next = Reachable(0, 1); break;
    case Qt::Key_End: next = Reachable(menus_->Count() - 1, -1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (TVmMenuItem *item = CurrentItem(); item && item->Visible()) {
            // The item is scrolled into view before the click, since the click may open a sub-list
            // that is placed beside it.
            menus_->ScrollIntoView(item);
            item->Click();
            update();
        }
        // The key counts as handled even with no current item, so it does not go on to the parent.
        event->accept();
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    // At either end the current item stays where it is.
    if (next >= 0)
        SetCurrentIndex(next);
    event->accept();
}

void TMenuControl::wheelEvent(QWheelEvent *event) {
    const QPoint delta = event->angleDelta();
    // Qt gives 120 per wheel notch, and the vertical movement wins over the horizontal. A delta of
    // 240 makes 2 notches, while 90 divides to 0 and scrolls nothing.
    const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    // Up the wheel goes back toward the first item.
    if (notches != 0 && menus_->ScrollSteps(-notches)) {
        const QPoint p = event->position().toPoint();
        // What lies under the mouse now is the hovered item.
        menus_->MouseMove(p.x(), p.y());
        event->accept();
        return;
    }
    // When nothing moved, for example at the end of the list, the parent gets its chance to
    // scroll.
    event->ignore();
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
    // Every button is passed to the items, but only a left press can become a click on release.
    pressed_ = event->button() == Qt::LeftButton;
    menus_->MouseDown(int(event->position().x()), int(event->position().y()));
    event->accept();
}

void TMenuControl::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(p);
    // The press is cleared before the click runs, so code called from the click finds no press
    // pending.
    pressed_ = false;
    if (click) {
        // The keyboard goes on from the item the mouse chose.
        if (const int index = menus_->IndexOf(menus_->HotItem()); index >= 0)
            SetCurrentIndex(index);
        menus_->Click();
    }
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

// With alLeft the size check may fit the width of a row, while auto height stays off until another
// alignment is set.
TMenuBar::TMenuBar(QWidget *parent) : TMenuControl(parent) { SetAlign(alLeft); }

} // namespace paramset::menubar
