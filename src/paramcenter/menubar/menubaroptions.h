// menubaroptions.h: the menu-specific option layers: the title, icon and
// sub-menu sign of an item style, the five styles of an item, the divider,
// the scroll bars with their four looks, and the container of a collection.
#pragma once

#include "paramcenter/menubar/menubargraphics.h"

namespace paramset::menubar {

// While one lives, the titles painted on its canvas's device take the
// device's resolution from it instead of asking the device for each title
// (a widget answers through its screen, and a bar paints many titles).
class TTitlePaintScope {
public:
    explicit TTitlePaintScope(QPainter &canvas);
    ~TTitlePaintScope();
    TTitlePaintScope(const TTitlePaintScope &) = delete;
    TTitlePaintScope &operator=(const TTitlePaintScope &) = delete;
    // The innermost open scope on this device, or null.
    static const TTitlePaintScope *For(const QPaintDevice *device);
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }
    qreal Ratio() const { return ratio_; }

private:
    const QPaintDevice *device_;
    const TTitlePaintScope *outer_;
    int dpiX_ = 0, dpiY_ = 0;
    qreal ratio_ = 1;
};

// While one lives, the pictures of the titles painted are kept for the next
// paint; they are dropped when the last one goes. Each menu control holds
// one. (Title heights are kept for the process: they are small.)
class TTitlePictureUse {
public:
    TTitlePictureUse();
    ~TTitlePictureUse();
    TTitlePictureUse(const TTitlePictureUse &) = delete;
    TTitlePictureUse &operator=(const TTitlePictureUse &) = delete;
};

class TMenuTitle : public TGraphicLayer {
public:
    TMenuTitle();
    explicit TMenuTitle(const QFont &font);
    TFont &Font() { return font_; }
    const TFont &Font() const { return font_; }
    // Draws the title text in R (transparent background, label rules).
    void PaintText(QPainter &canvas, const TRect &r, const QString &title) const;
    // The flags the text is drawn and measured with.
    int TextFlags() const;

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(TAlignment, Alignment) = taLeftJustify;
    MENUBAR_PROPERTY(TTextLayout, Layout) = tlCenter;
    MENUBAR_PROPERTY(bool, WordWrap) = false;
    MENUBAR_PROPERTY(bool, ShowAccelChar) = true;
    MENUBAR_PROPERTY(bool, Visible) = true;

private:
    TFont font_;
};

class TMenuIcon : public TGraphicContainer {
public:
    TMenuIcon();
    // The icon picture and how it is fitted.
    TBackgroundImage &IconImage() { return BackgroundImage(); }
    const TBackgroundImage &IconImage() const { return BackgroundImage(); }

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(bool, Visible) = true;
};

class TSubMenuSign : public TGraphicContainer {
public:
    TSubMenuSign();

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(bool, Visible) = true;
};

class TSlider : public TGraphicContainer {
public:
    TSlider() { SetColor(clScrollBar); }
};

class TScrollArrow : public TGraphicContainer {
public:
    TScrollArrow() { SetColor(cl3DDkShadow); }
};

class TScrollBarStyle : public TGraphicContainer {
public:
    TScrollBarStyle();
    TSlider &Slider() { return slider_; }
    const TSlider &Slider() const { return slider_; }
    TScrollArrow &FirstArrow() { return firstArrow_; }
    const TScrollArrow &FirstArrow() const { return firstArrow_; }
    TScrollArrow &LastArrow() { return lastArrow_; }
    const TScrollArrow &LastArrow() const { return lastArrow_; }

protected:
    void AssignFrom(const TPersistentSet &source) override;

private:
    TSlider slider_;
    TScrollArrow firstArrow_;
    TScrollArrow lastArrow_;
};

class TScrollBar : public TLayer {
public:
    TScrollBar();
    TScrollBarStyle &NormalStyle() { return normal_; }
    TScrollBarStyle &FocusedStyle() { return focused_; }
    TScrollBarStyle &DisableStyle() { return disable_; }
    TScrollBarStyle &DownStyle() { return down_; }
    const TScrollBarStyle &CurrentStyle() const;
    TScrollBarState State() const { return state_; }
    void SetState(TScrollBarState state) { state_ = state; }
    // The current style painted in R less the bar's margins.
    void Paint(QPainter &canvas, const TRect &r) const override;

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_QUIET_PROPERTY(int, Increment) = 8;
    MENUBAR_PROPERTY(bool, Visible) = false;
    MENUBAR_PROPERTY(bool, AutoShow) = true;
    MENUBAR_PROPERTY(bool, HideOnLoseFocus) = false;
    MENUBAR_PROPERTY(bool, Float) = false;

private:
    TScrollBarStyle normal_, focused_, disable_, down_;
    TScrollBarState state_ = sbDisable;
};

class THorzScrollBar : public TScrollBar {
protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_QUIET_PROPERTY(THorzScrollBarPosition, ScrollBarPosition) = hpBottom;
    MENUBAR_SIZE_PROPERTY(SliderMinWidth) = 20;
};

class TVertScrollBar : public TScrollBar {
protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_QUIET_PROPERTY(TVertScrollBarPosition, ScrollBarPosition) = vpRight;
    MENUBAR_SIZE_PROPERTY(SliderMinHeight) = 20;
};

