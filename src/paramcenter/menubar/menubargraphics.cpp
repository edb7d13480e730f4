#include "paramcenter/menubar/menubargraphics.h"

#include "platform/debuglog.h"

#include <QPainter>

#include <algorithm>
#include <exception>

namespace paramset::menubar {

void TMargins::SetAll(int left, int top, int right, int bottom) {
    BeginUpdate();
    SetLeft(left);
    SetTop(top);
    SetRight(right);
    SetBottom(bottom);
    EndUpdate();
}

void TMargins::AssignProperties(const TPersistentSet &source) {
    if (const auto *m = dynamic_cast<const TMargins *>(&source)) {
        Left_ = m->Left_;
        Top_ = m->Top_;
        Right_ = m->Right_;
        Bottom_ = m->Bottom_;
    }
    TPersistentSet::AssignProperties(source);
}

TRect TBorder::ContentRect(const TRect &r) const {
    TRect inner = r;
    if (Width_ == 0)
        return inner;
    if (BorderSides_.top)
        inner.Top = std::min(r.Top + Width_, r.Bottom);
    if (BorderSides_.bottom)
        inner.Bottom = std::max(r.Bottom - Width_, r.Top);
    if (BorderSides_.left)
        inner.Left = std::min(r.Left + Width_, r.Right);
    if (BorderSides_.right)
        inner.Right = std::max(r.Right - Width_, r.Left);
    return inner;
}

TRect TBorder::Grow(const TRect &r) const {
    TRect outer = r;
    if (BorderSides_.top)
        outer.Top -= Width_;
    if (BorderSides_.bottom)
        outer.Bottom += Width_;
    if (BorderSides_.left)
        outer.Left -= Width_;
    if (BorderSides_.right)
        outer.Right += Width_;
    return outer;
}

int TBorder::HorzWidth() const {
    return Width_ == 0 ? 0 : (BorderSides_.left ? Width_ : 0) + (BorderSides_.right ? Width_ : 0);
}

int TBorder::VertWidth() const {
    return Width_ == 0 ? 0 : (BorderSides_.top ? Width_ : 0) + (BorderSides_.bottom ? Width_ : 0);
}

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
        if (BorderSides_.top)
            band(r.Left, r.Top, r.Right, std::min(r.Top + Width_, r.Bottom));
        if (BorderSides_.bottom)
            band(r.Left, std::max(r.Bottom - Width_, r.Top), r.Right, r.Bottom);
        if (BorderSides_.left)
            band(r.Left, r.Top, std::min(r.Left + Width_, r.Right), r.Bottom);
        if (BorderSides_.right)
            band(std::max(r.Right - Width_, r.Left), r.Top, r.Right, r.Bottom);
    } else {
        QPen pen(colour);
        pen.setStyle(toQtPenStyle(Style_));
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        canvas.setRenderHint(QPainter::Antialiasing, false);
        // One-pixel lines, the first on the outer edge.
        auto hline = [&](int y) { canvas.drawLine(QPoint(r.Left, y), QPoint(r.Right - 1, y)); };
        auto vline = [&](int x) { canvas.drawLine(QPoint(x, r.Top), QPoint(x, r.Bottom - 1)); };
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.top)
                hline(r.Top + i);
        }
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.bottom)
                hline(r.Bottom - 1 - i);
        }
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.left)
                vline(r.Left + i);
        }
        for (int i = 0; i < Width_; ++i) {
            if (BorderSides_.right)
                vline(r.Right - 1 - i);
        }
    }
    canvas.restore();
    return ContentRect(r);
}

void TBorder::AssignProperties(const TPersistentSet &source) {
    if (const auto *b = dynamic_cast<const TBorder *>(&source)) {
        Style_ = b->Style_;
        BorderSides_ = b->BorderSides_;
        Width_ = b->Width_;
        Color_ = b->Color_;
    }
    TPersistentSet::AssignProperties(source);
}

void TSizeConstraints::AssignProperties(const TPersistentSet &source) {
    if (const auto *c = dynamic_cast<const TSizeConstraints *>(&source)) {
        MaxHeight_ = c->MaxHeight_;
        MaxWidth_ = c->MaxWidth_;
        MinHeight_ = c->MinHeight_;
        MinWidth_ = c->MinWidth_;
    }
    TPersistentSet::AssignProperties(source);
}

TFont::TFont() : font_(QFont()) {}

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

void TFont::AssignProperties(const TPersistentSet &source) {
    if (const auto *f = dynamic_cast<const TFont *>(&source)) {
        font_ = f->font_;
        Color_ = f->Color_;
    }
    TPersistentSet::AssignProperties(source);
}

TLayer::TLayer() {
    Own(margins_);
    Own(padding_);
}

void TLayer::Paint(QPainter &, const TRect &) const {}

void TLayer::AssignProperties(const TPersistentSet &source) {
    if (const auto *l = dynamic_cast<const TLayer *>(&source)) {
        Width_ = l->Width_;
        Height_ = l->Height_;
        Size_ = l->Size_;
        margins_.Assign(l->margins_);
        padding_.Assign(l->padding_);
    }
    TPersistentSet::AssignProperties(source);
}

TGraphicLayer::TGraphicLayer(bool transparent) : Transparent_(transparent) { Own(border_); }

