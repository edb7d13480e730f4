// listoptions.cpp: defaults, change wiring and copying of the list menu's
// option classes.
#include "paramcenter/listmenu/listoptions.h"

#include "platform/debuglog.h"

#include <exception>
#include <string>

namespace paramset::listmenu {

// The pattern every AssignFrom here follows: a level copies its own fields only if the source has
// them, then passes the source up whether or not the cast worked. A TMenuStyle assigned from a
// plain TGraphicContainerOptions thus keeps its caption and icon but takes the colours and sizes.
void TContainerOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TContainerOptions *>(&source)) {
        SetWidth(s->width_);
        SetHeight(s->height_);
        SetSize(s->size_);
        // Hands over the holders themselves, as either may still be null; going through the
        // non-const Margins() would make a part just to copy into it.
        assignPart(margins_, s->margins_);
    }
    TOptions::AssignFrom(source);
}

// Width and height here are this class's own fields, not those of TContainerOptions, so a
// container given as the source changes nothing at this level.
void TRoundOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TRoundOptions *>(&source)) {
        SetWidth(s->width_);
        SetHeight(s->height_);
        SetRounds(s->rounds_);
    }
    TOptions::AssignFrom(source);
}

// A default-made QFont takes the application's font, so a caption starts with whatever that is at
// the time.
TCaptionOptions::TCaptionOptions() : font_(QFont()) {}

TCaptionOptions::TCaptionOptions(const QFont &font) : font_(font) {}

void TCaptionOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TCaptionOptions *>(&source)) {
        SetAlignment(s->alignment_);
        SetFont(s->font_);
        SetFontColor(s->fontColor_);
        SetLayout(s->layout_);
        SetWordWrap(s->wordWrap_);
        SetShowAccelChar(s->showAccelChar_);
    }
    TContainerOptions::AssignFrom(source);
}

// A picture that cannot be taken over is logged and the rest goes on, as a
// style copied from a broken skin must still apply its colours.
void TPictureOptions::SetPicture(const QImage &picture) {
    try {
        // The key stands for the shared pixel data, so this test costs the same for a picture of
        // any size. The same file loaded twice gives two keys and counts as a change; two null
        // images both have key 0 and do not.
        if (picture_.cacheKey() == picture.cacheKey())
            return;
        // QImage shares its pixels until one holder writes to them, so giving one picture to many
        // styles does not multiply the memory.
        picture_ = picture;
        Changed();
    } catch (const std::exception &e) {
        platform::debugOutput(std::string("[TPictureOptions.SetPicture]") + e.what());
    }
}

void TPictureOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TPictureOptions *>(&source)) {
        SetAutoSize(s->autoSize_);
        SetStretchEffect(s->stretch_);
        SetRepeatEffect(s->repeat_);
        SetHorzAlign(s->horzAlign_);
        SetVertAlign(s->vertAlign_);
        SetTransparent(s->transparent_);
        SetPicture(s->picture_);
    }
    TContainerOptions::AssignFrom(source);
}

void TIconOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TIconOptions *>(&source)) {
        SetImageIndex(s->imageIndex_);
        SetVisible(s->visible_);
    }
    TPictureOptions::AssignFrom(source);
}

void TBorderOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TBorderOptions *>(&source)) {
        SetBorderSides(s->sides_);
        SetWidth(s->width_);
        SetColor(s->color_);
    }
    TOptions::AssignFrom(source);
}

TGraphicContainerOptions::TGraphicContainerOptions() = default;

void TGraphicContainerOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TGraphicContainerOptions *>(&source)) {
        SetColor(s->color_);
        SetGradientColorStart(s->gradientStart_);
        SetGradientColorStop(s->gradientStop_);
        SetGradientDirection(s->gradientDirection_);
        SetUseGradients(s->useGradients_);
        SetTransparent(s->transparent_);
        // These three parts are made on demand, so they go through assignPart like the margins;
        // the fields above go through setters, which report only real changes.
        assignPart(round_, s->round_);
        assignPart(border_, s->border_);
        assignPart(background_, s->background_);
    }
    TContainerOptions::AssignFrom(source);
}

void TMenuContainerOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TMenuContainerOptions *>(&source)) {
        SetMinWidth(s->minWidth_);
        SetMinHeight(s->minHeight_);
        SetAutoWidth(s->autoWidth_);
        SetAutoHeight(s->autoHeight_);
        // The padding is a member that is always there, so it is assigned directly instead of
        // through assignPart.
        padding_.Assign(s->padding_);
    }
    TGraphicContainerOptions::AssignFrom(source);
}

TMenuStyle::TMenuStyle() : TMenuStyle(QFont()) {}

// The caption is built from the given font at once, so no default font is asked for and then
// replaced. Only the two members need own() here; the inherited parts are wired when they are
// made.
TMenuStyle::TMenuStyle(const QFont &font) : caption_(font) {
    own(caption_);
    own(icon_);
}

