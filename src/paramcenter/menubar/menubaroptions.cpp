#include "paramcenter/menubar/menubaroptions.h"

#include <QCache>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace paramset::menubar {

namespace {

struct TitleHeightKey {
    QFont font;
    int flags;
    int width;
    QString title;
    bool operator==(const TitleHeightKey &) const = default;
};

size_t qHash(const TitleHeightKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.flags, k.width, k.title);
}

int measuredTitleHeight(const QFont &font, int flags, int width, const QString &title) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, INT_MAX / 2), flags, title).height();
}

// Font, flags, box, layout and title decide where the text lies in R.
struct TitleImageKey {
    QFont font;
    int flags;
    QRgb colour;
    int width, height;
    int layout;
    int hints;
    int dpiX, dpiY;
    qreal ratio;
    QString title;
    bool operator==(const TitleImageKey &) const = default;
};

size_t qHash(const TitleImageKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.flags, k.colour, k.width, k.height, k.layout, k.hints, k.dpiX,
                      k.dpiY, k.title);
}

// Laying CJK text out is what painting a bar costs most, and drawing lays it
// out once more; a bar paints the same titles at every hover, and a window
// opened again paints the titles it painted before. A height is a few bytes,
// so the heights are kept for the process: a bar opened again lays each title
// out once, to draw it. A picture is a few kilobytes, so the pictures are
// kept only while some menu control lives: the bars on screen share them,
// and closing the last window with a bar gives their memory back. Windows
// live on the user-interface thread only.
constexpr int kKeptHeights = 512; // a few windows' titles; about 110 KB when full

// The height a title takes when laid out in a given width.
int titleHeight(const QFont &font, int flags, int width, const QString &title) {
    static QCache<TitleHeightKey, int> heights(kKeptHeights);
    TitleHeightKey key{font, flags, width, title};
    if (const int *known = heights.object(key))
        return *known;
    const int h = measuredTitleHeight(font, flags, width, title);
    heights.insert(std::move(key), new int(h));
    return h;
}

using TitlePictures = QCache<TitleImageKey, QImage>;
constexpr int kKeptPictures = 256;
// Plain: a control destroyed after the statics at exit still finds it.
TitlePictures *liveTitlePictures = nullptr;
int titlePictureUsers = 0;

// The title as drawn into R, kept as a picture. Null where a picture would
// not match the direct drawing (a scaled or rotated canvas, a fractional
// offset), while no menu control keeps the pictures, and at a title's first
// paint. `draw` paints the title into the picture, R's top-left at its origin.
const QImage *titleImage(QPainter &canvas, const QFont &font, int flags, const QColor &colour,
                         TTextLayout layout, const TRect &r, const QString &title,
                         const std::function<void(QPainter &)> &draw) {
    const QTransform &t = canvas.worldTransform();
    QPaintDevice *device = canvas.device();
    if (!liveTitlePictures || !device ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver ||
        t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()))
        return nullptr;
    TitlePictures &pictures = *liveTitlePictures;
    int dpiX, dpiY;
    qreal ratio;
    if (const TTitlePaintScope *scope = TTitlePaintScope::For(device)) {
        dpiX = scope->DpiX();
        dpiY = scope->DpiY();
        ratio = scope->Ratio();
    } else {
        dpiX = device->logicalDpiX();
        dpiY = device->logicalDpiY();
        ratio = device->devicePixelRatioF();
    }
    TitleImageKey key{font,
                      flags,
                      colour.rgba(),
                      r.Width(),
                      r.Height(),
                      static_cast<int>(layout),
                      static_cast<int>(canvas.renderHints()),
                      dpiX,
                      dpiY,
                      ratio,
                      title};
    // A title is kept from its second paint on: making a picture costs more
    // than drawing the title once, and a window's first paint draws most
    // titles only once. A null picture marks a title painted once.
    const QImage *known = pictures.object(key);
    if (known && !known->isNull())
        return known;
    if (!known) {
        pictures.insert(std::move(key), new QImage);
        return nullptr;
    }
    auto image = std::make_unique<QImage>(QSize(r.Width(), r.Height()) * ratio,
                                          QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(ratio);
    // Fonts are sized by the device's resolution, as on the canvas.
    image->setDotsPerMeterX(qRound(dpiX / 0.0254));
    image->setDotsPerMeterY(qRound(dpiY / 0.0254));
    image->fill(Qt::transparent);
    {
        QPainter on(image.get());
        on.setRenderHints(canvas.renderHints());
        draw(on);
    }
    // The newest entry is the last the cache drops: it lives until the
    // caller has drawn it.
    const QImage *drawn = image.get();
    pictures.insert(std::move(key), image.release());
    return drawn;
}

