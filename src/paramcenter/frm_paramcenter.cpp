#include "paramcenter/frm_paramcenter.h"

#include "controlkit/formshadow.h"
#include "controlkit/kavopanel.h"
#include "controlkit/pngimagebutton.h"
#include "host/hostlib.h"
#include "host/paramstring.h"
#include "paramcenter/channelloader.h"
#include "paramcenter/listmenu/velmorapopupmenu.h"
#include "paramcenter/menubar/menubar.h"
#include "platform/colourvalues.h"
#include "platform/files.h"
#include "platform/windowmessages.h"

#include <tessel_messages.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <optional>
#include <utility>

namespace paramset::paramcenter {

namespace {

using menubar::TMenuStyle;
using menubar::TVmMenuItem;

// The pictures the window has before a skin names its own, the opaque ones
// in the format the panels keep, so that they are not converted. Drawn for
// each window, whose widgets hold them: they go when it closes.
QImage stripPicture() {
    return controlkit::verticalShade(60, QColor(0x2f, 0x7f, 0xd8), QColor(0x1f, 0x62, 0xb5));
}

QImage menuPicture() {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(0xf2, 0xf6, 0xfb));
    return picture;
}

QImage morePicture(const QColor &back) {
    QImage picture(21, 60, QImage::Format_ARGB32);
    picture.fill(back);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont f;
    f.setPixelSize(16);
    f.setBold(true);
    painter.setFont(f);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("»"));
    return picture;
}

QImage tipsPicture() {
    QImage picture(10, 6, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8f, 0xb9, 0xdc));
    // The base lies along the lower edge and the point is at the top middle, so the arrow points
    // up at the sub-menu entry above it.
    const QPointF points[] = {{0, 6}, {5, 0}, {10, 6}};
    painter.drawPolygon(points, 3);
    return picture;
}

struct CentrePictures {
    QImage strip = stripPicture();
    QImage menu = menuPicture();
    QImage more = morePicture(Qt::transparent);
    // White at alpha 50 of 255 covers about a fifth, so hovering lightens the strip behind the
    // button instead of hiding it.
    QImage moreHover = morePicture(QColor(255, 255, 255, 50));
    QImage tips = tipsPicture();
};

QString qt(const std::string &text) { return QString::fromStdString(text); }

bool fileThere(const std::string &file) {
    return !file.empty() && platform::fileExists(platform::nativePath(file));
}

} // namespace

// Channels of one application share their pictures: each file is read once
// for a window. An icon value that names no file (an application's folder
// itself, say) is no picture.
class PictureFiles {
public:
    const QImage &operator()(const std::string &file) {
        // The empty image goes into the map before the file is looked at, so a missing file is
        // remembered too and not looked for again. Map entries do not move when others are added,
        // which lets InitChannelMenu hold the reference to one icon while it asks for the next.
        auto [slot, added] = pictures_.try_emplace(file);
        if (added && fileThere(file))
            slot->second = QImage(qt(platform::nativePath(file)));
        return slot->second;
    }

private:
    std::map<std::string, QImage> pictures_;
};

