/*
 * Carries each change up the owner chain: every owner's count rises at once, while the report
 * waits for open updates to close.
 */
#include "paramcenter/menucommon/optionset.h"

namespace paramset::menucommon {

void TOptionSet::EndUpdate() {
    --updateLock_;
    Changed();
}

void TOptionSet::Changed() {
    for (TOptionSet *o = this; o; o = o->owner_)
        ++o->generation_;
    // Only this object's lock is read here; an owner's open update holds the report when it climbs
    // to that owner's Changed.
    if (updateLock_ > 0)
        return;
    if (onChange_)
        (*onChange_)();
    else if (owner_)
        owner_->Changed();
}

void TOptionSet::Assign(const TOptionSet &source) {
    if (&source == this)
        return;
    BeginUpdate();
    AssignFrom(source);
    EndUpdate();
}

void TMarginSet::SetAll(TUISize left, TUISize top, TUISize right, TUISize bottom) {
    BeginUpdate();
    SetLeft(left);
    SetTop(top);
    SetRight(right);
    SetBottom(bottom);
    EndUpdate();
}

void TMarginSet::AssignFrom(const TOptionSet &source) {
    if (const auto *s = dynamic_cast<const TMarginSet *>(&source))
        SetAll(s->left_, s->top_, s->right_, s->bottom_);
    TOptionSet::AssignFrom(source);
}

} // namespace paramset::menucommon
