// menugallery show, run as a whole process on the demo installation: it
// ends by itself off screen and its screenshot shows the open popups.
#include "menutest.h"

#include "support/installation.h"
#include "support/programs.h"

#include <QImage>

namespace {

#ifdef PARAMSET_HAVE_PARAMHOST
TEST(Gallery, TheGalleryWritesAScreenshotWithBothPopupsOpen) {
    testsupport::TempInstallation inst;
    const std::string file = inst.path("menus.png");
    // Without the trailing slash, as people type a folder.
    const std::string demo = std::string(PARAMSET_BIN_DIR) + "/../demo-installation";
    const auto o =
        testsupport::runProgram(inst, "menugallery", {"--home", demo, "show", "--screenshot", file},
                                {}, "QT_QPA_PLATFORM=offscreen");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find(file), std::string::npos);
    QImage shot(QString::fromStdString(file));
    ASSERT_FALSE(shot.isNull());
    // The tab row's popup (its border colour) below the last tab, and the
    // list menu's white panel at the right of the channel row.
    EXPECT_EQ(shot.pixelColor(490, 150), QColor(143, 185, 220));
    EXPECT_EQ(shot.pixelColor(860, 50), QColor(Qt::white));
    // The channel strip around them.
    EXPECT_EQ(shot.pixelColor(600, 10), QColor(31, 94, 168));
    // The installation's channel icons, in the row and in the list menu.
    EXPECT_EQ(shot.pixelColor(84, 14), QColor(38, 110, 196));
    EXPECT_EQ(shot.pixelColor(692, 90), QColor(40, 150, 90));
}
#endif

} // namespace
