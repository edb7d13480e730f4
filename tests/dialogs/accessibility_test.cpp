// What a screen reader finds in every window, through Qt's accessibility
// interfaces as the platform bridge reads them: each window opened by its
// export as the host opens it, its whole tree walked while it runs.
#include "windowtest.h"

#include <paramset.h>
#include <tessel_control.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <map>
#include <string>
#include <vector>

namespace {

using HostedExport = void(PARAMSET_CALL *)(uintptr_t, void *, char **);
using ModalExport = void(PARAMSET_CALL *)(uintptr_t, uintptr_t, char **);

using windowtest::moduleEntry;

struct Walked {
    std::vector<std::string> unnamed;                         // focusable, without a name
    std::map<std::string, std::vector<std::string>> repeated; // focusable, no description, by name
    int items = 0;                                            // interfaces seen
};

std::string describe(QAccessibleInterface *iface) {
    QObject *object = iface->object();
    std::string what = "role " + std::to_string(int(iface->role()));
    if (object)
        what += " " + std::string(object->metaObject()->className()) + " '" +
                object->objectName().toStdString() + "'";
    if (QAccessibleInterface *up = iface->parent(); up && up->object())
        what += " in '" + up->object()->objectName().toStdString() + "'";
    return what;
}

void walk(QAccessibleInterface *iface, Walked &seen, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 60)
        return;
    ++seen.items;
    auto *widget = qobject_cast<QWidget *>(iface->object());
    // A combo box's drop-down list is read item by item when it opens.
    if (QAccessibleInterface *up = iface->parent();
        up && qobject_cast<QComboBox *>(up->object()) && qobject_cast<QAbstractItemView *>(widget))
        return;
    const QAccessible::State state = iface->state();
    // What the window hides on purpose no key can reach.
    const bool hidden = widget && widget->isHidden();
    // A button is something to press: a reader says what, focusable or not.
    const bool button = iface->role() == QAccessible::Button;
    if ((state.focusable || button) && !hidden) {
        const QString name = iface->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            seen.unnamed.push_back(describe(iface));
        else if (iface->text(QAccessible::Description).isEmpty())
            seen.repeated[name.toStdString()].push_back(describe(iface));
    }
    for (int i = 0, n = iface->childCount(); i < n; ++i)
        walk(iface->child(i), seen, depth + 1);
}

Walked walkWindow(QWidget *window) {
    Walked seen;
    walk(QAccessible::queryAccessibleInterface(window), seen);
    return seen;
}

void expectEveryStopNamed(const Walked &seen) {
    EXPECT_GT(seen.items, 10);
    EXPECT_EQ(seen.unnamed, std::vector<std::string>{});
    for (const auto &[name, controls] : seen.repeated)
        EXPECT_EQ(controls.size(), 1u)
            << "\"" << name << "\" names " << controls.size()
            << " controls and none says which it is: " << testing::PrintToString(controls);
}

class Accessibility : public windowtest::WindowTest {
protected:
    QWidget *hosted(const char *exportName, const char *className) {
        char *none = nullptr;
        reinterpret_cast<HostedExport>(moduleEntry(exportName))(app(), nullptr, &none);
        QApplication::processEvents();
        return mainFrame->pageArea()->findChild<QWidget *>(QString::fromUtf8(className));
    }
};

// The focus starts on the first field, not on the title bar's buttons.
TEST_F(Accessibility, EveryStopOfTheDialogsIsNamedAndTheFocusStartsOnTheFirstField) {
    for (const auto &[name, first] :
         {std::pair{"ShowFrmDBConfig", "tv"}, std::pair{"ShowFrmNetConfigNew", "UpdateServer"}}) {
        SCOPED_TRACE(name);
        whileModal(
            [&, name = name] {
                reinterpret_cast<ModalExport>(moduleEntry(name))(app(), 0, nullptr);
            },
            [first = first](QWidget *dialog) {
                expectEveryStopNamed(walkWindow(dialog));
                QWidget *focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr);
                EXPECT_EQ(focused->objectName().toStdString(), first);
            });
    }
}

// Names are what a control is, values what it holds; a hidden tab is no tab.
TEST_F(Accessibility, ComboBoxesAreNamedByTheirLabelsAndTheHiddenTabIsHidden) {
    whileModal(
        [&] {
            reinterpret_cast<ModalExport>(moduleEntry("ShowFrmNetConfigNew"))(app(), 0, nullptr);
        },
        [](QWidget *dialog) {
            auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("cbxProxySvrType"));
            ASSERT_NE(kind, nullptr);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(kind);
            EXPECT_EQ(iface->role(), QAccessible::ComboBox);
            EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "代理类型");
            EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), "HTTP代理");
            EXPECT_EQ(iface->child(0)->object(), kind->view());

            auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("pc"));
            ASSERT_NE(tabs, nullptr);
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(tabs->tabBar());
            ASSERT_EQ(row->childCount(), 3);
            EXPECT_EQ(row->child(1)->text(QAccessible::Name).toStdString(), "代理设置");
            EXPECT_TRUE(row->child(0)->state().selected);
            EXPECT_FALSE(row->child(1)->state().invisible);
            EXPECT_TRUE(row->child(2)->state().invisible) << "协作版设置 of a plain installation";
            // Pressed as a reader presses it: the hidden tab stays hidden.
            row->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(tabs->currentIndex(), 0);
            row->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(tabs->currentIndex(), 1);
        });
}

