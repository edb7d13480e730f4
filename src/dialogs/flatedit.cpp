#include "flatedit.h"

namespace paramset::dialogs {

void TFlatEdit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        OnEnter();
}

} // namespace paramset::dialogs