namespace {

// The title font: the style's own in the system font at ten points. The
// items of a bar start from one shared font, so the result is made once
// for it rather than once for every style of every item.
QFont titleFont(const QFont &base, const QString &fontName) {
    static QFont lastBase, lastStyled;
    static QString lastName;
    static bool made = false;
    // isCopyOf only asks whether two fonts share their data, so the test is cheap; an equal font
    // with data of its own merely causes the result to be made again. The resolve mask is compared
    // separately because fonts that share data can still differ in it. Holding lastBase keeps the
    // shared data alive, so another font cannot turn up at the same address and be taken for it.
    if (!made || !base.isCopyOf(lastBase) || base.resolveMask() != lastBase.resolveMask() ||
        fontName != lastName) {
        lastBase = base;
        lastName = fontName;
        lastStyled = base;
        lastStyled.setFamily(fontName);
        lastStyled.setPointSize(10);
        made = true;
    }
    return lastStyled;
}

// A bar's titles: the system font at ten points in the colour given,
// vertically centred.
void styleTitle(TMenuStyle &s, const QString &fontName, menubar::TColor colour,
                menubar::TAlignment alignment) {
    // Starts from the font the style already has, so attributes other than family and size, such
    // as the weight, carry over.
    s.Title().Font().SetFont(titleFont(s.Title().Font().font(), fontName));
    s.Title().Font().SetColor(colour);
    s.Title().SetLayout(menubar::tlCenter);
    s.Title().SetAlignment(alignment);
}

// A picture stretched over the item, centred, transparent.
void stretchedBackground(TMenuStyle &s, const QImage &loaded) {
    // A null picture leaves the style untouched, so callers can pass on whatever the file lookup
    // gave them.
    if (loaded.isNull())
        return;
    auto &image = s.BackgroundImage();
    image.SetPicture(loaded);
    image.SetStretchEffect(menubar::seStretchAll);
    image.SetRepeatEffect(menubar::reNone);
    image.SetHorzAlign(menubar::haCenter);
    image.SetVertAlign(menubar::vaCenter);
    image.SetTransparent(true);
}

// A slim bar, shown only while the items do not fit: grey track, darker
// slider, short arrows at its ends.
void slimScrollBar(menubar::TScrollBar &bar) {
    bar.BeginUpdate();
    bar.SetVisible(true);
    bar.SetAutoShow(true);
    bar.SetSize(8);
    bar.SetIncrement(12);
    const menubar::TColor track = menubar::RGB(0xe4, 0xea, 0xf1);
    for (menubar::TScrollBarStyle *s :
         {&bar.NormalStyle(), &bar.FocusedStyle(), &bar.DisableStyle(), &bar.DownStyle()}) {
        s->SetColor(track);
        s->Slider().SetColor(s == &bar.NormalStyle() || s == &bar.DisableStyle()
                                 ? menubar::RGB(0xa9, 0xbc, 0xd0)
                                 : menubar::RGB(0x6f, 0x8f, 0xb3));
        for (menubar::TScrollArrow *arrow : {&s->FirstArrow(), &s->LastArrow()}) {
            arrow->SetSize(8);
            arrow->SetColor(menubar::RGB(0xc6, 0xd3, 0xe0));
        }
    }
    bar.EndUpdate();
}

// How the centre dresses one state of a bar's items. What is left empty
// keeps the style's default.
struct StateLook {
    std::optional<bool> transparent{};
    std::optional<menubar::TColor> colour{};
    std::optional<int> borderWidth{};
    std::optional<menubar::TColor> borderColour{};
    std::optional<int> iconSize{};
    // The icon and the title let the item show through.
    std::optional<bool> partsTransparent{};
    // The item's focus picture stretched over it.
    bool focusPicture = false;
};

// The look of one bar's items.
struct BarLook {
    int size; // an item's extent along its bar
    menubar::TColor titleColour;
    menubar::TAlignment titleAlignment;
    // The channel strip: the item's icon centred over its title.
    bool iconAbove = false;
    StateLook normal, focused, selected;
    // Room between a left-aligned title and the item's left edge.
    int titleIndent = 0;
};

const BarLook kChannelLook{81,
                           menubar::clWhite,
                           menubar::taCenter,
                           true,
                           {.transparent = true, .borderWidth = 0},
                           {.transparent = true, .borderWidth = 0, .focusPicture = true},
                           {.transparent = true, .borderWidth = 0, .focusPicture = true}};

BarLook menuLook(menubar::TColor moduleBack) {
    return {32,
            menubar::clBlack,
            menubar::taLeftJustify,
            false,
            {.transparent = true,
             .borderWidth = 0,
             .borderColour = menubar::clWhite,
             .iconSize = 0,
             .partsTransparent = true},
            {.transparent = false,
             .colour = menubar::RGB(217, 235, 251),
             .borderWidth = 0,
             .iconSize = 0},
            {.transparent = false, .colour = moduleBack, .borderWidth = 0, .iconSize = 0}};
}

const BarLook kSubMenuLook{
    114,
    menubar::clBlack,
    menubar::taLeftJustify,
    false,
    {.transparent = false,
     .colour = menubar::clWhite,
     .borderWidth = 1,
     .iconSize = 0,
     .partsTransparent = true},
    {.transparent = false, .colour = menubar::RGB(143, 185, 220), .borderWidth = 0, .iconSize = 0},
    {.transparent = true, .borderWidth = 0, .iconSize = 0, .focusPicture = true},
    8};

using LookedStates = std::array<std::pair<TMenuStyle *, const StateLook *>, 3>;

// The styles a look dresses, each with its part of the look.
LookedStates lookedStates(menubar::TMenuStyles &styles, const BarLook &look) {
    return {{{&styles.NormalStyle(), &look.normal},
             {&styles.FocusedStyle(), &look.focused},
             {&styles.SelectedStyle(), &look.selected}}};
}

// Puts an item's pictures where its look shows them: the icon over the
// title on the strip, the focus picture stretched over the item.
void applyPictures(menubar::TMenuStyles &styles, const BarLook &look, const QImage &icon,
                   const QImage &focus) {
    styles.BeginUpdate();
    for (const auto &[s, state] : lookedStates(styles, look)) {
        if (look.iconAbove && !icon.isNull())
            s->Icon().IconImage().SetPicture(icon);
        if (state->focusPicture)
            stretchedBackground(*s, focus);
    }
    styles.EndUpdate();
}

// Dresses an item's normal, focused and selected styles, with one change
// report.
void applyLook(menubar::TMenuStyles &styles, const BarLook &look, const QString &fontName,
               const QImage &icon, const QImage &focus) {
    styles.BeginUpdate();
    for (const auto &[s, state] : lookedStates(styles, look)) {
        s->SetSize(look.size);
        if (state->transparent)
            s->SetTransparent(*state->transparent);
        if (state->colour)
            s->SetColor(*state->colour);
        if (state->borderWidth)
            s->Border().SetWidth(*state->borderWidth);
        if (state->borderColour)
            s->Border().SetColor(*state->borderColour);
        if (state->iconSize)
            s->Icon().SetSize(*state->iconSize);
        if (state->partsTransparent || look.iconAbove) {
            s->Icon().SetTransparent(true);
            s->Title().SetTransparent(true);
        }
        if (look.iconAbove) {
            s->SetGlyphLayout(menubar::glGlyphTop);
            s->Margins().SetLeft(20);
            s->Icon().IconImage().SetHorzAlign(menubar::haCenter);
            // Pictures larger than the icon box (the 40 x 40 ones) are
            // scaled into it whole rather than cut.
            s->Icon().IconImage().SetStretchEffect(menubar::seStretchProportional);
        }
        styleTitle(*s, fontName, look.titleColour, look.titleAlignment);
        if (look.titleIndent > 0)
            s->Title().Margins().SetLeft(look.titleIndent);
    }
    applyPictures(styles, look, icon, focus);
    styles.EndUpdate();
}

QWidget *panel(QWidget *parent, const char *name) {
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

controlkit::TKavoPanel *kavo(QWidget *parent, const char *name, const QImage &background) {
    auto *w = new controlkit::TKavoPanel(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setBackground(background);
    w->setStretch(true);
    return w;
}

} // namespace

// Only empty widgets are made here. FormCreate picks the mode, fills the menus and runs the first
// page, so it has to follow before the window is of use.
Tfrm_ParamCenter::Tfrm_ParamCenter(QWidget *owner, const std::string &params)
    : Tfrm_CustomDlgNew(owner), model_(params) {
    setObjectName(QStringLiteral("Tfrm_ParamCenter"));
    buildLayout();
}

Tfrm_ParamCenter::~Tfrm_ParamCenter() {
    if (model_.SingleMode) {
        model_.RegsterTrackEvent(model_.ConfigFuncCode, TrackKind::close);
    } else {
        model_.RegsterTrackEvent(model_.CurrentFuncCode, TrackKind::close);
        model_.RegsterTrackEvent(kCenterFuncCode, TrackKind::close);
    }
    // The pages go first: their leave queries and callbacks point here.
    for (QWidget *page : pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete page;
    // Every opening loads the channels afresh: a large installation's model
    // is not kept in the host's process once nobody shows it. The menu items
    // that point into it are never read again.
    FreeConfigChannelList();
}

void Tfrm_ParamCenter::buildLayout() {
    const CentrePictures pictures;
    // The title bar says what the window is; the task switcher its caption.
    setDialogTitle("参数设置中心");
    setWindowTitle(QString::fromUtf8("系统设置"));
    pnl_bottom->hide();
    sbtn_Max->show();

    auto *client = new QVBoxLayout(pnl_client);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);

    // The channel strip: the picture fills it, the controls sit on it.
    pnlChannel = panel(pnl_client, "pnlChannel");
    pnlChannel->setFixedHeight(60);
    client->addWidget(pnlChannel);
    imgTopRight = kavo(pnlChannel, "imgTopRight", pictures.strip);
    imgLeftTop = panel(imgTopRight, "imgLeftTop");
    imgLeftTop->setGeometry(0, 0, 34, 60);
    TopMenuList = new menubar::TMenuBar(imgTopRight);
    TopMenuList->setObjectName(QStringLiteral("TopMenuList"));
    TopMenuList->setAccessibleDescription(QString::fromUtf8("频道"));
    TopMenuList->setAccessibleName(QString::fromUtf8("频道"));
    TopMenuList->SetAlign(menubar::alLeft);
    TopMenuList->Menus().MenuContainer().SetItemAlign(menubar::miaLeft);
    TopMenuList->Menus().MenuContainer().SetTransparent(true);
    TopMenuList->SetBounds(34, 0, 5, 60);
    btnMore = new controlkit::TPNGImageButtonEx(imgTopRight);
    btnMore->setObjectName(QStringLiteral("btnMore"));
    btnMore->setImage(pictures.more);
    btnMore->setHoverImage(pictures.moreHover);
    btnMore->setGeometry(39, 0, 21, 60);
    btnMore->setAccessibleName(QString::fromUtf8("更多频道"));
    btnMore->hide();
    btnTips = new controlkit::TPNGImageButtonEx(imgTopRight);
    btnTips->setObjectName(QStringLiteral("btnTips"));
    btnTips->setImage(pictures.tips);
    btnTips->setFixedSize(10, 6);
    // It only points at the chosen menu.
    btnTips->setFocusPolicy(Qt::NoFocus);
    btnTips->hide();
    for (QWidget *w : {pnlChannel, static_cast<QWidget *>(imgTopRight), imgLeftTop})
        w->installEventFilter(this);
    connect(btnMore, &QAbstractButton::clicked, this, &Tfrm_ParamCenter::btnMoreClick);

    pnlCenter = panel(pnl_client, "pnlCenter");
    client->addWidget(pnlCenter, 1);
    auto *centre = new QHBoxLayout(pnlCenter);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);

    pnlMenu = panel(pnlCenter, "pnlMenu");
    pnlMenu->setFixedWidth(128);
    centre->addWidget(pnlMenu);
    auto *menuLayout = new QVBoxLayout(pnlMenu);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    imgLeftMenu = kavo(pnlMenu, "imgLeftMenu", pictures.menu);
    menuLayout->addWidget(imgLeftMenu);
    auto *leftLayout = new QVBoxLayout(imgLeftMenu);
    leftLayout->setContentsMargins(0, 0, 1, 0);
    menubarLeft = new menubar::TMenuBar(imgLeftMenu);
    menubarLeft->setObjectName(QStringLiteral("menubarLeft"));
    menubarLeft->setAccessibleDescription(QString::fromUtf8("菜单"));
    menubarLeft->setAccessibleName(QString::fromUtf8("菜单"));
    menubarLeft->SetAlign(menubar::alClient);
    menubarLeft->Menus().MenuContainer().SetItemAlign(menubar::miaTop);
    menubarLeft->Menus().MenuContainer().SetTransparent(true);
    slimScrollBar(menubarLeft->Menus().MenuContainer().VertScrollBar());
    leftLayout->addWidget(menubarLeft);

    pnlClient = panel(pnlCenter, "pnlClient");
    centre->addWidget(pnlClient, 1);
    auto *clientColumn = new QVBoxLayout(pnlClient);
    clientColumn->setContentsMargins(0, 0, 0, 0);
    clientColumn->setSpacing(0);

    pnlSubMenu = panel(pnlClient, "pnlSubMenu");
    pnlSubMenu->setFixedHeight(60);
    clientColumn->addWidget(pnlSubMenu);
    auto *subOuter = new QVBoxLayout(pnlSubMenu);
    subOuter->setContentsMargins(0, 0, 0, 0);
    imgsubTopbg = kavo(pnlSubMenu, "imgsubTopbg", QImage());
    subOuter->addWidget(imgsubTopbg);
    auto *subColumn = new QVBoxLayout(imgsubTopbg);
    subColumn->setContentsMargins(0, 0, 0, 0);
    subColumn->setSpacing(0);
    kavopnlSubMenuTop = panel(imgsubTopbg, "kavopnlSubMenuTop");
    kavopnlSubMenuTop->setFixedHeight(10);
    subColumn->addWidget(kavopnlSubMenuTop);
    auto *subRow = new QHBoxLayout;
    subRow->setContentsMargins(0, 0, 0, 0);
    subRow->setSpacing(0);
    imgSubMenuLittleLeft = panel(imgsubTopbg, "imgSubMenuLittleLeft");
    imgSubMenuLittleLeft->setFixedWidth(20);
    subRow->addWidget(imgSubMenuLittleLeft);
    imgSubMenuRect = panel(imgsubTopbg, "imgSubMenuRect");
    subRow->addWidget(imgSubMenuRect, 1);
    auto *rectLayout = new QHBoxLayout(imgSubMenuRect);
    rectLayout->setContentsMargins(0, 0, 0, 0);
    mnbrSubMenu = new menubar::TMenuBar(imgSubMenuRect);
    mnbrSubMenu->setObjectName(QStringLiteral("mnbrSubMenu"));
    mnbrSubMenu->setAccessibleDescription(QString::fromUtf8("子菜单"));
    mnbrSubMenu->setAccessibleName(QString::fromUtf8("子菜单"));
    mnbrSubMenu->SetAlign(menubar::alLeft);
    mnbrSubMenu->Menus().MenuContainer().SetItemAlign(menubar::miaLeft);
    mnbrSubMenu->Menus().MenuContainer().SetTransparent(true);
    // The row is at most as wide as its place; the rest scrolls.
    slimScrollBar(mnbrSubMenu->Menus().MenuContainer().HorzScrollBar());
    imgSubMenuRect->installEventFilter(this);
    mnbrSubMenu->installEventFilter(this);
    rectLayout->addWidget(mnbrSubMenu);
    rectLayout->addStretch(1);
    imgSubMenuTopLeft = panel(imgsubTopbg, "imgSubMenuTopLeft");
    imgSubMenuTopLeft->setFixedWidth(20);
    subRow->addWidget(imgSubMenuTopLeft);
    subColumn->addLayout(subRow, 1);
    kavoSubMenuLittle = panel(imgsubTopbg, "kavoSubMenuLittle");
    kavoSubMenuLittle->setFixedHeight(19);
    subColumn->addWidget(kavoSubMenuLittle);
    pnlSubMenu->hide();

    scrlbxDLLContainer = new QScrollArea(pnlClient);
    scrlbxDLLContainer->setObjectName(QStringLiteral("scrlbxDLLContainer"));
    scrlbxDLLContainer->setFrameShape(QFrame::NoFrame);
    // The page inside takes the focus; the area only scrolls it.
    scrlbxDLLContainer->setFocusPolicy(Qt::NoFocus);
    scrlbxDLLContainer->setWidgetResizable(true);
    // The white container covers the whole view: one fill is enough.
    scrlbxDLLContainer->viewport()->setAutoFillBackground(false);
    // The frame's body is white already: the sub-menu row and the page area
    // show it rather than fill again.
    pnlContainer = panel(nullptr, "pnlContainer");
    auto *pages = new QVBoxLayout(pnlContainer);
    pages->setContentsMargins(0, 0, 0, 0);
    scrlbxDLLContainer->setWidget(pnlContainer);
    // The scroll area makes its widget fill itself; the body paints the
    // same white in bands, where one fill of the whole page area went
    // through the raster engine's thread pool.
    pnlContainer->setAutoFillBackground(false);
    clientColumn->addWidget(scrlbxDLLContainer, 1);

    pnlBottom = panel(pnlClient, "pnlBottom");
    pnlBottom->setFixedHeight(66);
    pnlBottom->hide();
    clientColumn->addWidget(pnlBottom);

    PopMenuList = new listmenu::TVelmoraPopupMenu(this);
    PopMenuList->setObjectName(QStringLiteral("PopMenuList"));
    // A row under the strip, as wide as the strip: the channels it holds
    // read on from the ones the strip shows.
    PopMenuList->MenuOptions().SetAlign(listmenu::miaLeft);
    PopMenuList->MenuOptions().SetGlyphLayout(listmenu::glGlyphTop);
    // More channels than that width holds wrap to further rows, so the
    // list stays on the screen; a thin frame sets it off from the page.
    PopMenuList->MenuOptions().SetWrapable(true);
    auto &frame = PopMenuList->MenuOptions().ContainerOptions();
    frame.BorderOptions().SetWidth(1);
    frame.BorderOptions().SetColor(platform::colours::RGB(0x8f, 0xa9, 0xc6));
    frame.Padding().SetAll(4, 4, 4, 4);
}

void Tfrm_ParamCenter::FormCreate() {
    Tfrm_CustomDlgNew::FormCreate();
    resize(kCenterWidth, kCenterHeight);
    // Both branches record the open event before anything is run, and the destructor tests the
    // same flag to record the matching close.
    if (model_.SingleMode) {
        // Only the part that FetchHeadstrTrim takes off at "^" is looked up, while the model gets
        // ConfigFuncCode whole. For an unknown function the caption stays as it was and nothing is
        // prepared, but InitSingleForm still runs it.
        if (const host::FuncConfig *function =
                host::GetFuncConfig(host::FetchHeadstrTrim(model_.ConfigFuncCode, "^"))) {
            model_.WindowCaption = function->PageCaption;
            model_.PrepareSubApplication(model_.ConfigFuncCode);
        }
        model_.RegsterTrackEvent(model_.ConfigFuncCode, TrackKind::open);
        InitSingleForm();
    } else {
        model_.RegsterTrackEvent(kCenterFuncCode, TrackKind::open);
        InitChannelMenu();
    }
}

void Tfrm_ParamCenter::ApplySkinScheme() {
    Tfrm_CustomDlgNew::ApplySkinScheme();
    // An empty name means there is no picture to load, and the one drawn for buildLayout stays in
    // place. The same goes for the menu below.
    const std::string strip = SkinBackgroundFile(host::gclParamsChanelBackImg());
    if (!strip.empty())
        imgTopRight->loadBackground(qt(strip));
    const std::string menu = SkinBackgroundFile(host::gclParamsChanelMenuBackImg());
    if (!menu.empty())
        imgLeftMenu->loadBackground(qt(menu));
}

void Tfrm_ParamCenter::InitChannelMenu() {
    auto &bar = TopMenuList->Menus();
    auto &overflow = PopMenuList->Menus();
    bar.BeginUpdate();
    overflow.BeginUpdate();
    TVmMenuItem *first = nullptr;
    channelPictures_ = std::make_unique<PictureFiles>();
    PictureFiles &pictureOf = *channelPictures_;
    const QString fontName = qt(host::gsSysFont());
    try {
        bar.Clear();
        overflow.Clear();
        picturesShown_.clear();
        FreeConfigChannelList();
        const TConfigChannelList &channels = GetConfigChannelList();
        const TFrameRules rules = CurrentFrameRules();
        for (int i = 0; i < channels.Count(); ++i) {
            TConfigChannel *channel = channels.Items(i);
            if (ChannelHiddenByFrame(channel->ID, rules))
                continue;
            // A channel with neither a caption nor a picture would be an
            // empty slot that still takes clicks.
            if (QString::fromStdString(channel->DisplayName).trimmed().isEmpty() &&
                pictureOf(channel->IconNormal()).isNull())
                continue;
            TVmMenuItem *item = bar.Add();
            item->Data = channel;
            item->SetTitle(qt(channel->DisplayName));
            listmenu::TVelmoraMenuItem *listed = overflow.Add();
            listed->Data = channel;
            listed->SetCaption(qt(channel->DisplayName));
            applyLook(item->Styles(), kChannelLook, fontName, {}, {});
            auto &styles = listed->Styles();
            for (listmenu::TMenuStyle *s : {&styles.NormalStyle(), &styles.FocusedStyle(),
                                            &styles.SelectedStyle(), &styles.DisableStyle()}) {
                // The whole icon, centred over its caption, as on the strip.
                s->IconOptions().SetAutoSize(true);
                s->IconOptions().SetHorzAlign(listmenu::haCenter);
                s->CaptionOptions().SetAlignment(listmenu::taCenter);
            }
            item->OnSelected = [this](TVmMenuItem *sender, bool &can) {
                ChannelSelected(static_cast<TConfigChannel *>(sender->Data), can, false);
            };
            listed->OnSelected = [this](listmenu::TVelmoraMenuItem *sender, bool &can) {
                ChannelSelected(static_cast<TConfigChannel *>(sender->Data), can, true);
            };
            if (i == 0)
                first = item;
        }
    } catch (const std::exception &e) {
        host::InfoMsgBox(std::string("InitChannelMenu 出错,出错信息 ") + e.what());
    }
    picturesShown_.assign(size_t(bar.Count()), false);
    overflow.EndUpdate();
    bar.EndUpdate();
    pnlChannelResize();
    if (first)
        first->SetSelected(true);
}

void Tfrm_ParamCenter::ShowChannelPictures(int index) {
    if (size_t(index) >= picturesShown_.size() || picturesShown_[size_t(index)])
        return;
    picturesShown_[size_t(index)] = true;
    TVmMenuItem *item = TopMenuList->Menus().Items(index);
    const auto *channel = static_cast<const TConfigChannel *>(item->Data);
    PictureFiles &pictureOf = *channelPictures_;
    const QImage &icon = pictureOf(channel->IconNormal());
    applyPictures(item->Styles(), kChannelLook, icon, pictureOf(channel->IconFocus()));
    auto &overflow = PopMenuList->Menus();
    if (icon.isNull() || index >= overflow.Count())
        return;
    auto &styles = overflow.Items(index)->Styles();
    styles.BeginUpdate();
    for (listmenu::TMenuStyle *s : {&styles.NormalStyle(), &styles.FocusedStyle(),
                                    &styles.SelectedStyle(), &styles.DisableStyle()})
        s->IconOptions().SetPicture(icon);
    styles.EndUpdate();
}

void Tfrm_ParamCenter::pnlChannelResize() {
    imgTopRight->setGeometry(pnlChannel->rect());
    auto &bar = TopMenuList->Menus();
    if (bar.Count() == 0)
        return;
    const TMenuStyle &style = bar.Items(0)->Styles().NormalStyle();
    // The strip's room is what the left margin and, when some channels must
    // go to the list, the overflow button leave: a channel counted into
    // either would be cut off at the right edge.
    const int slot = style.Size() + style.Margins().Left();
    const int room = imgTopRight->width() - imgLeftTop->width();
    TChannelBarLayout layout = LayoutChannelBar(bar.Count(), slot, room);
    if (layout.moreVisible)
        layout = LayoutChannelBar(bar.Count(), slot, room - btnMore->width());
    auto &overflow = PopMenuList->Menus();
    bar.BeginUpdate();
    overflow.BeginUpdate();
    for (int i = 0; i < bar.Count(); ++i) {
        bar.Items(i)->SetVisible(i < layout.visibleCount);
        if (i < layout.visibleCount)
            ShowChannelPictures(i);
        if (i < overflow.Count())
            overflow.Items(i)->SetVisible(i >= layout.visibleCount);
    }
    overflow.EndUpdate();
    bar.EndUpdate();
    TopMenuList->SetBounds(imgLeftTop->width(), 0, layout.barWidth, pnlChannel->height());
    btnMore->move(TopMenuList->x() + TopMenuList->width(), 0);
    btnMore->setVisible(layout.moreVisible);
    PopMenuList->SetWidth(layout.barWidth + btnMore->width());
    PopMenuList->MenuOptions().SetSize(100);
}

void Tfrm_ParamCenter::btnMoreClick() {
    // The strip's width, and an item wide enough for its caption: captions
    // wider than the strip's slots must not run into their neighbours.
    PopMenuList->SetAutoWidth(false);
    if (!listShadow_) {
        listShadow_ = new controlkit::TFormShadow(this);
        listShadow_->setObjectName(QStringLiteral("PopMenuListShadow"));
        listShadow_->attach(&PopMenuList->Panel());
        PopMenuList->Panel().installEventFilter(this);
    }
    auto &overflow = PopMenuList->Menus();
    int widest = 0;
    overflow.BeginUpdate();
    for (int i = 0; i < overflow.Count(); ++i) {
        listmenu::TVelmoraMenuItem *item = overflow.Items(i);
        if (!item->Visible())
            continue;
        ShowChannelPictures(i);
        const QFontMetrics metrics(item->Styles().NormalStyle().CaptionOptions().Font());
        widest = std::max(widest, metrics.horizontalAdvance(item->Caption()) + 16);
    }
    overflow.EndUpdate();
    const int size = std::max(100, widest);
    PopMenuList->MenuOptions().SetSize(size);
    // No wider than its channels need, nor than the strip.
    int shown = 0;
    for (int i = 0; i < overflow.Count(); ++i)
        shown += overflow.Items(i)->Visible() ? 1 : 0;
    const auto &frame = PopMenuList->MenuOptions().ContainerOptions();
    const int needed =
        shown * size + frame.Padding().Horizontal() + frame.BorderOptions().Horizontal();
    PopMenuList->SetWidth(std::min(needed, TopMenuList->width() + btnMore->width()));
    QPoint at =
        TopMenuList->parentWidget()->mapToGlobal(QPoint(TopMenuList->x(), TopMenuList->height()));
    // A centre reaching past the screen's edge keeps its list on the screen.
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.x() + PopMenuList->Width() > room.right() + 1)
            at.setX(std::max(room.left(), room.right() + 1 - PopMenuList->Width()));
    }
    PopMenuList->Popup(at.x(), at.y());
}

