// menubargraphics.h: the generic layers the menu bar is drawn from. A layer
// knows its size, margins, padding, border, fill and background picture and
// paints itself into a rectangle. Every option object reports a change to its
// owner, so a change anywhere in a tree of options climbs to the control that
// must repaint; assigning one tree into another copies and reports once.
#pragma once

#include "paramcenter/menubar/menutypes.h"
#include "paramcenter/menucommon/optionset.h"

#include <QFont>
#include <QImage>

#include <functional>
#include <memory>

class QPainter;
class QPaintDevice;

namespace paramset::menubar {

// Setters report a change only when the value changes.
#define MENUBAR_PROPERTY(Type, Name)                                                               \
public:                                                                                            \
    Type Name() const { return Name##_; }                                                          \
    void Set##Name(Type value) { set(Name##_, value); }                                            \
                                                                                                   \
private:                                                                                           \
    Type Name##_

// A size: 0 to 2147483647, a negative value stored as 0.
#define MENUBAR_SIZE_PROPERTY(Name)                                                                \
public:                                                                                            \
    TUISize Name() const { return Name##_; }                                                       \
    void Set##Name(TUISize value) { setSize(Name##_, value); }                                     \
                                                                                                   \
private:                                                                                           \
    TUISize Name##_

// Stored without any change report: options the layout reads when it next
// runs, never a reason to repaint.
#define MENUBAR_QUIET_PROPERTY(Type, Name)                                                         \
public:                                                                                            \
    Type Name() const { return Name##_; }                                                          \
    void Set##Name(Type value) { Name##_ = value; }                                                \
                                                                                                   \
private:                                                                                           \
    Type Name##_

// The option base both menu controls share (menucommon/optionset.h).
using TPersistentSet = menucommon::TOptionSet;

class TMargins : public menucommon::TMarginSet {
public:
    using TMarginSet::TMarginSet;
    TRect Reduce(const TRect &r) const {
        return {r.Left + Left(), r.Top + Top(), r.Right - Right(), r.Bottom - Bottom()};
    }
    TRect Grow(const TRect &r) const {
        return {r.Left - Left(), r.Top - Top(), r.Right + Right(), r.Bottom + Bottom()};
    }
};

// A distinct class so that a layer's margins and padding are distinct objects.
class TPadding : public TMargins {};

class TBorder : public TPersistentSet {
public:
    TBorder() = default;
    TBorder(int width, TColor color) : Width_(width), Color_(color) {}

    // R with each listed side moved inward by Width, each edge stopping at
    // the opposite one.
    virtual TRect ContentRect(const TRect &r) const;
    // Paints the bands and gives the inner rectangle.
    virtual TRect Paint(QPainter &canvas, const TRect &r) const;
    TRect Grow(const TRect &r) const;
    int HorzWidth() const; // left + right widths (0 when Width is 0)
    int VertWidth() const; // top + bottom widths

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(TPenStyle, Style) = psSolid;
    MENUBAR_PROPERTY(TSides, BorderSides) = TSides::all();
    MENUBAR_SIZE_PROPERTY(Width) = 0;
    MENUBAR_PROPERTY(TColor, Color) = clInactiveBorder;
};

class TSizeConstraints : public TPersistentSet {
protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_SIZE_PROPERTY(MaxHeight) = 0;
    MENUBAR_SIZE_PROPERTY(MaxWidth) = 0;
    MENUBAR_SIZE_PROPERTY(MinHeight) = 0;
    MENUBAR_SIZE_PROPERTY(MinWidth) = 0;

public:
    friend bool operator==(const TSizeConstraints &a, const TSizeConstraints &b) {
        return a.MaxHeight_ == b.MaxHeight_ && a.MaxWidth_ == b.MaxWidth_ &&
               a.MinHeight_ == b.MinHeight_ && a.MinWidth_ == b.MinWidth_;
    }
};

// Font of a title: the platform font plus the colour it is drawn in.
class TFont : public TPersistentSet {
public:
    TFont();
    // Starting from `font`: a copy of the application font costs less than
    // asking for it again.
    explicit TFont(const QFont &font) : font_(font) {}
    QFont font() const { return font_; }
    void SetFont(const QFont &font) { set(font_, font); }
    QString Name() const { return font_.family(); }
    void SetName(const QString &name);
    int Size() const { return font_.pointSize(); }
    void SetSize(int points);
    // Negative: the character height in pixels, as stored forms give it.
    void SetHeight(int height);
    bool Bold() const { return font_.bold(); }
    void SetBold(bool bold);
    bool Italic() const { return font_.italic(); }
    void SetItalic(bool italic);

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(TColor, Color) = clWindowText;

private:
    QFont font_;
};

class TLayer : public TPersistentSet {
public:
    TLayer() = default;
    // Made when first handed out to be changed: most layers keep none.
    TMargins &Margins() { return madePart(margins_); }
    const TMargins &Margins() const { return readPart(margins_); }
    TPadding &Padding() { return madePart(padding_); }
    const TPadding &Padding() const { return readPart(padding_); }
    virtual void Paint(QPainter &canvas, const TRect &r) const;
    // A container's Width and Height mirror its control's size: written
    // without a report.
    void MirrorSize(int width, int height) {
        Width_ = width;
        Height_ = height;
    }

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_SIZE_PROPERTY(Width) = 32;
    MENUBAR_SIZE_PROPERTY(Height) = 32;
    MENUBAR_SIZE_PROPERTY(Size) = 32;

private:
    std::unique_ptr<TMargins> margins_;
    std::unique_ptr<TPadding> padding_;
};

class TGraphicLayer : public TLayer {
public:
    explicit TGraphicLayer(bool transparent = false);
    // Made when first handed out to be changed, as the margins are.
    TBorder &Border() { return madePart(border_); }
    const TBorder &Border() const { return readPart(border_); }
    void Paint(QPainter &canvas, const TRect &r) const override;

protected:
    void AssignFrom(const TPersistentSet &source) override;
    // The border and the fill; gives the border's inner rectangle.
    TRect PaintLayer(QPainter &canvas, const TRect &r) const;

    MENUBAR_PROPERTY(TColor, Color) = clWindow;
    MENUBAR_PROPERTY(bool, Transparent);

private:
    std::unique_ptr<TBorder> border_;
};

class TPictureLayer : public TLayer {
public:
    const QImage &Picture() const { return picture_; }
    void SetPicture(const QImage &picture);
    void Paint(QPainter &canvas, const TRect &r) const override;
    // The picture's box in R (seNone..seStretchProportional).
    QSize PictureBox(const TRect &r) const;

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(TStretchEffect, StretchEffect) = seNone;
    MENUBAR_PROPERTY(TRepeatEffect, RepeatEffect) = reNone;
    MENUBAR_PROPERTY(THorzAlign, HorzAlign) = haLeft;
    MENUBAR_PROPERTY(TVertAlign, VertAlign) = vaTop;
    MENUBAR_PROPERTY(bool, Transparent) = true;

private:
    QImage picture_;
};

class TBackgroundImage : public TPictureLayer {};

class TGraphicContainer : public TGraphicLayer {
public:
    explicit TGraphicContainer(bool transparent = false);
    // Made when first handed out to be changed (most layers have no picture).
    TBackgroundImage &BackgroundImage() { return madePart(background_); }
    const TBackgroundImage &BackgroundImage() const { return readPart(background_); }
    void Paint(QPainter &canvas, const TRect &r) const override;

protected:
    void AssignFrom(const TPersistentSet &source) override;

private:
    std::unique_ptr<TBackgroundImage> background_;
};

} // namespace paramset::menubar