class TMenuDivider : public TGraphicContainer {
public:
    TMenuDivider();

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(TDividerPosion, DividerPosion) = dpEnd;
};

// The options of one item collection.
class TMenuContainer : public TGraphicContainer {
public:
    TMenuContainer();
    TMenuDivider &Divider() { return divider_; }
    const TMenuDivider &Divider() const { return divider_; }
    TSizeConstraints &Constraints() { return constraints_; }
    const TSizeConstraints &Constraints() const { return constraints_; }
    // A bar is made when first handed out to be changed; until then it reads
    // as the defaults (most collections never scroll).
    THorzScrollBar &HorzScrollBar() { return madePart(horz_); }
    const THorzScrollBar &HorzScrollBar() const { return readPart(horz_); }
    TVertScrollBar &VertScrollBar() { return madePart(vert_); }
    const TVertScrollBar &VertScrollBar() const { return readPart(vert_); }
    // The bar of the stacking axis: vertical for a column, horizontal for a row.
    TScrollBar &AxisScrollBar();
    const TScrollBar &AxisScrollBar() const;

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(TMenuItemAlign, ItemAlign) = miaTop;
    MENUBAR_PROPERTY(TDisplayStyle, DisplayStyle) = dsExpand;
    MENUBAR_QUIET_PROPERTY(bool, AutoPopup) = true;
    MENUBAR_QUIET_PROPERTY(bool, AutoHide) = false; // kept; no effect
    MENUBAR_QUIET_PROPERTY(TPopupPosion, PopupPosion) = ppRightDown;
    MENUBAR_PROPERTY(bool, MultiSelect) = false;
    MENUBAR_PROPERTY(bool, MultiExpand) = false;
    MENUBAR_QUIET_PROPERTY(bool, ClearSelectionOnHide) = false;
    MENUBAR_QUIET_PROPERTY(bool, DeepCollapse) = false;
    MENUBAR_QUIET_PROPERTY(bool, Hereditary) = true;
    MENUBAR_PROPERTY(TOverflowStyle, OverflowStyle) = osNone; // kept; no effect
    MENUBAR_PROPERTY(bool, AutoWidth) = true;
    MENUBAR_PROPERTY(bool, AutoHeight) = true;

private:
    TMenuDivider divider_;
    TSizeConstraints constraints_;
    std::unique_ptr<THorzScrollBar> horz_;
    std::unique_ptr<TVertScrollBar> vert_;
};

// The look of an item in one state.
class TMenuStyle : public TGraphicContainer {
public:
    TMenuStyle();
    // With `font` as its title's font.
    explicit TMenuStyle(const QFont &font);
    TMenuTitle &Title() { return title_; }
    const TMenuTitle &Title() const { return title_; }
    TMenuIcon &Icon() { return icon_; }
    const TMenuIcon &Icon() const { return icon_; }
    // Made when first handed out to be changed: only items with a sub-list
    // show it, and those are few.
    TSubMenuSign &SubMenuSign() { return madePart(sign_); }
    const TSubMenuSign &SubMenuSign() const { return readPart(sign_); }

protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_PROPERTY(TGlyphLayout, GlyphLayout) = glGlyphLeft;

private:
    TMenuTitle title_;
    TMenuIcon icon_;
    std::unique_ptr<TSubMenuSign> sign_;
};

class TMenuStyles : public TPersistentSet {
public:
    TMenuStyles();
    ~TMenuStyles() override;
    TMenuStyle &NormalStyle() { return normal_; }
    TMenuStyle &DisableStyle() { return Made(disable_, clBtnFace); }
    TMenuStyle &FocusedStyle() { return focused_; }
    TMenuStyle &SelectedStyle() { return selected_; }
    TMenuStyle &ExpandedStyle() { return Made(expanded_, clGradientActiveCaption); }
    const TMenuStyle &NormalStyle() const { return normal_; }
    // The style an item in this state draws with.
    const TMenuStyle &ForState(TMenuItemState state) const;
    // The same change applied to the normal, focused and selected styles.
    template <typename F> void ForEachStyle(F &&apply) {
        BeginUpdate();
        for (TMenuStyle *s : {&normal_, &DisableStyle(), &focused_, &selected_, &ExpandedStyle()})
            apply(*s);
        EndUpdate();
    }

protected:
    void AssignFrom(const TPersistentSet &source) override;

private:
    // The disabled and expanded looks, which most items never show, are made
    // on first use (a read too) just as they would have been made with the
    // others, the application font of that moment included.
    TMenuStyle &Made(std::unique_ptr<TMenuStyle> &style, TColor colour) const;

    // The application font these styles are made with (first: the styles
    // take their fonts from it).
    QFont builtWith_;
    TMenuStyle normal_, focused_, selected_;
    mutable std::unique_ptr<TMenuStyle> disable_, expanded_;
};

class TDefaultMenuStyles : public TMenuStyles {
protected:
    void AssignFrom(const TPersistentSet &source) override;

    MENUBAR_QUIET_PROPERTY(bool, Hereditary) = true;
};

} // namespace paramset::menubar
