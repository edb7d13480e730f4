// formshadow.h: TFormShadow, the soft shadow around a borderless dialog: a
// translucent window behind it that follows its position and size.
#pragma once

#include <QPointer>
#include <QWidget>

namespace paramset::dialogs {

class TFormShadow : public QWidget {
    Q_OBJECT
public:
    explicit TFormShadow(QWidget *owner);

    void attach(QWidget *dialog);
    // Shows the shadow behind the dialog, where it is now.
    void activate();

    static constexpr int kSpread = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> dialog_;
};

} // namespace paramset::dialogs
