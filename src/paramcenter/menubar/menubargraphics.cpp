/*
 * Paints and measures the boxes a menu bar is drawn from: borders, colour fills, pictures and the
 * containers that stack them. A container paints its border first, then the fill inside it, then
 * its background, if it has one, on top. TBorder does the rectangle arithmetic the layers rely on,
 * with Right and Bottom lying just past the box. The AssignFrom methods form a chain: each copies
 * what its own class adds when the source is of that class, then calls its base, so objects of
 * different classes still exchange the part they share.
 */
#include "paramcenter/menubar/menubargraphics.h"

#include "paramcenter/menucommon/picturefit.h"
#include "platform/debuglog.h"

#include <QPainter>

#include <algorithm>
#include <exception>

namespace paramset::menubar {

// Each side moves in by Width_ but stops at the opposite edge of r. Left 0 and Right 10 with
// Width_ 3 on both sides give 3 to 7; Width_ 12 on the left alone gives 10 to 10, which is empty.
TRect TBorder::ContentRect(const TRect &r) const {
    TRect inner = r;
    if (Width_ == 0)
        return inner;
    if (BorderSides_.has(sdTop))
        inner.Top = std::min(r.Top + Width_, r.Bottom);
    if (BorderSides_.has(sdBottom))
        inner.Bottom = std::max(r.Bottom - Width_, r.Top);
    if (BorderSides_.has(sdLeft))
        inner.Left = std::min(r.Left + Width_, r.Right);
    if (BorderSides_.has(sdRight))
        inner.Right = std::max(r.Right - Width_, r.Left);
    return inner;
}

// Undoes ContentRect as long as the border fitted: 3 to 7 with Width_ 3 becomes 0 to 10. Nothing
// is clamped here.
TRect TBorder::Grow(const TRect &r) const {
    TRect outer = r;
    if (BorderSides_.has(sdTop))
        outer.Top -= Width_;
    if (BorderSides_.has(sdBottom))
        outer.Bottom += Width_;
    if (BorderSides_.has(sdLeft))
        outer.Left -= Width_;
    if (BorderSides_.has(sdRight))
        outer.Right += Width_;
    return outer;
}

// With Width_ 3, one side gives 3 and both give 6. Style_ is not consulted, so a psClear border
// still counts.
int TBorder::HorzWidth() const {
    return Width_ == 0
               ? 0
               : (BorderSides_.has(sdLeft) ? Width_ : 0) + (BorderSides_.has(sdRight) ? Width_ : 0);
}

int TBorder::VertWidth() const {
    return Width_ == 0
               ? 0
               : (BorderSides_.has(sdTop) ? Width_ : 0) + (BorderSides_.has(sdBottom) ? Width_ : 0);
}

// Returns the rectangle left for the content. When nothing is drawn that is r itself, so with
// psClear the fill in PaintLayer reaches the outer edge.
TRect TBorder::Paint(QPainter &canvas, const TRect &r) const {
    if (Width_ == 0 || BorderSides_.empty() || r.IsEmpty() || Style_ == psClear)
        return r;
    const QColor colour = toQColor(Color_);
    const bool filled = Style_ == psSolid || Style_ == psInsideFrame;
    canvas.save();
    if (filled) {
        // Bands across the whole width or height: corners are painted twice.
        auto band = [&](int left, int top, int right, int bottom) {
            canvas.fillRect(TRect{left, top, right, bottom}.toQRect(), colour);
        };
        if (BorderSides_.has(sdTop))
            band(r.Left, r.Top, r.Right, std::min(r.Top + Width_, r.Bottom));
        if (BorderSides_.has(sdBottom))
            band(r.Left, std::max(r.Bottom - Width_, r.Top), r.Right, r.Bottom);
        if (BorderSides_.has(sdLeft))
            band(r.Left, r.Top, std::min(r.Left + Width_, r.Right), r.Bottom);
        if (BorderSides_.has(sdRight))
            band(std::max(r.Right - Width_, r.Left), r.Top, r.Right, r.Bottom);
    } else {
        // A wide patterned border is built from Width_ separate lines because Qt scales dash
        // patterns with the pen width; at width 1 the dashes keep their length. The flat cap keeps
        // each dash from growing into the gap beside it.
        QPen pen(colour);
        pen.setStyle(toQtPenStyle(Style_));
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        canvas.setRenderHint(QPainter::Antialiasing, false);
        // One-pixel lines, the first on the outer edge.
        auto hline = [&](int y) { canvas.drawLine(QPoint(r.Left, y), QPoint(r.Right - 1, y)); };
        // drawLine includes both end points, hence the - 1: Top 0 and Bottom 10 cover rows 0 to 9.
        auto vline = [&](int x) { canvas.drawLine(QPoint(x, r.Top), QPoint(x, r.Bottom - 1)); };
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.has(sdTop))
                hline(r.Top + i);
        }
        // Counts inward from the far edge: Bottom 10 with Width_ 2 draws rows 9 and 8.
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.has(sdBottom))
                hline(r.Bottom - 1 - i);
        }
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.has(sdLeft))
                vline(r.Left + i);
        }
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.has(sdRight))
                vline(r.Right - 1 - i);
        }
    }
    canvas.restore();
    return ContentRect(r);
}

// The fields are copied before the base call, so the base runs with the new values in place. A
// source of another type leaves them as they were.
void TBorder::AssignFrom(const TPersistentSet &source) {
    if (const auto *b = dynamic_cast<const TBorder *>(&source)) {
        Style_ = b->Style_;
        BorderSides_ = b->BorderSides_;
        Width_ = b->Width_;
        Color_ = b->Color_;
    }
    TPersistentSet::AssignFrom(source);
}

