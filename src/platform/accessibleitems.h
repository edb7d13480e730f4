// accessibleitems.h: how a control that paints its own items (channel
// strip, menu column, tab row, popup list) shows them to screen readers: as
// children with a role, a caption, a place and a state, each one pressable,
// and the focus and selection events that make a reader speak.
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace paramset::platform {

class AccessibleItemList : public QAccessibleWidget {
public:
    AccessibleItemList(QWidget *control, QAccessible::Role role, QAccessible::Role itemRole);
    ~AccessibleItemList() override;

    // What the control answers about its items, by index.
    virtual int itemCount() const = 0;
    virtual QString itemName(int index) const = 0;
    // In the control's coordinates; empty for an item not laid out.
    virtual QRect itemRect(int index) const = 0;
    virtual bool itemSelected(int index) const = 0;
    virtual bool itemEnabled(int index) const { return index >= 0; }
    // Hidden items stay children, flagged invisible, so that indexes stay
    // the control's own.
    virtual bool itemVisible(int index) const { return index >= 0; }
    // The item the keyboard is on: the selected one unless the control
    // keeps its own.
    virtual int focusedItem() const;
    // What a click on the item does.
    virtual void pressItem(int index) = 0;
    // Whether the keys reach the control now: while it has the focus, unless
    // the control takes them another way.
    virtual bool keyboardOn() const;

    virtual QAccessible::Role itemRole() const { return itemRole_; }

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // Tells screen readers what changed since the last call: the item now
    // selected, the item now focused. The list calls it itself when the
    // control gains or loses the focus; controls call reportItemChanges.
    void reportChanges();

private:
    class ChangeWatcher;
    QAccessible::Role itemRole_;
    QPointer<ChangeWatcher> watcher_;
    mutable std::vector<QAccessible::Id> children_;
    int reportedSelected_ = -1;
    int reportedFocus_ = -1;
};

// Registers `factory` with Qt's accessibility, once a process however often
// it is asked (every new control asks). User-interface thread only.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// For a control whose items changed (selection, the item it is on): tells
// a listening screen reader through the control's item interface. Nothing
// when no reader listens.
void reportItemChanges(QWidget *control);

// A caption as a reader says it: "&" marks of hot keys removed ("&&" is a
// plain "&").
QString withoutHotKeyMarks(QString caption);

} // namespace paramset::platform
