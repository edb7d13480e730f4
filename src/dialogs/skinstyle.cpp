/*
 * Turns the host's skin settings into Qt colours, file paths and a frame palette.
 */
#include "skinstyle.h"

#include "flatstyle.h"

#include "host/hostlib.h"

#include <QFileInfo>
#include <QPalette>
#include <QWidget>

namespace paramset::dialogs {

QColor skinColour(int32_t rgb) {
    // For 0x336699 this gives red 51, green 102 and blue 153; bits above the low 24 are ignored.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString skinPictureFile(const std::string &path) {
    if (path.empty())
        return {};
    const QString direct = QString::fromStdString(path);
    if (QFileInfo(direct).isFile())
        return direct;
    // Skins spell their paths with backslashes.
    QString underHome = QString::fromStdString(host::GetAppPath() + path);
    // Converts the whole joined path, application path included; the direct path above is tried as
    // it was spelled.
    underHome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(underHome).isFile())
        return underHome;
    return {};
}

void applySkinLook(QWidget *frame) {
    applyFlatStyle(frame);
    // Copied after applyFlatStyle, so what that left in the palette is kept apart from the skin
    // colours set below.
    QPalette p = frame->palette();
    setSkinTextColour(p, skinColour(host::gclSysFontColor()));
    p.setColor(QPalette::Window, skinColour(host::gclModuleBackColor()));
    frame->setPalette(p);
}

} // namespace paramset::dialogs
