#include "platform/accessibleitems.h"

#include <QWidget>

namespace paramset::platform {

namespace {

// One item: it holds its list and its index, not the item itself, so that a
// list rebuilt under a reader leaves no dangling pointer, only an index that
// may have become invalid.
class AccessibleItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleItem(const AccessibleItemList *list, int index) : list_(list), index_(index) {}

    bool isValid() const override { return list_->isValid() && index_ < list_->itemCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_->window(); }
    QAccessibleInterface *parent() const override {
        return const_cast<AccessibleItemList *>(list_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && isValid())
            return list_->itemName(index_);
        // Which control the item belongs to, where the same caption stands
        // in another one too (a channel in the strip and in a page's tree).
        if (t == QAccessible::Description && isValid())
            return static_cast<const QWidget *>(list_->object())->accessibleDescription();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect local = list_->itemRect(index_);
        const QWidget *control = static_cast<QWidget *>(list_->object());
        return local.isEmpty() ? QRect()
                               : QRect(control->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return list_->itemRole(); }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const QAccessible::State control = list_->state();
        const auto *widget = static_cast<QWidget *>(list_->object());
        const QRect local = list_->itemRect(index_);
        s.invisible = control.invisible || !list_->itemVisible(index_) || local.isEmpty();
        s.offscreen = !s.invisible && !widget->rect().intersects(local);
        s.disabled = control.disabled || !list_->itemEnabled(index_);
        s.selectable = !s.disabled;
        s.selected = list_->itemSelected(index_);
        const bool keys = list_->keyboardOn();
        s.focusable = control.focusable || keys;
        s.focused = keys && list_->focusedItem() == index_;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override {
        if (name == pressAction() && isValid() && !state().disabled)
            const_cast<AccessibleItemList *>(list_)->pressItem(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const AccessibleItemList *list_;
    int index_;
};

} // namespace

// Lives as long as the control (a child of it); made only when a reader
// asks for the control's interface, so a control nobody reads pays nothing.
// The focus moves without the control's doing: it is watched here.
class AccessibleItemList::ChangeWatcher final : public QObject {
public:
    ChangeWatcher(QWidget *control, AccessibleItemList *list) : QObject(control), list_(list) {
        control->installEventFilter(this);
    }
    void forget() { list_ = nullptr; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (list_ && QAccessible::isActive())
                list_->reportChanges();
            break;
        default: break;
        }
        return false;
    }

private:
    AccessibleItemList *list_;
};

AccessibleItemList::AccessibleItemList(QWidget *control, QAccessible::Role role,
                                       QAccessible::Role itemRole)
    : QAccessibleWidget(control, role), itemRole_(itemRole),
      watcher_(new ChangeWatcher(control, this)) {}

AccessibleItemList::~AccessibleItemList() {
    // The interface may go before its control or with it.
    if (watcher_)
        watcher_->forget();
    for (QAccessible::Id id : children_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

int AccessibleItemList::focusedItem() const {
    for (int i = 0, n = itemCount(); i < n; ++i)
        if (itemSelected(i))
            return i;
    return -1;
}

int AccessibleItemList::childCount() const { return itemCount(); }

QAccessibleInterface *AccessibleItemList::child(int index) const {
    if (index < 0 || index >= itemCount())
        return nullptr;
    if (children_.size() <= size_t(index))
        children_.resize(size_t(index) + 1, 0);
    QAccessible::Id &id = children_[size_t(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new AccessibleItem(this, index));
    return QAccessible::accessibleInterface(id);
}

int AccessibleItemList::indexOfChild(const QAccessibleInterface *child) const {
    if (!child || child->parent() != this)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == id)
            return int(i);
    return -1;
}

QAccessibleInterface *AccessibleItemList::childAt(int x, int y) const {
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    for (int i = 0, n = itemCount(); i < n; ++i)
        if (itemVisible(i) && itemRect(i).contains(local))
            return child(i);
    return nullptr;
}

bool AccessibleItemList::keyboardOn() const { return widget()->hasFocus(); }

QAccessibleInterface *AccessibleItemList::focusChild() const {
    if (!keyboardOn())
        return nullptr;
    const int focused = focusedItem();
    return focused >= 0 ? child(focused) : nullptr;
}

void AccessibleItemList::reportChanges() {
    const int n = itemCount();
    int selected = -1;
    for (int i = 0; i < n && selected < 0; ++i)
        if (itemSelected(i))
            selected = i;
    if (selected != reportedSelected_) {
        if (reportedSelected_ >= 0 && reportedSelected_ < n) {
            QAccessible::State changed;
            changed.selected = true;
            QAccessibleStateChangeEvent off(child(reportedSelected_), changed);
            QAccessible::updateAccessibility(&off);
        }
        reportedSelected_ = selected;
        if (selected >= 0) {
            QAccessibleEvent event(widget(), QAccessible::Selection);
            event.setChild(selected);
            QAccessible::updateAccessibility(&event);
        }
    }
    const int focused = keyboardOn() ? focusedItem() : -1;
    if (focused != reportedFocus_) {
        reportedFocus_ = focused;
        if (focused >= 0) {
            QAccessibleEvent event(widget(), QAccessible::Focus);
            event.setChild(focused);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void installAccessibleFactory(QAccessible::InterfaceFactory factory) {
    static std::vector<QAccessible::InterfaceFactory> installed;
    for (QAccessible::InterfaceFactory known : installed)
        if (known == factory)
            return;
    installed.push_back(factory);
    QAccessible::installFactory(factory);
}

void reportItemChanges(QWidget *control) {
    if (!control || !QAccessible::isActive())
        return;
    if (auto *list =
            dynamic_cast<AccessibleItemList *>(QAccessible::queryAccessibleInterface(control)))
        list->reportChanges();
}

QString withoutHotKeyMarks(QString caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        else if (caption[i] == QLatin1Char('&'))
            continue;
        out += caption[i];
    }
    return out;
}

} // namespace paramset::platform