void TSizeConstraints::AssignFrom(const TPersistentSet &source) {
    if (const auto *c = dynamic_cast<const TSizeConstraints *>(&source)) {
        MaxHeight_ = c->MaxHeight_;
        MaxWidth_ = c->MaxWidth_;
        MinHeight_ = c->MinHeight_;
        MinWidth_ = c->MinWidth_;
    }
    TPersistentSet::AssignFrom(source);
}

TFont::TFont() : font_(QFont()) {}

// Edits a copy and hands it to SetFont, as the other setters below do, so their changes all pass
// through one place.
void TFont::SetName(const QString &name) {
    QFont f = font_;
    f.setFamily(name);
    SetFont(f);
}

void TFont::SetSize(int points) {
    QFont f = font_;
    f.setPointSize(points);
    SetFont(f);
}

// The sign is dropped: -12 and 12 both give 12 pixels, and 0 keeps the present size. QFont holds
// either a pixel or a point size, so the later of SetHeight and SetSize wins.
void TFont::SetHeight(int height) {
    QFont f = font_;
    if (height < 0)
        f.setPixelSize(-height);
    else if (height > 0)
        f.setPixelSize(height);
    SetFont(f);
}

void TFont::SetBold(bool bold) {
    QFont f = font_;
    f.setBold(bold);
    SetFont(f);
}

void TFont::SetItalic(bool italic) {
    QFont f = font_;
    f.setItalic(italic);
    SetFont(f);
}

void TFont::AssignFrom(const TPersistentSet &source) {
    if (const auto *f = dynamic_cast<const TFont *>(&source)) {
        font_ = f->font_;
        Color_ = f->Color_;
    }
    TPersistentSet::AssignFrom(source);
}

void TLayer::Paint(QPainter &, const TRect &) const {}

void TLayer::AssignFrom(const TPersistentSet &source) {
    if (const auto *l = dynamic_cast<const TLayer *>(&source)) {
        Width_ = l->Width_;
        Height_ = l->Height_;
        Size_ = l->Size_;
        assignPart(margins_, l->margins_);
        assignPart(padding_, l->padding_);
    }
    TPersistentSet::AssignFrom(source);
}

TGraphicLayer::TGraphicLayer(bool transparent) : Transparent_(transparent) {}

// The fill covers only what the border left over, so it cannot paint over the border.
TRect TGraphicLayer::PaintLayer(QPainter &canvas, const TRect &r) const {
    const TRect inner = Border().Paint(canvas, r);
    if (!Transparent_ && !inner.IsEmpty())
        canvas.fillRect(inner.toQRect(), toQColor(Color_));
    return inner;
}

void TGraphicLayer::Paint(QPainter &canvas, const TRect &r) const { PaintLayer(canvas, r); }

void TGraphicLayer::AssignFrom(const TPersistentSet &source) {
    if (const auto *g = dynamic_cast<const TGraphicLayer *>(&source)) {
        Color_ = g->Color_;
        Transparent_ = g->Transparent_;
        assignPart(border_, g->border_);
    }
    TLayer::AssignFrom(source);
}

// QImage shares its pixels until one copy is written to, so this is cheap even for large pictures.
// Changed runs even after a caught exception.
void TPictureLayer::SetPicture(const QImage &picture) {
    try {
        picture_ = picture;
    } catch (const std::exception &e) {
        platform::debugOutput(std::string("[TPictureLayer.SetPicture]") + e.what());
    }
    Changed();
}

QSize TPictureLayer::PictureBox(const TRect &r) const {
    return menucommon::pictureBox(StretchEffect_, picture_.size(), QSize(r.Width(), r.Height()));
}

void TPictureLayer::Paint(QPainter &canvas, const TRect &r) const {
    if (picture_.isNull() || picture_.width() == 0 || picture_.height() == 0 || r.IsEmpty())
        return;
    // The composition mode set below would otherwise stay in force for whatever is painted next on
    // this canvas.
    canvas.save();
    // Not transparent: the picture's own pixels replace what is below,
    // transparent parts included.
    canvas.setCompositionMode(Transparent_ ? QPainter::CompositionMode_SourceOver
                                           : QPainter::CompositionMode_Source);
    menucommon::drawFittedPicture(
        canvas, picture_, {StretchEffect_, RepeatEffect_, HorzAlign_, VertAlign_}, r.toQRect());
    canvas.restore();
}

void TPictureLayer::AssignFrom(const TPersistentSet &source) {
    if (const auto *p = dynamic_cast<const TPictureLayer *>(&source)) {
        StretchEffect_ = p->StretchEffect_;
        RepeatEffect_ = p->RepeatEffect_;
        HorzAlign_ = p->HorzAlign_;
        VertAlign_ = p->VertAlign_;
        Transparent_ = p->Transparent_;
        try {
            picture_ = p->picture_;
        } catch (const std::exception &e) {
            platform::debugOutput(std::string("[TPictureLayer.SetPicture]") + e.what());
        }
    }
    TLayer::AssignFrom(source);
}

TGraphicContainer::TGraphicContainer(bool transparent) : TGraphicLayer(transparent) {}

// The background goes on last, so the fill shows wherever it leaves pixels uncovered. Its
// rectangle comes from ContentRect, not from PaintLayer's result, so it stays inside the border's
// width even when the border is psClear.
void TGraphicContainer::Paint(QPainter &canvas, const TRect &r) const {
    PaintLayer(canvas, r);
    if (background_)
        background_->Paint(canvas, Border().ContentRect(r));
}

void TGraphicContainer::AssignFrom(const TPersistentSet &source) {
    if (const auto *c = dynamic_cast<const TGraphicContainer *>(&source))
        assignPart(background_, c->background_);
    TGraphicLayer::AssignFrom(source);
}

} // namespace paramset::menubar
