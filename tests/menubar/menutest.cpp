/*
 * Builds the shown form, the plain items and the images the menu bar tests work on, and drives the
 * mouse for them. A form settles the mouse in its corner as soon as it is shown, so the first
 * hover of a test is a real move. Each mouse step processes pending events before it returns, so a
 * test can check the effects straight away.
 */
#include "menutest.h"

#include <QCursor>
#include <QPainter>
#include <QTest>
#include <QWindow>

namespace menutest {

Form::Form(QSize size) : window(std::make_unique<QWidget>()) {
    window->resize(size);
    // The window is the bar's parent and deletes it, so the plain pointer is good as long as the
    // form lives.
    bar = new paramset::menubar::TMenuBar(window.get());
    window->show();
    settle(window.get());
}

void settle(QWidget *window) {
    QApplication::processEvents();
    moveTo(window, QPoint(window->width() - 1, window->height() - 1));
}

void fill(paramset::menubar::TVmMenus &menus, int n, int size) {
    using namespace paramset::menubar;
    menus.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        TVmMenuItem *item = menus.Add();
        item->SetTitle(QStringLiteral("item %1").arg(i));
        item->Styles().ForEachStyle([&](TMenuStyle &s) {
            s.SetSize(size);
            s.Border().SetWidth(0);
            s.Icon().SetVisible(false);
        });
    }
    menus.EndUpdate();
}

void moveTo(QWidget *widget, QPoint at) {
    QCursor::setPos(widget->mapToGlobal(at));
    QTest::mouseMove(widget, at);
    QApplication::processEvents();
}

// Presses go through the window too (QTest would hand a widget's straight
// to the widget), so that what watches the window sees them.
void press(QWidget *widget, QPoint at) {
    QWidget *top = widget->window();
    // Needs a shown top-level window, whose native handle exists; the point is mapped from the
    // widget to that window.
    QTest::mousePress(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
    QApplication::processEvents();
}

void release(QWidget *widget, QPoint at) {
    QWidget *top = widget->window();
    QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        widget->mapTo(top, at));
    QApplication::processEvents();
}

void click(QWidget *widget, QPoint at) {
    press(widget, at);
    release(widget, at);
}

QImage render(QWidget *widget, QColor under) {
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(under);
    QPainter painter(&image);
    // DrawChildren without the window background flag lets `under` show wherever nothing is
    // painted.
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage canvas(int w, int h, QColor fill) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

QPoint centre(const paramset::menubar::TRect &r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

} // namespace menutest
