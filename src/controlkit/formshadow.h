// formshadow.h: TFormShadow, the soft shadow around a borderless dialog: a
// translucent window behind it that follows its position and size. It shows
// only where the desktop composes windows (elsewhere its clear pixels would
// be a black frame) and only round a dialog that is a window of its own,
// never one docked into a host's container.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace paramset::controlkit {

class TFormShadow : public QWidget {
    Q_OBJECT
public:
    explicit TFormShadow(QWidget *owner);

    void attach(QWidget *dialog);
    // Shows the shadow behind the dialog, where it is now, when it should
    // show at all.
    void activate();
    bool wanted() const;

    static constexpr int kSpread = 8;

    // The rings as last drawn: drawn again only when the size changes.
    const QImage &picture() const { return picture_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    void drawPicture();

    QPointer<QWidget> dialog_;
    QImage picture_;
};

} // namespace paramset::controlkit
