// imepolicy.h: the input-method policy the frames apply to their flat edits.
#pragma once

#include <QString>

class QWidget;

namespace paramset::frames {

enum class TImeMode { Disable, Close, Open, DontCare, Chinese, Other };

// A window's own input-method mode and name.
struct TImeState {
    TImeMode mode = TImeMode::DontCare;
    QString name;
};

// Clears the window's input-method name and gives every flat edit of the
// window without an enter handler the one that applies the policy.
void HookEditIme(QWidget *window, TImeState &state);
// What the handler does when such an edit gains the focus.
void EditImeEnter(TImeState &state);

} // namespace paramset::frames
