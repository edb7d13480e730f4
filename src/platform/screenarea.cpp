/*
 * Subtracts the available height from the full one, so 1080 and 1040 give 40; a null screen gives
 * 0.
 */
#include "screenarea.h"

#include <QScreen>

namespace paramset::platform {

int taskBarHeight(const QScreen *screen) {
    if (!screen)
        return 0;
    return screen->geometry().height() - screen->availableGeometry().height();
}

} // namespace paramset::platform
