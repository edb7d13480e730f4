#include "paramcenter/listmenu/listaccessible.h"

#include "paramcenter/listmenu/velmoramenupanel.h"
#include "platform/accessibleitems.h"

namespace paramset::listmenu {

namespace {

class ListAccessible final : public platform::AccessibleItemList {
public:
    explicit ListAccessible(TVelmoraMenuPanel *panel)
        : AccessibleItemList(panel, QAccessible::List, QAccessible::ListItem), panel_(panel) {}

    int itemCount() const override { return panel_->Menus() ? panel_->Menus()->Count() : 0; }
    QString itemName(int i) const override {
        return platform::withoutHotKeyMarks(item(i)->Caption()).trimmed();
    }
    QRect itemRect(int i) const override { return item(i)->ItemRect(); }
    bool itemSelected(int i) const override { return item(i)->Selected(); }
    bool itemEnabled(int i) const override { return item(i)->Enabled(); }
    // A divider is drawing, not an item to choose.
    bool itemVisible(int i) const override { return item(i)->Visible() && !item(i)->IsDivider(); }
    // The item under the mouse is the one the list is on.
    int focusedItem() const override {
        if (TVelmoraMenuItem *hot = panel_->HotItem(); hot && hot->Collection() == panel_->Menus())
            return hot->Index();
        return AccessibleItemList::focusedItem();
    }
    void pressItem(int i) override { item(i)->Click(); }
    // An open popup list takes the keys without taking the focus: the
    // window under it hands them on.
    bool keyboardOn() const override {
        return panel_->isWindow() ? panel_->isVisible() : AccessibleItemList::keyboardOn();
    }

private:
    TVelmoraMenuItem *item(int i) const { return panel_->Menus()->Items(i); }

    TVelmoraMenuPanel *panel_;
};

QAccessibleInterface *listFactory(const QString &className, QObject *object) {
    if (className != QLatin1String(TVelmoraMenuPanel::staticMetaObject.className()))
        return nullptr;
    auto *panel = qobject_cast<TVelmoraMenuPanel *>(object);
    return panel ? new ListAccessible(panel) : nullptr;
}

} // namespace

void installListAccessibility() { platform::installAccessibleFactory(listFactory); }

} // namespace paramset::listmenu
