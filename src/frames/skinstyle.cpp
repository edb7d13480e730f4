/*
 * Turns the host's skin settings into Qt colours, a font size, picture paths and a frame palette.
 * The values are read from the host on each call, so a changed skin shows only once these
 * functions are called again.
 */
#include "skinstyle.h"

#include "controlkit/flatstyle.h"

#include "host/hostlib.h"

#include <QFileInfo>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <string>

namespace paramset::frames {

// 0xFF8000 gives red 255, green 128, blue 0; bits above the low 24 are ignored.
QColor skinColour(int32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

int skinFontPixelSize() {
    constexpr int32_t kSmallest = 6, kLargest = 72;
    const int32_t size = host::giSysFontSize();
    const int32_t used = std::clamp(size, kSmallest, kLargest);
    // Holds the last size logged, so repeated calls with the same bad size do not fill the log.
    static int32_t logged = 0;
    if (used != size && logged != size) {
        logged = size;
        host::WriteDebugLog("giSysFontSize " + std::to_string(size) + " is outside " +
                            std::to_string(kSmallest) + " to " + std::to_string(kLargest) + "; " +
                            std::to_string(used) + " is used");
    }
    // The 3 is added after the clamp: a host size of 4 becomes 6 and returns 9, and 100 becomes 72
    // and returns 75.
    return used + 3;
}

QString skinPictureFile(const std::string &path) {
    if (path.empty())
        return {};
    const QString direct = QString::fromStdString(path);
    if (QFileInfo(direct).isFile())
        return direct;
    // Skins spell their paths with backslashes.
    QString underHome = QString::fromStdString(host::GetAppPath() + path);
    // Only this second attempt converts separators; the direct one above tests the path as
    // spelled.
    underHome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(underHome).isFile())
        return underHome;
    return {};
}

void applySkinLook(QWidget *frame) {
    controlkit::applyFlatStyle(frame);
    // Read after the flat style is applied, so its palette changes are kept and only the skin's
    // colours are replaced.
    QPalette p = frame->palette();
    controlkit::setSkinTextColour(p, skinColour(host::gclSysFontColor()));
    p.setColor(QPalette::Window, skinColour(host::gclModuleBackColor()));
    frame->setPalette(p);
}

} // namespace paramset::frames
