#include "flatedit.h"

#include <QValidator>

namespace paramset::controlkit {

namespace {

// A regular expression would do, at the cost of compiling it for every
// field of every window opened.
class DigitsValidator final : public QValidator {
public:
    DigitsValidator(int maxDigits, QObject *parent) : QValidator(parent), max_(maxDigits) {}

    State validate(QString &input, int &) const override {
        if (input.size() > max_)
            return Invalid;
        for (QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        return Acceptable;
    }

private:
    int max_;
};

} // namespace

void AcceptDigitsOnly(QLineEdit *edit, int maxDigits) {
    edit->setMaxLength(maxDigits);
    edit->setValidator(new DigitsValidator(maxDigits, edit));
}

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

} // namespace paramset::controlkit
