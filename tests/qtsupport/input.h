// input.h: input as the user gives it: each event reaches the widget
// through the application, so that event filters see it first.
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace qtsupport {

void pressKey(QWidget *widget, Qt::Key key);
void mouseMove(QWidget *widget, QPoint at);
void mousePress(QWidget *widget, QPoint at);
void mouseRelease(QWidget *widget, QPoint at);
void click(QWidget *widget, QPoint at);
void doubleClick(QWidget *widget, QPoint at = QPoint(2, 2));
void wheel(QWidget *widget, QPoint at, int delta);

} // namespace qtsupport
