// windowfloor.h: what the window benchmarks share: a first paint, and the
// floor every window is measured against, a bare QDialog holding as many
// plain widgets.
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace benchsupport {

// Renders the window as its first paint would, into an image in the
// raster engine's own format, the one a translucent window's backing store
// holds (an opaque one holds RGB32, which converts nothing either). (A
// plain ARGB32 target made every blend convert its lines to that format and
// back, work no paint on a screen does, and it weighed on a window of many
// pictures and texts far more than on the floor's labels.)
inline void paintOnce(QWidget *window) {
    window->show();
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    window->render(&painter);
}

// One floor round: a `width` x `height` QDialog with `count` labels spread
// over it, to its first paint, and gone. `prepare` may style it first.
inline void openBareDialog(int count, int width, int height,
                           const std::function<void(QDialog *)> &prepare = {}) {
    auto *dialog = new QDialog;
    if (prepare)
        prepare(dialog);
    dialog->resize(width, height);
    for (int i = 0; i < count; ++i)
        (new QLabel(QStringLiteral("label"), dialog))
            ->move((i * 37) % (width - 40), (i * 23) % (height - 40));
    paintOnce(dialog);
    delete dialog;
}

// Without a display the windows render off screen.
inline void renderOffScreenWithoutDisplay() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

} // namespace benchsupport
