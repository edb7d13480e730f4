/*
 * Shows an item's sub-list in a child widget of the item's window and waits in a local event loop
 * until the panel is hidden. While Open runs it borrows the collection's change handler, so that a
 * change sizes and places the panel again, and it filters the application's events to see whether
 * a mouse event should close the panel. Hiding the panel ends the loop, and Open then removes the
 * filter, detaches the collection and gives the handler back. Panels opened from panels stack up
 * in openPanels(), and the last one does the filtering.
 */
#include "paramcenter/menubar/popuppanel.h"

#include "paramcenter/menubar/vmmenus.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace paramset::menubar {

TPopupPanel::TPopupPanel() {
    setMouseTracking(true);
    setAutoFillBackground(false);
    hide();
}

TPopupPanel::~TPopupPanel() {
    if (shown_)
        ClosePanel();
    // The panel can be deleted while Open() still waits. The loop lives on Open()'s stack, so it
    // is told to quit here, and Open() sees from its QPointer that the members are gone.
    EndLoop();
    std::erase(openPanels(), this);
}

// The first direction names the side of the item, the second the way the panel extends from there.
// For an item at 10, 20, 110, 50 and a panel of 80 x 200, ppDownLeft gives (30, 50), with the
// right edges in line, and ppRightDown gives (110, 20), with the tops in line.
QPoint TPopupPanel::PopupOrigin(TPopupPosion where, const TRect &r, int w, int h) {
    switch (where) {
    case ppUpLeft: return {r.Right - w, r.Top - h};
    case ppUpRight: return {r.Left, r.Top - h};
    case ppDownLeft: return {r.Right - w, r.Bottom};
    case ppDownRight: return {r.Left, r.Bottom};
    case ppLeftUp: return {r.Left - w, r.Bottom - h};
    case ppLeftDown: return {r.Left - w, r.Top};
    case ppRightUp: return {r.Right, r.Bottom - h};
    case ppRightDown: return {r.Right, r.Top};
    }
    return {r.Right, r.Top};
}

// Each axis is corrected on its own. With x 250, w 100 and a form 300 wide, the right edge would
// be 350, so x becomes 200.
QPoint TPopupPanel::KeepInside(QPoint origin, int w, int h, const QSize &form) {
    if (origin.x() < 0)
        origin.setX(0);
    else if (origin.x() + w > form.width())
        origin.setX(form.width() - w);
    if (origin.y() < 0)
        origin.setY(0);
    else if (origin.y() + h > form.height())
        origin.setY(form.height() - h);
    return origin;
}

void TPopupPanel::SizeAndPlace() {
    // Nothing to place before Open() has set these, after ClosePanel(), or once the host or form
    // is destroyed, which clears its QPointer.
    if (!shown_ || !ownerItem_ || !host_ || !form_)
        return;
    TVmMenus &c = *shown_;
    TMenuContainer &container = c.MenuContainer();
    // Taken off while measuring: during Open() this handler calls SizeAndPlace(), and the changes
    // made to the container below must not re-enter it.
    auto handler = std::move(c.onChange_);
    c.onChange_ = nullptr;
    const TMenuItemAlign align = container.ItemAlign();
    int w = container.Width();
    int h = container.Height();
    const TSizeConstraints &limits = container.Constraints();
    int largest = 0;
    for (int i = 0; i < c.Count(); ++i)
        if (c.Items(i)->Visible())
            largest = std::max(largest, c.Items(i)->MeasureItem());
    if (isColumn(align)) {
        // Across the stacking axis the widest visible item decides. A largest item of 120 with
        // margins 10, padding 8 and border 2 gives 140, and a maximum of 130 cuts that to 130. A
        // limit of 0 is no limit, and the minimum is applied last, so it wins over the maximum.
        if (container.AutoWidth()) {
            w = container.Margins().Horizontal() + largest + container.Padding().Horizontal() +
                container.Border().HorzWidth();
            if (limits.MaxWidth() != 0)
                w = std::min(w, limits.MaxWidth());
            if (limits.MinWidth() != 0)
                w = std::max(w, limits.MinWidth());
        }
        if (container.AutoHeight()) {
            // Measured as if stacked from the top, because only then does the bottom of the used
            // rectangle give the height; stacked from the bottom, the items would start at 10000.
            // The real alignment is put back below.
            container.SetItemAlign(miaTop);
            c.LayoutItems({0, 0, w, 10000});
            h = c.UsedRect().Bottom + container.Margins().Bottom();
        } else {
            c.LayoutItems({0, 0, w, h});
        }
        c.viewRect_.Bottom = h;
    } else {
        if (container.AutoHeight()) {
            h = container.Margins().Vertical() + largest + container.Padding().Vertical() +
                container.Border().VertWidth();
            if (limits.MaxHeight() != 0)
                h = std::min(h, limits.MaxHeight());
            if (limits.MinHeight() != 0)
                h = std::max(h, limits.MinHeight());
        }
        if (container.AutoWidth()) {
            container.SetItemAlign(miaLeft);
            c.LayoutItems({0, 0, 10000, h});
            w = c.UsedRect().Right + container.Margins().Right();
        } else {
            c.LayoutItems({0, 0, w, h});
        }
        c.viewRect_.Right = w;
    }
    container.SetItemAlign(align);
    c.onChange_ = std::move(handler);

    // The item's rectangle is in host coordinates, but the panel is a child of the form, so the
    // origin is mapped before it is kept inside.
    const QPoint inHost = PopupOrigin(container.PopupPosion(), ownerItem_->ContentRect(), w, h);
    const QPoint inForm = KeepInside(host_->mapTo(form_, inHost), w, h, form_->size());
    setGeometry(inForm.x(), inForm.y(), w, h);
}