void Tfrm_ParamCenter::ChannelSelected(TConfigChannel *channel, bool &canSelected, bool listed) {
    if (!channel)
        return;
    // The overflow list asks the page too: otherwise the left menu would show
    // another channel's menus beside a page that refused to go.
    if (!CanLeavePage()) {
        canSelected = false;
        return;
    }
    // One channel is chosen in the strip and the list together: the other
    // control lets its choice go, so that choosing it there again works.
    if (listed) {
        TopMenuList->Menus().ClearSelection();
    } else {
        auto &overflow = PopMenuList->Menus();
        for (int i = 0; i < overflow.Count(); ++i)
            overflow.Items(i)->SetSelected(false);
    }
    ShowChannel(channel->ID);
    // The choice is made: the list gives the page back.
    if (listed)
        PopMenuList->ClosePopup();
}

void Tfrm_ParamCenter::ShowChannel(const std::string &id) {
    pnlMenu->show();
    TConfigChannel *channel = nullptr;
    if (id.empty() || !FindConfigChannel(id, channel))
        return;
    currentChannel_ = channel;
    auto &menus = menubarLeft->Menus();
    menus.BeginUpdate();
    menus.MenuContainer().Margins().SetTop(10);
    menubarLeft->hide();
    menus.Clear();
    const QString fontName = qt(host::gsSysFont());
    const BarLook look = menuLook([] {
        const int32_t rgb = host::gclModuleBackColor();
        return menubar::RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }());
    for (const auto &menu : channel->Menus) {
        TVmMenuItem *item = menus.Add();
        item->Data = menu.get();
        item->SetTitle(QStringLiteral("     ") + qt(menu->DisplayName));
        applyLook(item->Styles(), look, fontName, {}, {});
        item->OnSelected = [this](TVmMenuItem *sender, bool &can) { MenuSelected(sender, can); };
        item->OnClick = [this](TVmMenuItem *sender) { RunChosenAgain(sender, false); };
    }
    menubarLeft->show();
    menus.EndUpdate();
    if (menus.Count() > 0) {
        if (menus.Count() == 1 && channel->ID == "00-0005")
            pnlMenu->hide();
        menus.Items(0)->SetSelected(true);
    }
}

