// menutest.h: what the menu bar tests share: the program's QApplication
// (qtsupport), a form with a bar on it, and mouse events sent the way the
// windowing system sends them.
#pragma once

#include "paramcenter/menubar/menubar.h"
#include "qtsupport/application.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include <ostream>

namespace paramset::menubar {
inline void PrintTo(const TRect &r, std::ostream *out) {
    *out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
} // namespace paramset::menubar

namespace menutest {

using qtsupport::application;

// A shown form with one bar on it.
struct Form {
    std::unique_ptr<QWidget> window;
    paramset::menubar::TMenuBar *bar = nullptr;
    explicit Form(QSize size = QSize(600, 400));
};

// n items titled "item 0".. with the given style size and no borders.
void fill(paramset::menubar::TVmMenus &menus, int n, int size = 20);
// Puts the mouse in the bottom-right corner of the window: the next move
// is a move even when it goes where the last test's went.
void settle(QWidget *window);
// Through the window, as the windowing system delivers them.
void moveTo(QWidget *widget, QPoint at);
void press(QWidget *widget, QPoint at);
void release(QWidget *widget, QPoint at);
void click(QWidget *widget, QPoint at);
// Renders the widget into an ARGB image filled with `under` first.
QImage render(QWidget *widget, QColor under = Qt::magenta);
QImage canvas(int w, int h, QColor fill = Qt::white);
QPoint centre(const paramset::menubar::TRect &r);

} // namespace menutest