TRect TGraphicLayer::PaintLayer(QPainter &canvas, const TRect &r) const {
    const TRect inner = border_.Paint(canvas, r);
    if (!Transparent_ && !inner.IsEmpty())
        canvas.fillRect(inner.toQRect(), toQColor(Color_));
    return inner;
}

void TGraphicLayer::Paint(QPainter &canvas, const TRect &r) const { PaintLayer(canvas, r); }

void TGraphicLayer::AssignProperties(const TPersistentSet &source) {
    if (const auto *g = dynamic_cast<const TGraphicLayer *>(&source)) {
        Color_ = g->Color_;
        Transparent_ = g->Transparent_;
        border_.Assign(g->border_);
    }
    TLayer::AssignProperties(source);
}

void TPictureLayer::SetPicture(const QImage &picture) {
    try {
        picture_ = picture;
    } catch (const std::exception &e) {
        platform::debugOutput(std::string("[TPictureLayer.SetPicture]") + e.what());
    }
    Changed();
}

QSize TPictureLayer::PictureBox(const TRect &r) const {
    const int w = picture_.width(), h = picture_.height();
    const int rw = r.Width(), rh = r.Height();
    switch (StretchEffect_) {
    case seNone: return {w, h};
    case seStretchX: return {rw, h};
    case seStretchY: return {w, rh};
    case seStretchAll: return {rw, rh};
    case seStretchProportional: {
        int bw = rw;
        int bh = int(static_cast<long long>(rw) * h / w);
        if (bh > rh) {
            bh = rh;
            bw = int(static_cast<long long>(rh) * w / h);
        }
        return {bw, bh};
    }
    }
    return {w, h};
}

namespace {

int alignedStart(int start, int extent, int boxExtent, int where) {
    // where: 0 start, 1 centre, 2 end; the centre truncates toward zero.
    if (where == 1)
        return start + (extent - boxExtent) / 2;
    if (where == 2)
        return start + extent - boxExtent;
    return start;
}

} // namespace

void TPictureLayer::Paint(QPainter &canvas, const TRect &r) const {
    if (picture_.isNull() || picture_.width() == 0 || picture_.height() == 0 || r.IsEmpty())
        return;
    canvas.save();
    // Not transparent: the picture's own pixels replace what is below,
    // transparent parts included.
    canvas.setCompositionMode(Transparent_ ? QPainter::CompositionMode_SourceOver
                                           : QPainter::CompositionMode_Source);
    // A scaled picture (stretched, or on a screen scaled 2x) is filtered;
    // one drawn at its own size is copied as it is either way.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (StretchEffect_ == seStretchAll) {
        canvas.drawImage(r.toQRect(), picture_);
        canvas.restore();
        return;
    }
    // Tiles never spill outside R.
    canvas.setClipRect(r.toQRect(), Qt::IntersectClip);
    const QSize box = PictureBox(r);
    const int bw = box.width(), bh = box.height();
    // A box that rounds down to nothing would repeat forever.
    if (bw <= 0 || bh <= 0) {
        canvas.restore();
        return;
    }
    const int hx = alignedStart(r.Left, r.Width(), bw, HorzAlign_);
    const int vy = alignedStart(r.Top, r.Height(), bh, VertAlign_);
    auto draw = [&](int x, int y) { canvas.drawImage(QRect(x, y, bw, bh), picture_); };
    auto repeatX = [&](int y) {
        for (int x = r.Left; x < r.Right; x += bw)
            draw(x, y);
    };
    auto repeatY = [&](int x) {
        for (int y = r.Top; y < r.Bottom; y += bh)
            draw(x, y);
    };
    auto repeatAll = [&] {
        for (int x = r.Left; x < r.Right; x += bw)
            for (int y = r.Top; y < r.Bottom; y += bh)
                draw(x, y);
    };
    switch (StretchEffect_) {
    case seNone:
    case seStretchProportional:
        switch (RepeatEffect_) {
        case reNone: draw(hx, vy); break;
        case reRepeatX: repeatX(vy); break;
        case reRepeatY: repeatY(hx); break;
        case reRepeatAll: repeatAll(); break;
        }
        break;
    case seStretchX:
        if (RepeatEffect_ == reNone || RepeatEffect_ == reRepeatX)
            draw(r.Left, vy);
        else
            repeatY(r.Left);
        break;
    case seStretchY:
        if (RepeatEffect_ == reNone || RepeatEffect_ == reRepeatY)
            draw(hx, r.Top);
        else
            repeatX(r.Top);
        break;
    case seStretchAll: break;
    }
    canvas.restore();
}

void TPictureLayer::AssignProperties(const TPersistentSet &source) {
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
    TLayer::AssignProperties(source);
}

TGraphicContainer::TGraphicContainer(bool transparent) : TGraphicLayer(transparent) {
    Own(background_);
}

void TGraphicContainer::Paint(QPainter &canvas, const TRect &r) const {
    PaintLayer(canvas, r);
    background_.Paint(canvas, Border().ContentRect(r));
}

void TGraphicContainer::AssignProperties(const TPersistentSet &source) {
    if (const auto *c = dynamic_cast<const TGraphicContainer *>(&source))
        background_.Assign(c->background_);
    TGraphicLayer::AssignProperties(source);
}

} // namespace paramset::menubar