void Tfrm_ParamCenter::MenuSelected(TVmMenuItem *item, bool &canSelected) {
    if (!CanLeavePage()) {
        canSelected = false;
        return;
    }
    ClosePages();
    // The arrow goes back to the strip with the sub-menu row it pointed into.
    tipsIndex_ = -1;
    btnTips->hide();
    btnTips->setParent(imgTopRight);
    pnlSubMenu->hide();
    auto *menu = static_cast<TChannelMenu *>(item->Data);
    if (!menu)
        return;
    if (menu->SubMenus.Count() == 0) {
        model_.CurrentFuncCode = menu->Code;
        model_.PrepareSubApplication(menu->Code);
        const TPageRun run = RunFunction(menu->Code);
        if (run.ran) {
            model_.ResetLeaveCheck();
            model_.RegsterTrackEvent(menu->Code, TrackKind::open);
        } else {
            host::InfoMsgBox(host::GetParamValue(run.answer, "ExecuteMsg"));
            canSelected = false;
        }
        return;
    }
    pnlSubMenu->show();
    BuildSubMenuBar(menu);
}

void Tfrm_ParamCenter::BuildSubMenuBar(TChannelMenu *menu) {
    tipsIndex_ = -1;
    btnTips->hide();
    auto &menus = mnbrSubMenu->Menus();
    menus.BeginUpdate();
    mnbrSubMenu->hide();
    menus.Clear();
    menus.MenuContainer().Margins().SetTop(1);
    const QString fontName = qt(host::gsSysFont());
    PictureFiles pictureOf;
    for (const auto &sub : menu->SubMenus) {
        TVmMenuItem *item = menus.Add();
        item->Data = sub.get();
        item->SetTitle(qt(sub->DisplayName));
        applyLook(item->Styles(), kSubMenuLook, fontName, {}, pictureOf(sub->IconFocus()));
        item->OnSelected = [this](TVmMenuItem *sender, bool &can) { SubMenuSelected(sender, can); };
        item->OnClick = [this](TVmMenuItem *sender) { RunChosenAgain(sender, true); };
    }
    mnbrSubMenu->show();
    menus.EndUpdate();
    if (menus.Count() > 0)
        menus.Items(0)->SetSelected(true);
}

