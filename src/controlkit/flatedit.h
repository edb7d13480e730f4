// flatedit.h: TFlatEdit, the flat edit field of the windows. Its enter
// handler runs when it gains the focus; the frames give it their
// input-method handler unless it has one of its own.
#pragma once

#include <QLineEdit>

#include <functional>

namespace paramset::controlkit {

class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

    std::function<void()> OnEnter;
    std::function<void()> OnExit;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// Lets `edit` hold ASCII digits only, at most `maxDigits` of them: anything
// else typed or pasted is dropped.
void AcceptDigitsOnly(QLineEdit *edit, int maxDigits);

} // namespace paramset::controlkit
