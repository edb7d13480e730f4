// skinstyle.h: the host's skin as Qt sees it: colours, the picture files the
// skin names. The flat look itself is flatstyle.h.
#pragma once

#include <QColor>
#include <QString>

#include <string>

class QWidget;

namespace paramset::frames {

QColor skinColour(int32_t rgb); // 0xRRGGBB
// The pixel size of the skin's font as the frames use it: the host's size
// plus 3, with a size no window can be drawn in held to 6 to 72 (and logged).
int skinFontPixelSize();
// The file a skin picture path names: the path itself if such a file exists,
// else the installation folder followed by the path; empty when neither.
QString skinPictureFile(const std::string &path);

// Gives a frame (a page or a dialog) the flat look and the skin's text and
// background colours. Given before its controls exist, they take both as
// they are made; given again unchanged, it is no change to Qt and nothing
// spreads.
void applySkinLook(QWidget *frame);

} // namespace paramset::frames
