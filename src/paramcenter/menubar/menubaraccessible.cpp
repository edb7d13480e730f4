#include "paramcenter/menubar/menubaraccessible.h"

#include "paramcenter/menubar/menucontrol.h"
#include "platform/accessibleitems.h"

namespace paramset::menubar {

namespace {

class MenuBarAccessible final : public platform::AccessibleItemList {
public:
    explicit MenuBarAccessible(TMenuControl *bar)
        : AccessibleItemList(bar, QAccessible::List, QAccessible::ListItem), bar_(bar) {
        // The arrows move the keyboard's item without changing the items.
        moved_ = QObject::connect(bar, &TMenuControl::currentIndexChanged, bar,
                                  [this] { reportChanges(); });
    }
    ~MenuBarAccessible() override { QObject::disconnect(moved_); }

    // A row is a strip of tabs, a column a list; the owner may turn it.
    QAccessible::Role role() const override {
        return column() ? QAccessible::List : QAccessible::PageTabList;
    }
    QAccessible::Role itemRole() const override {
        return column() ? QAccessible::ListItem : QAccessible::PageTab;
    }

    int itemCount() const override { return bar_->Menus().Count(); }
    QString itemName(int i) const override { return item(i)->Title().trimmed(); }
    QRect itemRect(int i) const override {
        const TRect &b = item(i)->BoundsRect();
        return b.IsEmpty() ? QRect() : QRect(b.Left, b.Top, b.Width(), b.Height());
    }
    bool itemSelected(int i) const override { return item(i)->Selected(); }
    bool itemEnabled(int i) const override { return item(i)->Enabled(); }
    bool itemVisible(int i) const override { return item(i)->Visible(); }
    void pressItem(int i) override { item(i)->Click(); }
    // The item the keyboard is on, once the bar has had the focus.
    int focusedItem() const override {
        const int current = bar_->CurrentIndex();
        return current >= 0 ? current : AccessibleItemList::focusedItem();
    }

private:
    TVmMenuItem *item(int i) const { return bar_->Menus().Items(i); }
    bool column() const { return isColumn(bar_->Menus().MenuContainer().ItemAlign()); }

    TMenuControl *bar_;
    QMetaObject::Connection moved_;
};

QAccessibleInterface *menuBarFactory(const QString &className, QObject *object) {
    // Every bar answers here when the class chain reaches QWidget.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    auto *bar = dynamic_cast<TMenuControl *>(object);
    if (!bar)
        return nullptr;
    return new MenuBarAccessible(bar);
}

} // namespace

void installMenuBarAccessibility() { platform::installAccessibleFactory(menuBarFactory); }

} // namespace paramset::menubar
