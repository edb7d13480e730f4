// listmenutest.h: what the list menu tests share: the program's
// QApplication and input (qtsupport), and a list opened at a point while a
// check runs inside it.
#pragma once

#include "paramcenter/listmenu/listmenu.h"
#include "qtsupport/application.h"
#include "qtsupport/input.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <ostream>

// Readable geometry in failure messages.
inline void PrintTo(const QRect &r, std::ostream *os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QPoint &p, std::ostream *os) {
    *os << "QPoint(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QSize &s, std::ostream *os) {
    *os << "QSize(" << s.width() << " x " << s.height() << ")";
}

namespace listmenutest {

using qtsupport::application;
using qtsupport::click;
using qtsupport::mouseMove;
using qtsupport::mousePress;
using qtsupport::mouseRelease;
using qtsupport::wheel;

// Opens `menu` at `globalPoint` and runs `inside` while it is open. Returns
// false when the list was still open two seconds later (it is then closed).
bool whileOpen(paramset::listmenu::TVelmoraPopupMenu &menu, QPoint globalPoint,
               const std::function<void()> &inside);

// Counts the presses that reach it.
class PressTarget : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// `count` items whose captions are their numbers.
void addItems(paramset::listmenu::TVelmoraMenus &menus, int count);

} // namespace listmenutest