void TPopupPanel::Open(TVmMenuItem *item) {
    QWidget *host = item->Collection().HostControl();
    QWidget *form = host ? host->window() : nullptr;
    if (!host || !form)
        return;
    ownerItem_ = item;
    host_ = host;
    form_ = form;
    shown_ = &item->SubMenus();
    // Held on the stack, not in the panel, so it can go back to the collection even if the panel
    // is destroyed meanwhile.
    auto itemHandler = std::move(shown_->onChange_);
    shown_->onChange_ = nullptr;
    if (parentWidget() != form)
        setParent(form);
    SizeAndPlace();
    shown_->onChange_ = [this](TVmMenus *, bool) {
        SizeAndPlace();
        update();
    };
    show();
    raise();

    // shown_ is null after ClosePanel(), and the panel itself may be gone after the loop, so the
    // last lines use this copy.
    TVmMenus *shown = shown_;
    QPointer<TPopupPanel> self(this);
    QEventLoop loop;
    loop_ = &loop;
    openPanels().push_back(this);
    qApp->installEventFilter(this);
    const auto quitting =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // Under a hidden form show() does not make the panel visible, and no hide would follow to end
    // the loop.
    if (isVisible())
        loop.exec();
    QObject::disconnect(quitting);
    if (self) {
        qApp->removeEventFilter(this);
        // Cleared before ClosePanel(), whose hide() reaches EndLoop(): when the application quits,
        // the panel can still be visible here.
        loop_ = nullptr;
        ClosePanel();
    }
    // A panel destroyed with its form leaves the collection to its item again.
    std::erase(openPanels(), this);
    shown->onChange_ = std::move(itemHandler);
}

std::vector<TPopupPanel *> &TPopupPanel::openPanels() {
    static std::vector<TPopupPanel *> panels;
    return panels;
}

void TPopupPanel::ClosePanel() {
    // This handler captures the panel, so it must not stay on a collection the panel no longer
    // shows.
    if (shown_)
        shown_->onChange_ = nullptr;
    shown_ = nullptr;
    hide();
}

void TPopupPanel::EndLoop() {
    if (loop_)
        loop_->quit();
}

void TPopupPanel::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    EndLoop();
}

bool TPopupPanel::KeepsOpenFor(const QPointF &globalPosition) const {
    const QPoint global = globalPosition.toPoint();
    if (isVisible() && rect().contains(mapFromGlobal(global)))
        return true;
    // The item's own edges count as outside: with Left 10 and Right 110, x from 11 to 109 keeps
    // the panel open.
    if (ownerItem_ && host_) {
        const QPoint p = host_->mapFromGlobal(global);
        const TRect &r = ownerItem_->ContentRect();
        return r.Left < p.x() && p.x() < r.Right && r.Top < p.y() && p.y() < r.Bottom;
    }
    return false;
}

bool TPopupPanel::eventFilter(QObject *watched, QEvent *event) {
    // Nested popups: only the innermost decides; once it has closed, the one
    // below it sees the event again.
    if (!loop_ || openPanels().empty() || openPanels().back() != this)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        // Losing the focus or the active application keeps the popup open.
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress: {
        // Windows see every move, widgets only those they track: decided where
        // the event enters a window, and again for an event sent to a widget.
        if (!qobject_cast<QWindow *>(watched) && !qobject_cast<QWidget *>(watched))
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (KeepsOpenFor(mouse->globalPosition()))
            return false;
        // Closed first, then the event is handled where it landed.
        QCoreApplication::postEvent(watched, mouse->clone());
        // hideEvent() quits the loop. The original event stops at this filter because the posted
        // clone takes its place; Qt deletes the clone after delivery.
        hide();
        return true;
    }
    default: return false;
    }
}

void TPopupPanel::paintEvent(QPaintEvent *) {
    if (!shown_)
        return;
    QPainter painter(this);
    shown_->PaintItems(painter);
}

void TPopupPanel::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    if (shown_)
        shown_->MouseDown(int(event->position().x()), int(event->position().y()));
    event->accept();
}

void TPopupPanel::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(p);
    pressed_ = false;
    if (click && shown_)
        shown_->Click();
    // Tested again, since the click may have closed the panel and detached the collection.
    if (shown_)
        shown_->MouseUp(p.x(), p.y());
    event->accept();
}

void TPopupPanel::mouseMoveEvent(QMouseEvent *event) {
    if (shown_)
        shown_->MouseMove(int(event->position().x()), int(event->position().y()));
    event->accept();
}

void TPopupPanel::enterEvent(QEnterEvent *) {
    if (shown_)
        shown_->MouseEnter();
}

void TPopupPanel::leaveEvent(QEvent *) {
    if (shown_)
        shown_->MouseLeave();
}

} // namespace paramset::menubar