void Tfrm_ParamCenter::SubMenuSelected(TVmMenuItem *item, bool &canSelected) {
    if (!CanLeavePage()) {
        canSelected = false;
        return;
    }
    // Only after leave was given, so that on a refusal the arrow keeps pointing at the entry whose
    // page is still open.
    PlaceTipsArrow(item);
    ClosePages();
    auto *sub = static_cast<TChannelMenu *>(item->Data);
    if (!sub)
        return;
    // Set after ClosePages, so the old page was closed under its own code; from here on the new
    // code is the one that the next close event will carry.
    model_.CurrentFuncCode = sub->Code;
    model_.PrepareSubApplication(sub->Code);
    // Recorded before the run, so a page that fails to open counts as well. MenuSelected records
    // the opening only after a successful run.
    model_.RegsterTrackEvent(sub->Code, TrackKind::open);
    const TPageRun run = RunFunction(sub->Code);
    // The selection stays where the user put it, but a page that could not
    // open says why rather than leaving the area blank.
    if (!run.ran)
        host::InfoMsgBox(host::GetParamValue(run.answer, "ExecuteMsg"));
    model_.ResetLeaveCheck();
}

void Tfrm_ParamCenter::RunChosenAgain(TVmMenuItem *item, bool subMenu) {
    // Only the chosen item: a click on another one selects it as usual.
    if (!item->Selected() || hasPage())
        return;
    bool ignored = true;
    if (subMenu)
        SubMenuSelected(item, ignored);
    else
        MenuSelected(item, ignored);
}

