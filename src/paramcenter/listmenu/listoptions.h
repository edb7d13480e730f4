// listoptions.h: the option classes of the popup list menu: margins,
// borders, pictures, captions, item styles, dividers, the list's own options
// and its scroll bar.
//
// Every option object reports a change to its owner through its change
// handler; sub-objects report to the object that owns them, so a change
// anywhere climbs to the top. A setter reports only when the value changes.
// Assign copies the part the two objects share under one update lock, so a
// whole copy reports once.
#pragma once

#include "paramcenter/menucommon/optionset.h"
#include "platform/colourvalues.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

namespace paramset::listmenu {

// The types both menu controls share: sizes (never negative), alignments,
// picture effects, sides and exclusive-edge rectangles, and the option base
// (menucommon).
using namespace menucommon;

// Colours as the stored styles give them, and RGB() (platform/colourvalues.h).
using namespace platform::colours;

// These enums are unscoped, so their values share the namespace with the menucommon and colour
// names pulled in above; a new value needs a prefix that keeps it apart.
enum TShowStyle { ssPopup, ssPanel };
enum TPopupWay { pwFocus, pwClick };
enum TScrollBarType { stSlider, stSideButton, stSpinButton };
enum TSpinButtonPosition { spFirst, spLast };
enum TSliderPosition { spLeft, spRight, spTop, spBottom };
enum TMenuType { mtMenu, mtDivider };
enum TGradientDirection {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdHorizontalBox,
    gdVerticalEnd,
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox
};

// The default of TBorderOptions, so a border needs only a width to appear on all four sides.
constexpr TSides allSides = TSides::all();
// Sets of corners, as bit masks.
enum TRound : unsigned { rdLeftTop = 1, rdTopRight = 2, rdLeftBottom = 4, rdRightBottom = 8 };
using TRounds = unsigned;
// 1 | 2 | 4 | 8 = 15. SetRounds uses it as a mask too, so a corner added to TRound must be added
// here or it would be dropped.
constexpr TRounds allRounds = rdLeftTop | rdTopRight | rdLeftBottom | rdRightBottom;

using TOptions = menucommon::TOptionSet;

// Adds nothing to the shared margin set; it gives this menu a type name of its own.
class TMargins : public menucommon::TMarginSet {};

// A padding is also a TMargins and can be passed as one, but margins cannot be passed where a
// padding is asked for.
class TPadding : public TMargins {};

// The base of nearly all the option classes here. Holding its margins by unique_ptr makes it and
// everything built on it impossible to copy by value, so values are carried over with Assign,
// which also keeps each object's own change wiring.
class TContainerOptions : public TOptions {
public:
    TContainerOptions() = default;
    TUISize Width() const { return width_; }
    TUISize Height() const { return height_; }
    TUISize Size() const { return size_; }
    void SetWidth(TUISize v) { setSize(width_, v); }
    void SetHeight(TUISize v) { setSize(height_, v); }
    void SetSize(TUISize v) { setSize(size_, v); }
    // Made when first handed out to be changed: most parts keep none.
    TMargins &Margins() { return madePart(margins_); }
    // Makes nothing. The compiler chooses by the object and not by the use, so merely reading
    // margins through a non-const object calls the other form and makes them; read through a const
    // reference to avoid that.
    const TMargins &Margins() const { return readPart(margins_); }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    // Three separate values: setting the size leaves width and height alone, and the other way
    // round.
    TUISize width_ = 32, height_ = 32, size_ = 32;
    std::unique_ptr<TMargins> margins_;
};

// Rounding of a container's corners. It does not derive from TContainerOptions, as it needs no
// size or margins and starts from 0 where a container starts from 32.
class TRoundOptions : public TOptions {
public:
    TUISize Width() const { return width_; }
    TUISize Height() const { return height_; }
    TRounds Rounds() const { return rounds_; }
    void SetWidth(TUISize v) { setSize(width_, v); }
    void SetHeight(TUISize v) { setSize(height_, v); }
    // Bits that name no corner are dropped before the comparison: 19 (binary 10011) is stored as
    // 3, left top and top right. Setting 19 over 3 is therefore no change and reports nothing.
    void SetRounds(TRounds v) { set(rounds_, v & allRounds); }
    // All three are needed: width 8 with height 0 is not rounded, nor is 8 by 8 with no corner
    // listed. With the defaults the corners are square although all four are listed.
    bool IsRounded() const { return width_ > 0 && height_ > 0 && rounds_ != 0; }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TUISize width_ = 0, height_ = 0;
    TRounds rounds_ = allRounds;
};

// A caption's text settings, with the size and margins of a container. The text itself is not held
// here.
class TCaptionOptions : public TContainerOptions {
public:
    TCaptionOptions();
    // Starting from `font`: a copy of the application font costs less than
    // asking for it again.
    explicit TCaptionOptions(const QFont &font);
    TAlignment Alignment() const { return alignment_; }
    const QFont &Font() const { return font_; }
    TColor FontColor() const { return fontColor_; }
    TTextLayout Layout() const { return layout_; }
    bool WordWrap() const { return wordWrap_; }
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetAlignment(TAlignment v) { set(alignment_, v); }
    void SetFont(const QFont &v) { set(font_, v); }
    void SetFontColor(TColor v) { set(fontColor_, v); }
    void SetLayout(TTextLayout v) { set(layout_, v); }
    void SetWordWrap(bool v) { set(wordWrap_, v); }
    void SetShowAccelChar(bool v) { set(showAccelChar_, v); }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TAlignment alignment_ = taLeftJustify;
    // Has no initialiser here, as both constructors set it: one from the application font, the
    // other from the font passed in.
    QFont font_;
    TColor fontColor_ = clWindowText;
    TTextLayout layout_ = tlCenter;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
};

// How a picture is placed and stretched, along with the picture. It serves as the base of both
// icons and backgrounds, so either can be assigned from the other and takes the fields kept here.
class TPictureOptions : public TContainerOptions {
public:
    bool AutoSize() const { return autoSize_; }
    TStretchEffect StretchEffect() const { return stretch_; }
    TRepeatEffect RepeatEffect() const { return repeat_; }
    THorzAlign HorzAlign() const { return horzAlign_; }
    TVertAlign VertAlign() const { return vertAlign_; }
    bool Transparent() const { return transparent_; }
    const QImage &Picture() const { return picture_; }
    // Says only whether there are pixels to draw; an icon's Visible() and ImageIndex() play no
    // part in the answer.
    bool HasPicture() const {
        return !picture_.isNull() && picture_.width() > 0 && picture_.height() > 0;
    }
    void SetAutoSize(bool v) { set(autoSize_, v); }
    void SetStretchEffect(TStretchEffect v) { set(stretch_, v); }
    void SetRepeatEffect(TRepeatEffect v) { set(repeat_, v); }
    void SetHorzAlign(THorzAlign v) { set(horzAlign_, v); }
    void SetVertAlign(TVertAlign v) { set(vertAlign_, v); }
    void SetTransparent(bool v) { set(transparent_, v); }
    // Not a one-line set() like the others: it compares images by key instead of by content, and
    // lets no std::exception out to the caller.
    void SetPicture(const QImage &picture);

protected:
    void AssignFrom(const TOptions &source) override;

private:
    bool autoSize_ = false;
    TStretchEffect stretch_ = seNone;
    TRepeatEffect repeat_ = reNone;
    THorzAlign horzAlign_ = haLeft;
    TVertAlign vertAlign_ = vaTop;
    // Starts true, while the flag of the same name in TGraphicContainerOptions starts false. The
    // two are separate: a style and its background picture each have one.
    bool transparent_ = true;
    QImage picture_;
};

// An icon may have a picture, an image index or both. They are stored side by side, and setting
// one does not clear the other.
class TIconOptions : public TPictureOptions {
public:
    int ImageIndex() const { return imageIndex_; }
    bool Visible() const { return visible_; }
    void SetImageIndex(int v) { set(imageIndex_, v); }
    void SetVisible(bool v) { set(visible_, v); }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    // -1 until an index is set. The setter takes any int and does not check it against the list's
    // images.
    int imageIndex_ = -1;
    bool visible_ = true;
};

// Has no AssignFrom of its own, as it adds no field; the one in TPictureOptions copies all of it.
class TBackgroundImage : public TPictureOptions {};

// One width and one colour serve all the sides listed; sides cannot differ in thickness, only be
// present or absent.
class TBorderOptions : public TOptions {
public:
    TSides BorderSides() const { return sides_; }
    TUISize Width() const { return width_; }
    TColor Color() const { return color_; }
    void SetBorderSides(TSides v) { set(sides_, v); }
    void SetWidth(TUISize v) { setSize(width_, v); }
    void SetColor(TColor v) { set(color_, v); }
    // The width on one side: 0 when that side is not listed.
    int On(TSide side) const { return sides_.has(side) ? width_ : 0; }
    // The room the border takes from the width, both sides together: with width 2 it is 4 when
    // left and right are both listed, 2 when only the left is, and 0 when neither is.
    int Horizontal() const { return On(sdLeft) + On(sdRight); }
    int Vertical() const { return On(sdTop) + On(sdBottom); }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TSides sides_ = allSides;
    // 0 means no border takes any room, even with every side listed.
    TUISize width_ = 0;
    TColor color_ = clInactiveBorder;
};

// A container with a fill, either a plain colour or a gradient, plus rounding, a border and a
// background picture. Styles, dividers, scroll bar parts and the list's container all build on it,
// so a field added here needs its line in AssignFrom to be carried over in all of them.
class TGraphicContainerOptions : public TContainerOptions {
public:
    TGraphicContainerOptions();
    TColor Color() const { return color_; }
    TColor GradientColorStart() const { return gradientStart_; }
    TColor GradientColorStop() const { return gradientStop_; }
    TGradientDirection GradientDirection() const { return gradientDirection_; }
    // The gradient's colours and direction are kept whether or not this is on, so switching it off
    // and on again loses nothing.
    bool UseGradients() const { return useGradients_; }
    bool Transparent() const { return transparent_; }
    void SetColor(TColor v) { set(color_, v); }
    void SetGradientColorStart(TColor v) { set(gradientStart_, v); }
    void SetGradientColorStop(TColor v) { set(gradientStop_, v); }
    void SetGradientDirection(TGradientDirection v) { set(gradientDirection_, v); }
    void SetUseGradients(bool v) { set(useGradients_, v); }
    void SetTransparent(bool v) { set(transparent_, v); }
    // Made when first handed out to be changed, as the margins are.
    TRoundOptions &RoundOptions() { return madePart(round_); }
    // The const forms of these three leave a missing part missing, so code that only measures or
    // draws should hold the options by const reference.
    const TRoundOptions &RoundOptions() const { return readPart(round_); }
    TBorderOptions &BorderOptions() { return madePart(border_); }
    const TBorderOptions &BorderOptions() const { return readPart(border_); }
    // Made when first handed out to be changed (most parts have no picture).
    TBackgroundImage &BackgroundOptions() { return madePart(background_); }
    const TBackgroundImage &BackgroundOptions() const { return readPart(background_); }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TColor color_ = clWindow;
    TColor gradientStart_ = 0xFFFFFF;
    TColor gradientStop_ = clBtnFace;
    TGradientDirection gradientDirection_ = gdHorizontalEnd;
    bool useGradients_ = false;
    bool transparent_ = false;
    // Null until first asked for through a non-const accessor or filled by an assignment. Use the
    // accessors instead of these pointers, which may be empty.
    std::unique_ptr<TRoundOptions> round_;
    std::unique_ptr<TBorderOptions> border_;
    std::unique_ptr<TBackgroundImage> background_;
};

// The options of the box around the items. The minimum sizes are kept apart from Width and Height
// of the base, so setting one does not alter the other.
class TMenuContainerOptions : public TGraphicContainerOptions {
public:
    // The padding is a plain member, not made on demand, so its change reports are wired here at
    // once.
    TMenuContainerOptions() { own(padding_); }
    TUISize MinWidth() const { return minWidth_; }
    TUISize MinHeight() const { return minHeight_; }
    bool AutoWidth() const { return autoWidth_; }
    bool AutoHeight() const { return autoHeight_; }
    void SetMinWidth(TUISize v) { setSize(minWidth_, v); }
    void SetMinHeight(TUISize v) { setSize(minHeight_, v); }
    void SetAutoWidth(bool v) { set(autoWidth_, v); }
    void SetAutoHeight(bool v) { set(autoHeight_, v); }
    TPadding &Padding() { return padding_; }
    const TPadding &Padding() const { return padding_; }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TUISize minWidth_ = 0, minHeight_ = 0;
    bool autoWidth_ = true, autoHeight_ = true;
    TPadding padding_;
};

// One state's look. The style is a container itself and holds two more, so Width() is the style's
// own while CaptionOptions().Width() and IconOptions().Width() are separate values.
class TMenuStyle : public TGraphicContainerOptions {
public:
    TMenuStyle();
    // With `font` as its caption's font.
    explicit TMenuStyle(const QFont &font);
    TCaptionOptions &CaptionOptions() { return caption_; }
    const TCaptionOptions &CaptionOptions() const { return caption_; }
    TIconOptions &IconOptions() { return icon_; }
    const TIconOptions &IconOptions() const { return icon_; }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    // Members rather than parts made on demand, so each style carries a full caption and icon.
    // That is much of what makes copying a whole TStyles costly.
    TCaptionOptions caption_;
    TIconOptions icon_;
};

// An item's look in each of its states: 0 normal, 1 disabled, 2 focused,
// 3 selected.
class TStyles : public TOptions {
public:
    TStyles();
    TMenuStyle &NormalStyle() { return normal_; }
    TMenuStyle &DisableStyle() { return disable_; }
    TMenuStyle &FocusedStyle() { return focused_; }
    TMenuStyle &SelectedStyle() { return selected_; }
    // For callers that have the state as a number. The result is a reference into this object: it
    // lives as long as the object does, and changes made through it are reported.
    TMenuStyle &ForState(int state);
    const TMenuStyle &ForState(int state) const;

protected:
    void AssignFrom(const TOptions &source) override;

private:
    // The four made with one copy of the application font.
    explicit TStyles(const QFont &font);

