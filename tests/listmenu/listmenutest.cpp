// listmenutest.cpp: the shared parts of the list menu tests.
#include "listmenutest.h"

#include <QTimer>

namespace listmenutest {

// Popup() returns only once the list is closed, so `inside` is queued beforehand and runs from the
// popup's event loop. The guard dies with this function, which keeps the references its handler
// captures valid.
bool whileOpen(paramset::listmenu::TVelmoraPopupMenu &menu, QPoint globalPoint,
               const std::function<void()> &inside) {
    bool timedOut = false;
    QTimer::singleShot(0, &menu, inside);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        menu.ClosePopup();
    });
    guard.start(2000);
    menu.Popup(globalPoint);
    return !timedOut;
}

void addItems(paramset::listmenu::TVelmoraMenus &menus, int count) {
    for (int i = 0; i < count; ++i)
        menus.Add()->SetCaption(QString::number(i));
}

} // namespace listmenutest
