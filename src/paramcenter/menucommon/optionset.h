// optionset.h: the base of both menu controls' option classes. An option
// object reports a change to its owner, so a change anywhere in a tree of
// options climbs to the control that must repaint; assigning one tree into
// another copies the part the two share and reports once.
#pragma once

#include "paramcenter/menucommon/menutypes.h"

#include <functional>
#include <memory>

namespace paramset::menucommon {

class TOptionSet {
public:
    using ChangeHandler = std::function<void()>;

    TOptionSet() = default;
    TOptionSet(const TOptionSet &) = delete;
    TOptionSet &operator=(const TOptionSet &) = delete;
    virtual ~TOptionSet() = default;

    // Where the object reports. An owned object's handler is its owner's
    // Changed; one set on it takes the owner's place, as any single
    // handler slot would.
    void SetOnChange(ChangeHandler handler) {
        onChange_ = handler ? std::make_unique<ChangeHandler>(std::move(handler)) : nullptr;
    }
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate();
    // Reports unless an update is open.
    virtual void Changed();
    // Copies the part of `source` this object shares with it, reporting once.
    void Assign(const TOptionSet &source);
    // Counts the changes made anywhere in this object's tree, an open update
    // holding back only their report: a copy taken at one count is still
    // the same options while the count stays.
    unsigned Generation() const { return generation_; }

protected:
    // Copies this class's own properties when `source` has them, then the
    // base's: so the nearest common base decides. Every override calls its
    // base.
    virtual void AssignFrom(const TOptionSet &source) { (void)source; }
    template <class T> void set(T &field, const T &value) {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    void setSize(TUISize &field, TUISize value) { set(field, clampUISize(value)); }
    // Makes `child`'s changes this object's changes.
    void own(TOptionSet &child) { child.owner_ = this; }
    // A part most objects never change is made, and owned, when first
    // handed out to be changed; until then it reads as a new one: a menu's
    // items hold hundreds of option objects each.
    template <class T> T &madePart(std::unique_ptr<T> &part) {
        if (!part) {
            part = std::make_unique<T>();
            own(*part);
        }
        return *part;
    }
    template <class T> static const T &readPart(const std::unique_ptr<T> &part) {
        static const T fresh;
        return part ? *part : fresh;
    }
    // A part made on neither side stays unmade: both read the same.
    template <class T> void assignPart(std::unique_ptr<T> &part, const std::unique_ptr<T> &source) {
        if (part || source)
            madePart(part).Assign(readPart(source));
    }

private:
    // Only the top of a tree has a handler; an item holds dozens of these.
    std::unique_ptr<ChangeHandler> onChange_;
    TOptionSet *owner_ = nullptr;
    int updateLock_ = 0;
    unsigned generation_ = 0;
};

// Four sizes, one a side: the margins and padding of both controls.
class TMarginSet : public TOptionSet {
public:
    TMarginSet() = default;
    TMarginSet(TUISize left, TUISize top, TUISize right, TUISize bottom)
        : left_(clampUISize(left)), top_(clampUISize(top)), right_(clampUISize(right)),
          bottom_(clampUISize(bottom)) {}
    TUISize Left() const { return left_; }
    TUISize Top() const { return top_; }
    TUISize Right() const { return right_; }
    TUISize Bottom() const { return bottom_; }
    void SetLeft(TUISize v) { setSize(left_, v); }
    void SetTop(TUISize v) { setSize(top_, v); }
    void SetRight(TUISize v) { setSize(right_, v); }
    void SetBottom(TUISize v) { setSize(bottom_, v); }
    // One report for the four.
    void SetAll(TUISize left, TUISize top, TUISize right, TUISize bottom);
    int Horizontal() const { return left_ + right_; }
    int Vertical() const { return top_ + bottom_; }
    // Along a list's stacking axis: top and bottom for a column.
    int Along(TMenuItemAlign a) const { return isColumn(a) ? Vertical() : Horizontal(); }

protected:
    void AssignFrom(const TOptionSet &source) override;

private:
    TUISize left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

} // namespace paramset::menucommon