    // Built together and always present, so a reference to one stays good when another is
    // assigned; Assign copies values into them and does not replace them.
    TMenuStyle normal_, disable_, focused_, selected_;
};

// Adds no field, but as a separate type it keeps a divider's options from being taken for a
// style's.
class TDividerOptions : public TGraphicContainerOptions {};

// The top of a list's option tree. A change deep inside climbs through each owner:
// Styles().NormalStyle().IconOptions().SetVisible(false) goes from the icon to the style, to the
// styles, then here, and on to whoever handles this object's changes. That works only for members
// passed to own() in the constructor.
class TMenuOptions : public TContainerOptions {
public:
    TMenuOptions();
    TShowStyle ShowStyle() const { return showStyle_; }
    TPopupWay PopupWay() const { return popupWay_; }
    TMenuItemAlign Align() const { return align_; }
    TGlyphLayout GlyphLayout() const { return glyphLayout_; }
    bool Hereditary() const { return hereditary_; }
    bool Wrapable() const { return wrapable_; }
    QObject *Images() const { return images_; }
    void SetShowStyle(TShowStyle v) { set(showStyle_, v); }
    void SetPopupWay(TPopupWay v) { set(popupWay_, v); }
    void SetAlign(TMenuItemAlign v) { set(align_, v); }
    void SetGlyphLayout(TGlyphLayout v) { set(glyphLayout_, v); }
    void SetHereditary(bool v) { set(hereditary_, v); }
    void SetWrapable(bool v) { set(wrapable_, v); }
    // Kept only; it reads as null once that object is destroyed.
    void SetImages(QObject *images);
    // True for the default, miaTop. Every value other than top and bottom counts as horizontal.
    bool IsVertical() const { return align_ == miaTop || align_ == miaBottom; }
    TPadding &Padding() { return padding_; }
    const TPadding &Padding() const { return padding_; }
    TMenuContainerOptions &ContainerOptions() { return container_; }
    const TMenuContainerOptions &ContainerOptions() const { return container_; }
    // Handed out to be changed: from then on whoever inherits copies them.
    TStyles &Styles() {
        stylesTouched_ = true;
        return styles_;
    }
    // Leaves the touched mark alone. Code that only reads must come this way, through a const
    // reference; calling Styles() on a non-const object marks the styles as changed even if
    // nothing is set.
    const TStyles &Styles() const { return styles_; }
    // Untouched styles are what a new item's or sub-list's styles are built
    // as: copying them (dozens of objects) into each new item changes nothing.
    bool StylesAsBuilt() const { return !stylesTouched_; }
    TDividerOptions &DividerOptions() { return divider_; }
    const TDividerOptions &DividerOptions() const { return divider_; }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TShowStyle showStyle_ = ssPanel;
    TPopupWay popupWay_ = pwClick;
    TMenuItemAlign align_ = miaTop;
    TGlyphLayout glyphLayout_ = glGlyphLeft;
    bool hereditary_ = true;
    bool wrapable_ = false;
    // A QPointer watches the object without owning it, so whoever made the images must also
    // destroy them.
    QPointer<QObject> images_;
    // The list's own padding, separate from the one inside container_; setting one leaves the
    // other as it was.
    TPadding padding_;
    TMenuContainerOptions container_;
    TStyles styles_;
    // Set by the non-const Styles() and by AssignFrom, and nothing in this class clears it: styles
    // set back to their defaults by hand still count as touched and are copied to new items.
    bool stylesTouched_ = false;
    TDividerOptions divider_;
};

// This type and the next add no fields; they keep a button's options and a slider's apart in
// signatures.
class TScrollButtonOptions : public TGraphicContainerOptions {};
class TScrollBarSliderOptions : public TGraphicContainerOptions {};

// The bar's look in one state: the style itself is a graphic container and so are its slider and
// its two end buttons, each with a colour, border and picture of its own.
class TScrollBarStyle : public TGraphicContainerOptions {
public:
    TScrollBarStyle();
    TScrollBarSliderOptions &SliderOptions() { return slider_; }
    const TScrollBarSliderOptions &SliderOptions() const { return slider_; }
    TScrollButtonOptions &FirstScrollButton() { return first_; }
    const TScrollButtonOptions &FirstScrollButton() const { return first_; }
    TScrollButtonOptions &LastScrollButton() { return last_; }
    const TScrollButtonOptions &LastScrollButton() const { return last_; }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TScrollBarSliderOptions slider_;
    TScrollButtonOptions first_, last_;
};

// Behaviour and measures are held once for the bar, while the looks are held once per state. A new
// field needs a line in AssignFrom, or sub-lists and copies would silently keep its default.
class TScrollBarOptions : public TContainerOptions {
public:
    TScrollBarOptions();
    TScrollBarType ScrollBarType() const { return type_; }
    TSliderPosition SliderPosition() const { return sliderPosition_; }
    TSpinButtonPosition SpinButtonPosition() const { return spinPosition_; }
    int Increment() const { return increment_; }
    bool Tracking() const { return tracking_; }
    bool Visible() const { return visible_; }
    bool AutoShow() const { return autoShow_; }
    bool HiddenOnLosefocus() const { return hiddenOnLoseFocus_; }
    TUISize SliderMinSize() const { return sliderMinSize_; }
    TUISize ArrowSize() const { return arrowSize_; }
    void SetScrollBarType(TScrollBarType v) { set(type_, v); }
    void SetSliderPosition(TSliderPosition v) { set(sliderPosition_, v); }
    void SetSpinButtonPosition(TSpinButtonPosition v) { set(spinPosition_, v); }
    // Takes an int and not a TUISize, so the rule that sizes are never negative does not cover it.
    void SetIncrement(int v) { set(increment_, v); }
    void SetTracking(bool v) { set(tracking_, v); }
    void SetVisible(bool v) { set(visible_, v); }
    void SetAutoShow(bool v) { set(autoShow_, v); }
    void SetHiddenOnLosefocus(bool v) { set(hiddenOnLoseFocus_, v); }
    void SetSliderMinSize(TUISize v) { setSize(sliderMinSize_, v); }
    void SetArrowSize(TUISize v) { setSize(arrowSize_, v); }
    TScrollBarStyle &NormalStyle() { return normal_; }
    TScrollBarStyle &FocusedStyle() { return focused_; }
    TScrollBarStyle &DisableStyle() { return disable_; }
    TScrollBarStyle &DownStyle() { return down_; }
    const TScrollBarStyle &NormalStyle() const { return normal_; }
    const TScrollBarStyle &FocusedStyle() const { return focused_; }
    const TScrollBarStyle &DisableStyle() const { return disable_; }
    // Margins for the slider and the arrows alone, separate from the Margins() inherited for the
    // bar as a whole. Unlike those they are plain members, so asking for them makes nothing.
    TMargins &SliderMargins() { return sliderMargins_; }
    const TMargins &SliderMargins() const { return sliderMargins_; }
    TMargins &ArrowMargins() { return arrowMargins_; }
    const TMargins &ArrowMargins() const { return arrowMargins_; }

protected:
    void AssignFrom(const TOptions &source) override;

private:
    TScrollBarType type_ = stSpinButton;
    TSliderPosition sliderPosition_ = spRight;
    TSpinButtonPosition spinPosition_ = spLast;
    int increment_ = 8;
    bool tracking_ = true, visible_ = false, autoShow_ = false, hiddenOnLoseFocus_ = false;
    TUISize sliderMinSize_ = 20, arrowSize_ = 20;
    // Four styles of four graphic containers each, 16 in all, are built with every scroll bar
    // options object, even while the bar is hidden. Their borders, roundings, pictures and margins
    // are still made only on demand.
    TScrollBarStyle normal_, focused_, disable_, down_;
    TMargins sliderMargins_, arrowMargins_;
};

} // namespace paramset::listmenu
