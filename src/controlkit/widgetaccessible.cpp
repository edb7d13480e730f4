/*
 * Supplies accessible interfaces for combo boxes, tab bars and picture buttons that take no focus.
 * Qt calls widgetFactory() with a class name and an object; it returns a new interface for those
 * three and null for the rest, which leaves them to Qt's other factories. The interfaces hold
 * plain pointers to their widgets and read the state afresh on each question, so nothing here
 * needs to be told of changes.
 */
#include "widgetaccessible.h"

#include "pngimagebutton.h"

#include "platform/accessibleitems.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

namespace paramset::controlkit {

namespace {

// Presents the box as a parent of its list and, when editable, its edit field. childCount(),
// child() and indexOfChild() must agree on the numbering: 0 is the list, 1 the edit field.
class ComboBoxAccessible final : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox *combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox), combo_(combo) {}

    // The name is the label's (or the one the window set); the choice is
    // the value.
    QString text(QAccessible::Text t) const override {
        // An editable box may hold typed text that matches no row, so its value comes from the
        // edit field.
        if (t == QAccessible::Value)
            return combo_->isEditable() ? combo_->lineEdit()->text() : combo_->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo_->view()->isVisible();
        s.editable = combo_->isEditable();
        return s;
    }

    // The drop-down list, and the edit field of an editable box.
    int childCount() const override { return combo_->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo_->view());
        // Index 1 exists only while the box is editable; otherwise lineEdit() is null.
        if (index == 1 && combo_->isEditable())
            return QAccessible::queryAccessibleInterface(combo_->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child)
            return -1;
        if (child->object() == combo_->view())
            return 0;
        if (combo_->isEditable() && child->object() == combo_->lineEdit())
            return 1;
        return -1;
    }
    // No child is reported for a point, so a hit test stays on the box itself.
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Show-menu and press both toggle the list: open it when closed, close it when open. Other
    // names go to the base class.
    void doAction(const QString &name) override {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (combo_->view()->isVisible())
            combo_->hidePopup();
        else
            combo_->showPopup();
    }

private:
    QComboBox *combo_;
};

// Answers the item list's questions from the tab bar by index, so item i is tab i, hidden tabs
// included. Skipping hidden ones would shift the numbers against the bar's own.
class TabBarAccessible final : public platform::AccessibleItemList {
public:
    explicit TabBarAccessible(QTabBar *bar)
        : AccessibleItemList(bar, QAccessible::PageTabList, QAccessible::PageTab), bar_(bar) {}

    int itemCount() const override { return bar_->count(); }
    QString itemName(int i) const override {
        return platform::withoutHotKeyMarks(bar_->tabText(i));
    }
    QRect itemRect(int i) const override { return bar_->tabRect(i); }
    bool itemSelected(int i) const override { return bar_->currentIndex() == i; }
    bool itemEnabled(int i) const override { return bar_->isTabEnabled(i); }
    bool itemVisible(int i) const override { return bar_->isTabVisible(i); }
    void pressItem(int i) override {
        // Hidden tabs are still items, so a press on one has to be turned away here.
        if (bar_->isTabVisible(i))
            bar_->setCurrentIndex(i);
    }

private:
    QTabBar *bar_;
};

// Qt asks for the object's own class first and then for its base classes, so a class derived from
// QComboBox also arrives here under that name. A picture button that does take focus falls through
// to null and gets Qt's button interface.
QAccessibleInterface *widgetFactory(const QString &className, QObject *object) {
    // A picture button the keyboard passes by (the title icon, the tips
    // arrow) is a picture to a reader, not a button without a name.
    if (className == QLatin1String(TPNGImageButtonEx::staticMetaObject.className()))
        if (auto *picture = qobject_cast<TPNGImageButtonEx *>(object);
            picture && picture->focusPolicy() == Qt::NoFocus)
            return new QAccessibleWidget(picture, QAccessible::Graphic);
    if (className == QLatin1String("QComboBox"))
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return new ComboBoxAccessible(combo);
    if (className == QLatin1String("QTabBar"))
        if (auto *bar = qobject_cast<QTabBar *>(object))
            return new TabBarAccessible(bar);
    return nullptr;
}

} // namespace

void installWidgetAccessibility() { platform::installAccessibleFactory(widgetFactory); }

} // namespace paramset::controlkit