void Tfrm_ParamCenter::PlaceTipsArrow(TVmMenuItem *item) {
    btnTips->setParent(kavoSubMenuLittle);
    tipsIndex_ = item->Index();
    btnTips->show();
    FollowTipsArrow();
}

void Tfrm_ParamCenter::FollowTipsArrow() {
    auto &menus = mnbrSubMenu->Menus();
    if (tipsIndex_ < 0 || tipsIndex_ >= menus.Count() ||
        btnTips->parentWidget() != kavoSubMenuLittle)
        return;
    TVmMenuItem *item = menus.Items(tipsIndex_);
    const int size = item->Styles().NormalStyle().Size();
    // The tab's left edge as laid out: index x size until the row scrolls.
    const int middle = item->BoundsRect().Left + size / 2;
    btnTips->move(mnbrSubMenu->x() + middle + imgSubMenuLittleLeft->width() - btnTips->width() / 2,
                  0);
    btnTips->setVisible(middle >= 0 && middle <= mnbrSubMenu->width());
}

// The menu, the sub-menu row and single mode all run their function through here, which gives each
// page the same container and the same window handle.
TPageRun Tfrm_ParamCenter::RunFunction(const std::string &code) {
    return model_.RunFunction(static_cast<QWidget *>(pnlContainer), code,
                              platform::windowHandle(this));
}

