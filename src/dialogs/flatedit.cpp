/*
 * Runs the OnEnter and OnExit hooks, when set, after QLineEdit has handled the focus change.
 */
#include "flatedit.h"

namespace paramset::dialogs {

void TFlatEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        OnEnter();
}

void TFlatEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    if (OnExit)
        OnExit();
}

} // namespace paramset::dialogs
