#include "skinstyle.h"

#include "host/hostlib.h"

#include <QFileInfo>

namespace paramset::dialogs {

QColor skinColour(int32_t rgb) {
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
    underHome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(underHome).isFile())
        return underHome;
    return {};
}

QString flatStyleSheet() {
    return QStringLiteral(
        "QLineEdit { border: 1px solid #b8c4d2; border-radius: 2px; padding: 2px 4px;"
        " background: white; min-height: 20px; }"
        "QLineEdit:focus { border-color: #3c8ce6; }"
        "QLineEdit:disabled, QLineEdit:read-only { background: #f3f5f8; color: #666; }"
        "QComboBox { border: 1px solid #b8c4d2; border-radius: 2px; padding: 2px 4px;"
        " background: white; min-height: 20px; }"
        "QComboBox:disabled { background: #f3f5f8; color: #666; }"
        "QComboBox::drop-down { border: none; width: 18px; }"
        "QGroupBox { border: 1px solid #c8d2de; border-radius: 3px; margin-top: 10px;"
        " padding-top: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 3px; }"
        "QPushButton { border: 1px solid #3c8ce6; border-radius: 3px; background: #4a96ea;"
        " color: white; min-width: 72px; min-height: 24px; }"
        "QPushButton:hover { background: #5aa4f2; }"
        "QPushButton:disabled { background: #b4c8de; border-color: #a4bad4; color: #eef2f7; }"
        "QToolButton { border: none; padding: 2px 6px; }"
        "QToolButton:hover { background: rgba(255,255,255,90); border-radius: 3px; }"
        "QTreeWidget { border: none; }");
}

} // namespace paramset::dialogs
