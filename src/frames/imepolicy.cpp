/*
 * Decides, when a flat edit gains focus, whether it accepts input-method composition. HookEditIme
 * plants a handler that runs EditImeEnter on the window's shared TImeState and then sets the
 * edit's attribute from the resulting mode. The handlers hold that state by reference, so it must
 * outlive them.
 */
#include "imepolicy.h"

#include "controlkit/flatedit.h"

#include "host/hostlib.h"

#include <QWidget>

namespace paramset::frames {

namespace {
const char *const kNoChoice = "-请选择-";
}

void EditImeEnter(TImeState &state) {
    switch (state.mode) {
    case TImeMode::Open:
    case TImeMode::Chinese: {
        const std::string chosen = host::GetUserConfigParam("RunParameter", "SysIME", kNoChoice);
        // The placeholder is also the default passed above, so an unset value lands here too. Once
        // the mode is DontCare, later enters no longer read the setting.
        if (chosen.empty() || chosen == kNoChoice) {
            state.mode = TImeMode::DontCare;
        } else {
            state.mode = TImeMode::Open;
            state.name = QString::fromStdString(chosen);
        }
        break;
    }
    case TImeMode::DontCare: break;
    // Disable, Close and Other all end as Close.
    default:
        state.mode = TImeMode::Close;
        state.name = QString::fromUtf8("英语");
        break;
    }
}

void HookEditIme(QWidget *window, TImeState &state) {
    state.name.clear();
    for (controlkit::TFlatEdit *edit : window->findChildren<controlkit::TFlatEdit *>()) {
        if (edit->OnEnter)
            continue;
        edit->OnEnter = [edit, &state] {
            EditImeEnter(state);
            // A closed method means plain keys: no composition in this edit.
            edit->setAttribute(Qt::WA_InputMethodEnabled, state.mode != TImeMode::Close);
        };
    }
}

} // namespace paramset::frames
