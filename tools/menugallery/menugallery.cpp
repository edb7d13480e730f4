// menugallery: the parameter centre's menu controls by themselves, in the
// host main window: a program of its own, so that the host program links no
// module code.
//
// The gallery shows, in the host main window: a channel row with the demo
// installation's channel icons and a badge, a left column of menus with a
// selected item, an inline sub-list and a scroll bar, a sub-menu tab row with
// a popup sub-list open, and the popup list menu of the channels that do not
// fit. Off screen it opens the popups itself, writes the screenshot and ends.
#include "display.h"
#include "hostwindow.h"
#include "mainframe.h"
#include "qtmessages.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "paramcenter/listmenu/listmenu.h"
#include "paramcenter/menubar/menubar.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTimer>

#include <ostream>

namespace menugallery {

namespace {

using namespace paramset::menubar;
using paramhost::MainFrame;

// The path is home with file appended as is, so home must end with a separator. A file that cannot
// be read gives a null QImage rather than an error.
QImage picture(const std::string &home, const char *file) {
    return QImage(QString::fromStdString(home) + QString::fromUtf8(file));
}

// Callers run this inside their ForEachStyle callbacks, so it sets only what the titles have in
// common. Horizontal alignment is left to them: the channel row and the tabs centre their titles
// themselves.
void titleFont(TMenuTitle &title, TColor colour, int size = 10) {
    title.Font().SetColor(colour);
    title.Font().SetSize(size);
    title.SetLayout(tlCenter);
}

// The pointers refer to string literals, so entries can be copied freely. Both image paths are
// relative to the installation folder that picture() puts in front.
struct Channel {
    const char *title;
    const char *icon;
    const char *focus;
};

// The order matters: channelRow() selects entry 0 and puts a badge on entry 2, so at least three
// entries are needed. The same table also fills the popup list menu in showMenuGallery().
const Channel kChannels[] = {
    {"系统设置", "img/channel_system.png", "img/channel_system_focus.png"},
    {"申报设置", "apps/ZVGS/img/channel_declare.png", "apps/ZVGS/img/channel_declare_focus.png"},
    {"业务设置", "apps/ZVGS/img/channel_business.png", "apps/ZVGS/img/channel_business_focus.png"},
    {"发票设置", "apps/ZVFP/img/channel_invoice.png", "apps/ZVFP/img/channel_invoice_focus.png"},
};

TMenuBar *channelRow(QWidget *strip, const std::string &home) {
    auto *bar = new TMenuBar(strip);
    TVmMenus &menus = bar->Menus();
    menus.MenuContainer().SetItemAlign(miaLeft);
    menus.MenuContainer().SetTransparent(true);
    menus.MenuContainer().Border().SetWidth(0);
    bar->SetBounds(34, 0, 500, 60);
    menus.BeginUpdate();
    for (const Channel &c : kChannels) {
        TVmMenuItem *item = menus.Add();
        item->SetTitle(QString::fromUtf8(c.title));
        // Read once here because two styles share it below. The icon, by contrast, is read again
        // for each style that ForEachStyle visits.
        const QImage focus = picture(home, c.focus);
        item->Styles().ForEachStyle([&](TMenuStyle &s) {
            s.SetSize(81);
            s.SetTransparent(true);
            s.SetGlyphLayout(glGlyphTop);
            s.Border().SetWidth(0);
            s.Margins().SetLeft(20);
            s.Icon().SetSize(36);
            s.Icon().Margins().SetTop(4);
            s.Icon().IconImage().SetPicture(picture(home, c.icon));
            s.Icon().IconImage().SetStretchEffect(seStretchProportional);
            s.Icon().IconImage().SetHorzAlign(haCenter);
            s.Title().SetAlignment(taCenter);
            titleFont(s.Title(), clWhite, 9);
        });
        // Only these two styles get a background picture; the others stay transparent and let the
        // blue strip show through.
        for (TMenuStyle *s : {&item->Styles().FocusedStyle(), &item->Styles().SelectedStyle()}) {
            s->BackgroundImage().SetPicture(focus);
            s->BackgroundImage().SetStretchEffect(seStretchAll);
        }
    }
    menus.EndUpdate();
    menus.Items(0)->SetSelected(true);
    menus.Items(2)->SetBadgeCount(3);
    return bar;
}

TMenuBar *leftColumn(QWidget *page) {
    auto *bar = new TMenuBar(page);
    TVmMenus &menus = bar->Menus();
    TMenuContainer &k = menus.MenuContainer();
    // The column keeps the height given in SetBounds below, so its content can outgrow it: 14
    // items of 32 make 448, against 380, even before the open sub-list adds 3 of 26.
    k.SetAutoHeight(false);
    k.SetColor(RGB(236, 242, 250));
    k.Margins().SetTop(10);
    k.VertScrollBar().SetVisible(true);
    k.VertScrollBar().SetSize(8);
    // All four states get the same colours, so the bar does not change under the mouse. Arrow size
    // 0 leaves just the slider on its track.
    for (TScrollBarStyle *s : {&k.VertScrollBar().NormalStyle(), &k.VertScrollBar().FocusedStyle(),
                               &k.VertScrollBar().DownStyle(), &k.VertScrollBar().DisableStyle()}) {
        s->SetColor(RGB(236, 242, 250));
        s->Slider().SetColor(RGB(160, 180, 205));
        s->FirstArrow().SetSize(0);
        s->LastArrow().SetSize(0);
    }
    // The top of 60 is the height of the channel strip, so the column starts right under it. The
    // tab row begins at 148, which leaves a gap of 20 beside the column.
    bar->SetBounds(0, 60, 128, 380);
    const char *titles[] = {"升级服务器", "代理设置", "业务服务器", "数据库连接", "证书设置",
                            "运行参数",   "输入法",   "皮肤方案",   "历史记录",   "启动方式",
                            "网络检测",   "端口设置", "日志级别",   "缓存目录"};
    menus.BeginUpdate();
    for (const char *t : titles) {
        TVmMenuItem *item = menus.Add();
        // The indent is made of spaces, since the icon has size 0. Sub-list titles below use nine
        // spaces instead of five and so appear one level deeper.
        item->SetTitle(QStringLiteral("     ") + QString::fromUtf8(t));
        item->Styles().ForEachStyle([](TMenuStyle &s) {
            s.SetSize(32);
            s.Border().SetWidth(0);
            s.Icon().SetSize(0);
            s.SetTransparent(true);
            titleFont(s.Title(), clBlack);
        });
        // These overrides have to follow ForEachStyle, which makes the styles it visits
        // transparent: run earlier, they would be undone and the colours would not show.
        item->Styles().FocusedStyle().SetTransparent(false);
        item->Styles().FocusedStyle().SetColor(RGB(217, 235, 251));
        item->Styles().SelectedStyle().SetTransparent(false);
        item->Styles().SelectedStyle().SetColor(RGB(255, 255, 255));
        item->Styles().ExpandedStyle().SetTransparent(false);
        item->Styles().ExpandedStyle().SetColor(RGB(200, 220, 242));
    }
    // An inline sub-list, open.
    TVmMenus &sub = menus.Items(2)->SubMenus();
    for (const char *t : {"主服务器", "备用服务器", "本地服务器"}) {
        TVmMenuItem *item = sub.Add();
        item->SetTitle(QStringLiteral("         ") + QString::fromUtf8(t));
        item->Styles().ForEachStyle([](TMenuStyle &s) {
            s.SetSize(26);
            s.Border().SetWidth(0);
            s.Icon().SetSize(0);
            s.SetColor(RGB(246, 249, 253));
            titleFont(s.Title(), RGB(60, 60, 60), 9);
        });
    }
    menus.EndUpdate();
    // Item 2 is opened once its sub-list is filled, while the selection goes to item 0, so the
    // expanded and the selected look are on screen together.
    menus.Items(2)->SetExpanded(true);
    menus.Items(0)->SetSelected(true);
    return bar;
}

TMenuBar *tabRow(QWidget *page) {
    auto *bar = new TMenuBar(page);
    TVmMenus &menus = bar->Menus();
    menus.MenuContainer().SetItemAlign(miaLeft);
    menus.MenuContainer().SetColor(clWhite);
    menus.MenuContainer().Margins().SetTop(1);
    // Four tabs of 114 take 456 of the 500, so the last one, which the unattended run hovers, lies
    // fully inside the row.
    bar->SetBounds(148, 70, 500, 40);
    menus.BeginUpdate();
    for (const char *t : {"服务器地址", "代理服务器", "连接测试", "更多设置"}) {
        TVmMenuItem *item = menus.Add();
        item->SetTitle(QString::fromUtf8(t));
        item->Styles().ForEachStyle([](TMenuStyle &s) {
            s.SetSize(114);
            s.Border().SetWidth(1);
            s.Border().SetColor(RGB(200, 210, 225));
            s.Icon().SetSize(0);
            s.SetColor(clWhite);
            s.Title().SetAlignment(taCenter);
            titleFont(s.Title(), clBlack);
            s.SubMenuSign().SetSize(4);
            s.SubMenuSign().Margins().SetAll(50, 0, 50, 3);
        });
        item->Styles().FocusedStyle().SetColor(RGB(143, 185, 220));
        item->Styles().SelectedStyle().SetColor(RGB(90, 140, 200));
        item->Styles().SelectedStyle().Title().Font().SetColor(clWhite);
    }
    // The last tab pops a list of its own down.
    TVmMenus &more = menus.Items(3)->SubMenus();
    // Unlike the sub-list in leftColumn(), this one opens as a popup. Its minimum width of 114
    // equals the tab's size, so it is not narrower than the tab it hangs from.
    more.MenuContainer().SetDisplayStyle(dsPopup);
    more.MenuContainer().SetItemAlign(miaTop);
    more.MenuContainer().SetPopupPosion(ppDownRight);
    more.MenuContainer().SetAutoHeight(true);
    more.MenuContainer().Border().SetWidth(1);
    more.MenuContainer().Border().SetColor(RGB(143, 185, 220));
    more.MenuContainer().Constraints().SetMinWidth(114);
    for (const char *t : {"超时时间", "重试次数", "日志记录"}) {
        TVmMenuItem *item = more.Add();
        item->SetTitle(QStringLiteral("  ") + QString::fromUtf8(t));
        item->Styles().ForEachStyle([](TMenuStyle &s) {
            s.SetSize(28);
            s.Border().SetWidth(0);
            s.Icon().SetSize(0);
            s.SetColor(clWhite);
            titleFont(s.Title(), clBlack, 9);
        });
        item->Styles().FocusedStyle().SetColor(RGB(217, 235, 251));
    }
    menus.EndUpdate();
    menus.Items(0)->SetSelected(true);
    menus.Items(1)->SetBadgeCount(120);
    return bar;
}

// Waits in a nested event loop instead of sleeping, so painting, timers and popups go on
// meanwhile. The unattended run depends on this: its steps are timers that fire during such a
// wait.
void waitFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The main window with the list menu's own window drawn where it is.
bool saveShot(const std::string &file, QWidget *mainWindow, QWidget *list) {
    // grab() renders the main window and its child widgets, but not other top-level windows, so
    // the list has to be painted in separately.
    QImage image = mainWindow->grab().toImage();
    if (list && list->isVisible()) {
        QPainter painter(&image);
        // The difference of the two global origins is the list's place in the image: a window at
        // (100, 50) and a list at (350, 140) give (250, 90).
        painter.drawPixmap(list->mapToGlobal(QPoint(0, 0)) - mainWindow->mapToGlobal(QPoint(0, 0)),
                           list->grab());
    }
    return image.save(QString::fromStdString(file), "PNG");
}

int showMenuGallery(cli::CommandContext &context, const std::string &screenshot, int closeAfter) {
    // The cast is unchecked. It relies on main() having installed a MainFrame before the command
    // runs.
    auto *mainWindow = static_cast<MainFrame *>(paramhost::hostMainWindow());
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("menuGallery"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    mainWindow->pageArea()->layout()->addWidget(page);

    auto *strip = new QWidget(page);
    strip->setGeometry(0, 0, 1000, 60);
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, QColor(31, 94, 168));
    strip->setPalette(stripPalette);
    TMenuBar *channels = channelRow(strip, context.home);
    leftColumn(page);
    TMenuBar *tabs = tabRow(page);
    auto *hint = new QLabel(QStringLiteral("更多设置: 弹出子菜单; 频道列表: 弹出列表菜单"), page);
    hint->setGeometry(148, 130, 500, 20);

    auto &list = *new paramset::listmenu::TVelmoraPopupMenu(page);
    list.Menus().BeginUpdate();
    for (const Channel &c : kChannels) {
        paramset::listmenu::TVelmoraMenuItem *item = list.Menus().Add();
        item->SetCaption(QString::fromUtf8(c.title));
        auto &icon = item->Styles().NormalStyle().IconOptions();
        icon.SetPicture(picture(context.home, c.icon));
        icon.SetStretchEffect(paramset::listmenu::seStretchProportional);
        icon.SetVertAlign(paramset::listmenu::vaCenter);
    }
    list.Menus().EndUpdate();
    list.MenuOptions().SetSize(40);
    list.SetWidth(180);

    mainWindow->show();
    // Lets the show, layout and first paint events be handled before the tab's rectangle is read
    // and positions are mapped to the screen.
    waitFor(100);
    // closeAfter is -1 when the option was not given, so --close-after 0 also selects the
    // unattended run, even on a real display.
    const bool unattended = paramhost::offScreen() || closeAfter >= 0;
    bool saved = true;
    if (unattended) {
        // Hover the last tab: its popup runs its loop; inside it the list
        // menu runs its own; inside that the shot is taken, then both close.
        TVmMenus &tabMenus = tabs->Menus();
        TVmMenus &more = tabMenus.Items(3)->SubMenus();
        // Each step starts the timer for the next one before it opens its popup, because the
        // opening call returns only when that popup closes. The steps fall at about 50, 100 and
        // 200 ms.
        QTimer::singleShot(50, [&] {
            QTimer::singleShot(50, [&] {
                QTimer::singleShot(100, [&] {
                    if (!screenshot.empty())
                        saved = saveShot(screenshot, mainWindow, &list.Panel());
                    // This wait runs inside both popup loops and keeps them on screen. Neither -1
                    // nor 0 adds a delay.
                    if (closeAfter > 0)
                        waitFor(closeAfter);
                    // Ends the list's loop, so Popup() below returns and HidePopup() can then
                    // close the tab's list: the inner popup goes first.
                    list.ClosePopup();
                });
                // The row starts at 34 and is 500 wide, so the list is asked for at 34 + 510 + 240
                // = 784 across the page. With its width of 180 it ends at 964, within the strip's
                // 1000.
                list.Popup(channels->mapToGlobal(QPoint(channels->width() + 10, 0)) +
                           QPoint(240, 40));
                more.HidePopup();
            });
            // The pointer is aimed at the middle of the last tab: edges at 342 and 456 would give
            // 399.
            const TRect r = tabMenus.Items(3)->ContentRect();
            tabMenus.MouseEnter();
            tabMenus.MouseMove((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        });
        // The timers capture locals by reference, so this wait must outlast them. 600 ms exceeds
        // the 200 they need, and a longer closeAfter is covered too, since this loop cannot return
        // before the loops nested in it have ended.
        waitFor(600);
    } else {
        QApplication::exec();
    }
    // A failed write returns before any result is printed, so standard output stays empty and the
    // reason goes to the error stream.
    if (!saved) {
        context.err << "menugallery: cannot write the screenshot " << screenshot << '\n';
        return 1;
    }
    if (context.json) {
        cli::JsonWriter json(context.out);
        // The key is written in either case, with null when no file was asked for, so a reader of
        // the JSON can count on it. The plain output prints nothing then.
        json.beginObject().key("screenshot");
        if (screenshot.empty())
            json.null();
        else
            json.value(screenshot);
        json.endObject();
    } else if (!screenshot.empty()) {
        context.out << screenshot << '\n';
    }
    return 0;
}

int show(cli::CommandContext &context) {
    std::string screenshot;
    int closeAfter = -1;
    for (size_t i = 0; i < context.args.size(); ++i) {
        const std::string &arg = context.args[i];
        // An option counts only when a value follows it; as the last argument it falls through to
        // the unknown-argument error. The next argument is taken as the value whatever it looks
        // like, and a repeated option overrides the earlier one.
        if (arg == "--screenshot" && i + 1 < context.args.size()) {
            screenshot = context.args[++i];
        } else if (arg == "--close-after" && i + 1 < context.args.size()) {
            const auto ms = paramset::platform::parseInteger(context.args[++i]);
            // Negative numbers are refused as well, which keeps -1 free to mean that the option
            // was not given.
            if (!ms || *ms < 0) {
                context.err << "menugallery: --close-after must be a number of milliseconds\n";
                return 1;
            }
            closeAfter = *ms;
        } else {
            context.err << "menugallery: unknown argument " << arg << '\n';
            return 1;
        }
    }
    return showMenuGallery(context, screenshot, closeAfter);
}

const cli::Program kProgram{"menugallery", "show"};

} // namespace

CLI_COMMAND("show", "[--screenshot FILE] [--close-after MS]",
            "the parameter centre's menu controls by themselves, in the host main window: a "
            "channel row with the installation's channel icons and a badge, a left column with a "
            "selected item, an inline sub-list and a scroll bar, a sub-menu tab row; off screen it "
            "opens a tab's popup sub-list and the popup list menu, writes the PNG and ends",
            show, true);

} // namespace menugallery

int main(int argc, char **argv) {
    using namespace menugallery;
    return cli::runProgram(kProgram, argc, argv,
                           [&](const cli::Command &command, cli::CommandContext &context) {
                               // This has to precede the QApplication, whose constructor loads the
                               // platform plugin; a choice made later would have no effect.
                               paramhost::chooseQtPlatform();
                               paramhost::quietPlatformMessages();
                               // QApplication keeps a reference to argc, which is main's own
                               // variable here and outlives it. The window is declared after it
                               // because widgets need an application, and so is also destroyed
                               // before it.
                               QApplication app(argc, argv);
                               MainFrame mainWindow;
                               // Comes before the command runs, since showMenuGallery() asks for
                               // the host main window at once.
                               mainWindow.install();
                               return cli::runInInstallation(kProgram, command, context);
                           });
}
