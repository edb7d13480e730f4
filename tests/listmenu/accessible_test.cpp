// The open list as a screen reader finds it: a list of its items by their
// captions, dividers left out, each pressable.
#include "listmenutest.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <gtest/gtest.h>

using namespace paramset::listmenu;
using namespace listmenutest;

TEST(ListMenuAccessibility, TheOpenListShowsItsItemsByCaptionAndAPressChoosesOne) {
    application();
    QWidget host;
    host.resize(400, 300);
    host.show();
    TVelmoraPopupMenu menu(&host);
    addItems(menu.Menus(), 3);
    // The "&" in the caption does not reach the reader: the name expected below is the caption
    // without it.
    menu.Menus().Items(0)->SetCaption(QStringLiteral("单位&信息"));
    menu.Menus().Add()->SetMenuType(mtDivider);
    // Stays -1 until a handler runs. Each handler holds its own copy of i, so the value tells
    // which item was pressed.
    int clicked = -1;
    for (int i = 0; i < menu.Menus().Count(); ++i)
        menu.Menus().Items(i)->OnClick = [&clicked, i](TVelmoraMenuItem *) { clicked = i; };
    // Set inside the callback. Without it the test would pass with no check made if the callback
    // never ran.
    bool checked = false;
    const bool closed = whileOpen(menu, host.mapToGlobal(QPoint(10, 10)), [&] {
        checked = true;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&menu.Panel());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::List);
        // Three items and the divider: the divider still takes a place, so child i and Items(i)
        // are the same entry.
        ASSERT_EQ(list->childCount(), 4);
        const char *names[] = {"单位信息", "1", "2"};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *item = list->child(i);
            EXPECT_EQ(item->role(), QAccessible::ListItem);
            EXPECT_EQ(item->text(QAccessible::Name).toStdString(), names[i]);
            EXPECT_FALSE(item->state().invisible) << i;
            // ItemRect is in panel coordinates while accessibility uses screen coordinates. The
            // corner is mapped and the size carried over.
            const QRect drawn = menu.Menus().Items(i)->ItemRect();
            EXPECT_EQ(item->rect(), QRect(menu.Panel().mapToGlobal(drawn.topLeft()), drawn.size()));
        }
        EXPECT_TRUE(list->child(3)->state().invisible) << "a divider is no item";
        // The keys go to the window under the list; the item they reach is
        // the list's focused child.
        qtsupport::pressKey(&host, Qt::Key_Down);
        qtsupport::pressKey(&host, Qt::Key_Down);
        // Must hold before the next line, which asks the hot item for its index.
        ASSERT_NE(menu.Panel().HotItem(), nullptr);
        EXPECT_EQ(list->focusChild(), list->child(menu.Panel().HotItem()->Index()));
        EXPECT_TRUE(list->focusChild()->state().focused);
        EXPECT_FALSE(list->child(0)->state().focused);
        // The press goes through the accessibility interface, with no mouse event, and still has
        // to reach the OnClick of item 1.
        list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(clicked, 1);
        menu.ClosePopup();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(checked);
}