// The scope the titles being painted read their device's resolution from.
const TTitlePaintScope *openScope = nullptr;

} // namespace

TTitlePictureUse::TTitlePictureUse() {
    if (titlePictureUsers++ == 0)
        liveTitlePictures = new TitlePictures(kKeptPictures);
}

TTitlePictureUse::~TTitlePictureUse() {
    if (--titlePictureUsers == 0) {
        delete liveTitlePictures;
        liveTitlePictures = nullptr;
    }
}

TMenuTitle::TMenuTitle() : TGraphicLayer(true) { own(font_); }

TMenuTitle::TMenuTitle(const QFont &font) : TGraphicLayer(true), font_(font) { own(font_); }

// Measuring, drawing and the picture key all use this one set of flags; if they differed, the
// height worked out for a title would not fit the text drawn.
int TMenuTitle::TextFlags() const {
    int flags = Qt::TextExpandTabs;
    flags |= Alignment_ == taRightJustify ? Qt::AlignRight
             : Alignment_ == taCenter     ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    // Without wrapping, line breaks count as spaces, so the title is measured and drawn as a
    // single line.
    if (WordWrap_)
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    if (ShowAccelChar_)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

TTitlePaintScope::TTitlePaintScope(QPainter &canvas) : device_(canvas.device()), outer_(openScope) {
    if (device_) {
        dpiX_ = device_->logicalDpiX();
        dpiY_ = device_->logicalDpiY();
        ratio_ = device_->devicePixelRatioF();
    }
    openScope = this;
}

TTitlePaintScope::~TTitlePaintScope() { openScope = outer_; }

const TTitlePaintScope *TTitlePaintScope::For(const QPaintDevice *device) {
    // The search runs from the newest scope outwards, so a scope opened for another device in
    // between does not hide the one on this device.
    for (const TTitlePaintScope *s = openScope; s; s = s->outer_)
        if (s->device_ == device)
            return s;
    return nullptr;
}

void TMenuTitle::PaintText(QPainter &canvas, const TRect &r, const QString &title) const {
    // Blank titles draw nothing (as trimmed().isEmpty(), without a copy).
    if (r.IsEmpty() ||
        std::all_of(title.cbegin(), title.cend(), [](QChar c) { return c.isSpace(); }))
        return;
    const int flags = TextFlags();
    const QFont font = font_.font();
    const QColor colour = toQColor(font_.Color());
    // Draws the title in R, moved by dx, dy: its laid-out height placed by Layout.
    const auto draw = [&](QPainter &on, int dx, int dy) {
        int top = r.Top, bottom = r.Bottom;
        if (Layout_ != tlTop) {
            QString measured = title;
            if (measured.isEmpty() || (ShowAccelChar_ && measured == QLatin1String("&")))
                measured += QLatin1Char(' ');
            const int h = titleHeight(font, flags, r.Width(), measured);
            top = Layout_ == tlBottom ? r.Bottom - h : r.Top + (r.Height() - h) / 2;
            bottom = top + h;
            top = std::max(top, r.Top);
            bottom = std::min(bottom, r.Bottom);
        }
        on.setFont(font);
        on.setPen(colour);
        on.setBackgroundMode(Qt::TransparentMode);
        on.drawText(TRect{r.Left, top, r.Right, bottom}.toQRect().translated(dx, dy),
                    flags | Qt::AlignTop, title);
    };
    // The picture is exactly R: it needs no clip, and drawing it changes no
    // state of the canvas.
    if (const QImage *image = titleImage(canvas, font, flags, colour, Layout_, r, title,
                                         [&](QPainter &on) { draw(on, -r.Left, -r.Top); })) {
        canvas.drawImage(QPoint(r.Left, r.Top), *image);
        return;
    }
    canvas.save();
    canvas.setClipRect(r.toQRect(), Qt::IntersectClip);
    draw(canvas, 0, 0);
    canvas.restore();
}

void TMenuTitle::AssignFrom(const TPersistentSet &source) {
    if (const auto *t = dynamic_cast<const TMenuTitle *>(&source)) {
        Alignment_ = t->Alignment_;
        Layout_ = t->Layout_;
        WordWrap_ = t->WordWrap_;
        ShowAccelChar_ = t->ShowAccelChar_;
        Visible_ = t->Visible_;
        font_.Assign(t->font_);
    }
    TGraphicLayer::AssignFrom(source);
}

TMenuIcon::TMenuIcon() : TGraphicContainer(true) { SetSize(32); }

void TMenuIcon::AssignFrom(const TPersistentSet &source) {
    if (const auto *i = dynamic_cast<const TMenuIcon *>(&source))
        Visible_ = i->Visible_;
    TGraphicContainer::AssignFrom(source);
}

TSubMenuSign::TSubMenuSign() : TGraphicContainer(true) {
    SetSize(8);
    SetColor(clBtnFace);
    Border().SetWidth(1);
    Border().SetColor(clInactiveBorder);
}

void TSubMenuSign::AssignFrom(const TPersistentSet &source) {
    if (const auto *s = dynamic_cast<const TSubMenuSign *>(&source))
        Visible_ = s->Visible_;
    TGraphicContainer::AssignFrom(source);
}

TScrollBarStyle::TScrollBarStyle() {
    SetColor(clMenuBar);
    own(slider_);
    own(firstArrow_);
    own(lastArrow_);
}

void TScrollBarStyle::AssignFrom(const TPersistentSet &source) {
    if (const auto *s = dynamic_cast<const TScrollBarStyle *>(&source)) {
        slider_.Assign(s->slider_);
        firstArrow_.Assign(s->firstArrow_);
        lastArrow_.Assign(s->lastArrow_);
    }
    TGraphicContainer::AssignFrom(source);
}

TScrollBar::TScrollBar() {
    SetSize(20);
    for (TScrollBarStyle *s : {&normal_, &focused_, &disable_, &down_})
        own(*s);
}

// The state picks the look. SetState reports no change, so whoever sets it must see to the
// repaint.
const TScrollBarStyle &TScrollBar::CurrentStyle() const {
    switch (state_) {
    case sbNormal: return normal_;
    case sbFocused: return focused_;
    case sbDisable: return disable_;
    case sbDown: return down_;
    }
    return normal_;
}

// Only the style's own layer is painted here, inside the bar's margins; this call does not draw
// the slider or the arrows.
void TScrollBar::Paint(QPainter &canvas, const TRect &r) const {
    CurrentStyle().Paint(canvas, Margins().Reduce(r));
}

void TScrollBar::AssignFrom(const TPersistentSet &source) {
    if (const auto *b = dynamic_cast<const TScrollBar *>(&source)) {
        Increment_ = b->Increment_;
        Visible_ = b->Visible_;
        AutoShow_ = b->AutoShow_;
        HideOnLoseFocus_ = b->HideOnLoseFocus_;
        Float_ = b->Float_;
        normal_.Assign(b->normal_);
        focused_.Assign(b->focused_);
        disable_.Assign(b->disable_);
        down_.Assign(b->down_);
    }
    TLayer::AssignFrom(source);
}

void THorzScrollBar::AssignFrom(const TPersistentSet &source) {
    if (const auto *b = dynamic_cast<const THorzScrollBar *>(&source)) {
        ScrollBarPosition_ = b->ScrollBarPosition_;
        SliderMinWidth_ = b->SliderMinWidth_;
    }
    TScrollBar::AssignFrom(source);
}

void TVertScrollBar::AssignFrom(const TPersistentSet &source) {
    if (const auto *b = dynamic_cast<const TVertScrollBar *>(&source)) {
        ScrollBarPosition_ = b->ScrollBarPosition_;
        SliderMinHeight_ = b->SliderMinHeight_;
    }
    TScrollBar::AssignFrom(source);
}

TMenuDivider::TMenuDivider() {
    SetSize(16);
    SetColor(clBtnFace);
    Border().SetWidth(1);
    Border().SetColor(clInactiveBorder);
}

void TMenuDivider::AssignFrom(const TPersistentSet &source) {
    if (const auto *d = dynamic_cast<const TMenuDivider *>(&source))
        DividerPosion_ = d->DividerPosion_;
    TGraphicContainer::AssignFrom(source);
}

TMenuContainer::TMenuContainer() {
    SetWidth(200);
    SetHeight(100);
    own(divider_);
    own(constraints_);
}

// Asking through a non-const container makes the bar if it does not exist yet; code that only
// reads should use the const form, which falls back to the shared defaults.
TScrollBar &TMenuContainer::AxisScrollBar() {
    if (isColumn(ItemAlign_))
        return VertScrollBar();
    return HorzScrollBar();
}

const TScrollBar &TMenuContainer::AxisScrollBar() const {
    if (isColumn(ItemAlign_))
        return VertScrollBar();
    return HorzScrollBar();
}

void TMenuContainer::AssignFrom(const TPersistentSet &source) {
    if (const auto *c = dynamic_cast<const TMenuContainer *>(&source)) {
        // Everything but AutoHide.
        ItemAlign_ = c->ItemAlign_;
        DisplayStyle_ = c->DisplayStyle_;
        AutoPopup_ = c->AutoPopup_;
        PopupPosion_ = c->PopupPosion_;
        MultiSelect_ = c->MultiSelect_;
        MultiExpand_ = c->MultiExpand_;
        ClearSelectionOnHide_ = c->ClearSelectionOnHide_;
        DeepCollapse_ = c->DeepCollapse_;
        Hereditary_ = c->Hereditary_;
        OverflowStyle_ = c->OverflowStyle_;
        AutoWidth_ = c->AutoWidth_;
        AutoHeight_ = c->AutoHeight_;
        divider_.Assign(c->divider_);
        constraints_.Assign(c->constraints_);
        assignPart(horz_, c->horz_);
        assignPart(vert_, c->vert_);
    }
    TGraphicContainer::AssignFrom(source);
}

// A default QFont takes the application font as it is at this moment.
TMenuStyle::TMenuStyle() : TMenuStyle(QFont()) {}

TMenuStyle::TMenuStyle(const QFont &font) : title_(font) {
    SetSize(48);
    SetColor(clMenuBar);
    own(title_);
    own(icon_);
}

void TMenuStyle::AssignFrom(const TPersistentSet &source) {
    if (const auto *s = dynamic_cast<const TMenuStyle *>(&source)) {
        GlyphLayout_ = s->GlyphLayout_;
        title_.Assign(s->title_);
        icon_.Assign(s->icon_);
        assignPart(sign_, s->sign_);
    }
    TGraphicContainer::AssignFrom(source);
}

TMenuStyles::TMenuStyles() : normal_(builtWith_), focused_(builtWith_), selected_(builtWith_) {
    const struct {
        TMenuStyle *style;
        TColor color;
    } defaults[] = {{&normal_, clMenu},
                    {&focused_, clGradientInactiveCaption},
                    {&selected_, clGradientActiveCaption}};
    for (const auto &d : defaults) {
        d.style->SetColor(d.color);
        d.style->Border().SetWidth(1);
        own(*d.style);
    }
}

TMenuStyles::~TMenuStyles() = default;

TMenuStyle &TMenuStyles::Made(std::unique_ptr<TMenuStyle> &style, TColor colour) const {
    if (!style) {
        auto made = std::make_unique<TMenuStyle>(builtWith_);
        made->SetColor(colour);
        made->Border().SetWidth(1);
        const_cast<TMenuStyles *>(this)->own(*made);
        style = std::move(made);
    }
    return *style;
}

const TMenuStyle &TMenuStyles::ForState(TMenuItemState state) const {
    switch (state) {
    case msNormal: return normal_;
    // Even this read makes the style on first use; the last return covers a value outside the
    // enumeration.
    case msDisable: return Made(disable_, clBtnFace);
    case msFocused: return focused_;
    case msSelected: return selected_;
    case msExpanded: return Made(expanded_, clGradientActiveCaption);
    }
    return normal_;
}

void TMenuStyles::AssignFrom(const TPersistentSet &source) {
    if (const auto *s = dynamic_cast<const TMenuStyles *>(&source)) {
        normal_.Assign(s->normal_);
        focused_.Assign(s->focused_);
        selected_.Assign(s->selected_);
        // Two styles made on neither side, with the same font, are the same.
        const bool sameDefaults = builtWith_.isCopyOf(s->builtWith_);
        if (disable_ || s->disable_ || !sameDefaults)
            DisableStyle().Assign(s->ForState(msDisable));
        if (expanded_ || s->expanded_ || !sameDefaults)
            ExpandedStyle().Assign(s->ForState(msExpanded));
    }
    TPersistentSet::AssignFrom(source);
}

void TDefaultMenuStyles::AssignFrom(const TPersistentSet &source) {
    if (const auto *s = dynamic_cast<const TDefaultMenuStyles *>(&source))
        Hereditary_ = s->Hereditary_;
    TMenuStyles::AssignFrom(source);
}

} // namespace paramset::menubar