void Tfrm_ParamCenter::ClosePages() {
    // findChildren returns a list of its own, so deleting pages inside the loop does not disturb
    // it.
    for (QWidget *child : pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // close() can run code that destroys the page. The pointer then reads null and the delete
        // is skipped. A page that refuses to close stays in the container.
        QPointer<QWidget> page = child;
        model_.RegsterTrackEvent(model_.CurrentFuncCode, TrackKind::close);
        // A page that agrees to close leaves the container at once, so that
        // the next page has it to itself.
        if (page->close() && page)
            delete page.data();
    }
}

// isHidden is true only for a page that was itself hidden, unlike isVisible, which also depends on
// its parents. A page therefore still counts while the window around it is not on screen.
bool Tfrm_ParamCenter::hasPage() const {
    for (QWidget *child : pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            return true;
    return false;
}

bool Tfrm_ParamCenter::CanLeavePage() { return model_.CanLeavePage(hasPage()); }

void Tfrm_ParamCenter::InitSingleForm() {
    for (QWidget *w : {pnlMenu, pnlSubMenu, pnlBottom, pnlChannel})
        w->hide();
    // The page answers in the same buffer, over the items it was given: the
    // size it leaves at the default falls back to what the host asked for.
    const std::string incoming = model_.ParamStr;
    TPageRun run;
    try {
        run = RunFunction(model_.ConfigFuncCode);
        model_.ParamStr = run.answer;
    } catch (const std::exception &e) {
        host::WriteDebugLog(std::string("Err InitSingleForm : err") + e.what() +
                            ";param:" + model_.ParamStr);
        throw;
    }
    if (!run.ran) {
        const std::string why = host::GetParamValue(run.answer, "ExecuteMsg");
        if (!why.empty())
            host::InfoMsgBox(why);
    }
    ApplyWindowParams(run.answer, incoming);
}

void Tfrm_ParamCenter::ApplyWindowParams(const std::string &answer, const std::string &incoming) {
    const QRect area = screen()->availableGeometry();
    const TWindowParams window = model_.ApplyWindowParams(
        answer, incoming, {area.width(), area.height() - pnl_Titile->height()});
    const int height =
        window.heightIncludesTitle ? kCenterHeight : window.clientHeight + pnl_Titile->height();
    resize(window.width, height);
    if (!window.caption.empty()) {
        lblSysTitle->setText(qt(window.caption));
        lblSysTitle->adjustSize();
    }
    if (!window.canResize) {
        sbtn_Max->hide();
        topRightDoubleClick_ = false;
    }
}

bool Tfrm_ParamCenter::event(QEvent *event) {
    if (platform::WindowMessageEvent *message = platform::asWindowMessage(event)) {
        if (message->message == WM_CLOSECENTER) {
            // The page itself asks to go: nothing to ask it.
            if (model_.SingleMode)
                Tfrm_CustomDlgNew::reject();
            return true;
        }
    }
    return Tfrm_CustomDlgNew::event(event);
}

void Tfrm_ParamCenter::reject() {
    if (!CanLeavePage())
        return;
    // A page with a question of its own (whether to save) answers it as it
    // closes; one that stays keeps the centre.
    for (QWidget *child : pnlContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QPointer<QWidget> page = child;
        if (!page->isHidden() && !page->close() && page && !page->isHidden())
            return;
    }
    Tfrm_CustomDlgNew::reject();
}

void Tfrm_ParamCenter::hideEvent(QHideEvent *event) {
    // However the centre goes, an open overflow list goes with it: its loop
    // would otherwise outlive the modal run it was opened in.
    PopMenuList->ClosePopup();
    Tfrm_CustomDlgNew::hideEvent(event);
}

bool Tfrm_ParamCenter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pnlChannel && event->type() == QEvent::Resize) {
        pnlChannelResize();
        return false;
    }
    if (listShadow_ && watched == &PopMenuList->Panel() && event->type() == QEvent::Show) {
        listShadow_->activate();
        return false;
    }
    // The arrow keeps under its tab as the row scrolls.
    if (watched == mnbrSubMenu && event->type() == QEvent::Paint) {
        FollowTipsArrow();
        return false;
    }
    if (watched == imgSubMenuRect && event->type() == QEvent::Resize) {
        mnbrSubMenu->Menus().MenuContainer().Constraints().SetMaxWidth(
            std::max(1, imgSubMenuRect->width()));
        mnbrSubMenu->SetBounds(mnbrSubMenu->x(), mnbrSubMenu->y(), mnbrSubMenu->width(),
                               mnbrSubMenu->height());
        return false;
    }
    if (watched == imgTopRight || watched == imgLeftTop) {
        if (event->type() == QEvent::MouseButtonDblClick && watched == imgTopRight) {
            if (topRightDoubleClick_)
                sbtn_MaxClick();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            pnl_TitileMouseDown();
            return true;
        }
    }
    return Tfrm_CustomDlgNew::eventFilter(watched, event);
}

void Tfrm_ParamCenter::showEvent(QShowEvent *event) {
    Tfrm_CustomDlgNew::showEvent(event);
    // Over the host's main window, not the desktop's middle.
    if (!centred_ && !isMaximisedState()) {
        centred_ = true;
        if (QWidget *main = platform::findWindow(host::GetMainFrameHandle())) {
            QRect frame = geometry();
            frame.moveCenter(main->geometry().center());
            // The title bar, which moves the window, stays on the screen.
            const QRect area = screen()->availableGeometry();
            move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
        }
    }
}

} // namespace paramset::paramcenter