TEST_F(Accessibility, EveryStopOfThePagesIsNamed) {
    useDemoInstallation();
    for (const auto &[exportName, className] :
         {std::pair{"ShowFrmSysRunParam", "Tfrm_SysRunParamInner"},
          std::pair{"ShowFrmCertConfig", "Tfrm_CertConfigInner"},
          std::pair{"ShowFrmNetConfig", "Tfrm_NetConfigInner"}}) {
        SCOPED_TRACE(exportName);
        QWidget *page = hosted(exportName, className);
        ASSERT_NE(page, nullptr);
        expectEveryStopNamed(walkWindow(page));
        // The business servers' rows: every sub-application's node.
        if (auto *tree = page->findChild<QTreeWidget *>()) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                SCOPED_TRACE((*it)->text(0).toStdString());
                tree->setCurrentItem(*it);
                QApplication::processEvents();
                expectEveryStopNamed(walkWindow(page));
            }
        }
        delete page;
    }
}

TEST_F(Accessibility, EveryStopOfTheCentreIsNamed) {
    useDemoInstallation();
    whileCentreRuns([](QWidget *centre) {
        expectEveryStopNamed(walkWindow(centre));
        // The channel strip and the menu column, item by item.
        struct Bar {
            const char *name;
            QAccessible::Role role, itemRole;
            const char *first;
        };
        for (const Bar &b :
             {Bar{"TopMenuList", QAccessible::PageTabList, QAccessible::PageTab, "系统设置"},
              Bar{"menubarLeft", QAccessible::List, QAccessible::ListItem, nullptr}}) {
            SCOPED_TRACE(b.name);
            auto *control = centre->findChild<QWidget *>(QString::fromLatin1(b.name));
            ASSERT_NE(control, nullptr);
            QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(control);
            EXPECT_EQ(bar->role(), b.role);
            EXPECT_FALSE(bar->text(QAccessible::Name).isEmpty());
            ASSERT_GT(bar->childCount(), 0);
            QAccessibleInterface *first = bar->child(0);
            EXPECT_EQ(first->role(), b.itemRole);
            EXPECT_FALSE(first->text(QAccessible::Name).isEmpty());
            if (b.first) {
                EXPECT_EQ(first->text(QAccessible::Name).toStdString(), b.first);
            }
            EXPECT_TRUE(first->state().selected) << "the centre opens on the first of each";
        }
    });
}

// Every page the centre hosts, reached as a reader reaches them: each
// channel and each of its menus pressed through the bars' interfaces. A
// menu whose function is a dialog runs it inside the press: it is walked
// and closed there.
TEST_F(Accessibility, EveryPageTheCentreHostsIsNamed) {
    useDemoInstallation();
    whileCentreRuns([](QWidget *centre) {
        QTimer dialogs;
        int dialogsWalked = 0;
        QObject::connect(&dialogs, &QTimer::timeout, [centre, &dialogsWalked] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == centre)
                return;
            ++dialogsWalked;
            SCOPED_TRACE(modal->objectName().toStdString());
            expectEveryStopNamed(walkWindow(modal));
            modal->close();
        });
        dialogs.start(50);
        auto bar = [centre](const char *name) {
            return QAccessible::queryAccessibleInterface(
                centre->findChild<QWidget *>(QString::fromLatin1(name)));
        };
        auto press = [](QAccessibleInterface *item) {
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QApplication::processEvents();
        };
        QAccessibleInterface *channels = bar("TopMenuList");
        int pages = 0;
        for (int c = 0; c < channels->childCount(); ++c) {
            if (channels->child(c)->state().invisible)
                continue; // in the overflow list
            SCOPED_TRACE(channels->child(c)->text(QAccessible::Name).toStdString());
            press(channels->child(c));
            QAccessibleInterface *menus = bar("menubarLeft");
            for (int m = 0; m < std::max(1, menus->childCount()); ++m) {
                if (m < menus->childCount()) {
                    if (menus->child(m)->state().invisible)
                        continue;
                    SCOPED_TRACE(menus->child(m)->text(QAccessible::Name).toStdString());
                    press(menus->child(m));
                }
                ++pages;
                expectEveryStopNamed(walkWindow(centre));
            }
        }
        EXPECT_GE(pages, 8);
        EXPECT_GE(dialogsWalked, 1) << "数据库设置 opens its dialog";
    });
}

} // namespace