void TMenuStyle::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TMenuStyle *>(&source)) {
        caption_.Assign(s->caption_);
        icon_.Assign(s->icon_);
    }
    TGraphicContainerOptions::AssignFrom(source);
}

TStyles::TStyles() : TStyles(QFont()) {}

// Reached with one QFont from the default constructor; the four captions copy it. Without the
// own() calls a change inside a style would stop at that style and never reach the list's options.
TStyles::TStyles(const QFont &font)
    : normal_(font), disable_(font), focused_(font), selected_(font) {
    own(normal_);
    own(disable_);
    own(focused_);
    own(selected_);
}

TMenuStyle &TStyles::ForState(int state) {
    // Keeps the switch in one place, the const overload. Dropping const from the result is allowed
    // because this overload is called on an object the caller may change.
    return const_cast<TMenuStyle &>(static_cast<const TStyles *>(this)->ForState(state));
}

const TMenuStyle &TStyles::ForState(int state) const {
    switch (state) {
    case 1: return disable_;
    case 2: return focused_;
    case 3: return selected_;
    // State 0 lands here, and so does any number outside 1 to 3: ForState(3) gives the selected
    // style, ForState(7) the normal one.
    default: return normal_;
    }
}

void TStyles::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TStyles *>(&source)) {
        normal_.Assign(s->normal_);
        disable_.Assign(s->disable_);
        focused_.Assign(s->focused_);
        selected_.Assign(s->selected_);
    }
    TOptions::AssignFrom(source);
}

TMenuOptions::TMenuOptions() {
    own(padding_);
    own(container_);
    own(styles_);
    own(divider_);
}

void TMenuOptions::SetImages(QObject *images) {
    // The pointer kept reads as null once its object is gone, so SetImages(nullptr) after that
    // returns here and reports nothing.
    if (images_ == images)
        return;
    images_ = images;
    Changed();
}

void TMenuOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TMenuOptions *>(&source)) {
        SetShowStyle(s->showStyle_);
        SetPopupWay(s->popupWay_);
        SetAlign(s->align_);
        SetGlyphLayout(s->glyphLayout_);
        SetHereditary(s->hereditary_);
        SetWrapable(s->wrapable_);
        // Both options then point to the same object; neither owns it.
        SetImages(s->images_);
        padding_.Assign(s->padding_);
        container_.Assign(s->container_);
        // Skipped only when both sides are still as built, since they are then alike. If just this
        // side was touched the copy must still run, to bring its styles back to the source's.
        if (stylesTouched_ || s->stylesTouched_) {
            styles_.Assign(s->styles_);
            // Set even when the source was untouched. A copy of a changed list has to count as
            // changed itself, or items made from it would skip the styles it has just received.
            stylesTouched_ = true;
        }
        divider_.Assign(s->divider_);
    }
    TContainerOptions::AssignFrom(source);
}

TScrollBarStyle::TScrollBarStyle() {
    own(slider_);
    own(first_);
    own(last_);
}

void TScrollBarStyle::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TScrollBarStyle *>(&source)) {
        slider_.Assign(s->slider_);
        first_.Assign(s->first_);
        last_.Assign(s->last_);
    }
    TGraphicContainerOptions::AssignFrom(source);
}

TScrollBarOptions::TScrollBarOptions() {
    // The base starts its size at 32 and keeps the field private, so the scroll bar's own default
    // goes in through the setter. Width and height stay at 32.
    SetSize(20);
    own(normal_);
    own(focused_);
    own(disable_);
    own(down_);
    own(sliderMargins_);
    own(arrowMargins_);
}

void TScrollBarOptions::AssignFrom(const TOptions &source) {
    if (auto s = dynamic_cast<const TScrollBarOptions *>(&source)) {
        SetScrollBarType(s->type_);
        SetSliderPosition(s->sliderPosition_);
        SetSpinButtonPosition(s->spinPosition_);
        SetIncrement(s->increment_);
        SetTracking(s->tracking_);
        SetVisible(s->visible_);
        SetAutoShow(s->autoShow_);
        SetHiddenOnLosefocus(s->hiddenOnLoseFocus_);
        SetSliderMinSize(s->sliderMinSize_);
        SetArrowSize(s->arrowSize_);
        normal_.Assign(s->normal_);
        focused_.Assign(s->focused_);
        disable_.Assign(s->disable_);
        // Read as a member because DownStyle() has no const form and the source is const.
        down_.Assign(s->down_);
        sliderMargins_.Assign(s->sliderMargins_);
        arrowMargins_.Assign(s->arrowMargins_);
    }
    TContainerOptions::AssignFrom(source);
}

} // namespace paramset::listmenu
