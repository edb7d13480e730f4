// pngimagebutton.h: TPNGImageButtonEx, a button drawn from a normal and a
// hover picture, stretched over the button when asked.
#pragma once

#include <QAbstractButton>
#include <QImage>

namespace paramset::controlkit {

class TPNGImageButtonEx : public QAbstractButton {
    Q_OBJECT
public:
    explicit TPNGImageButtonEx(QWidget *parent = nullptr);

    bool loadImage(const QString &file); // false: the picture stays
    void setImage(const QImage &normal);
    void setHoverImage(const QImage &hover);
    const QImage &image() const { return normal_; }
    void setStretch(bool stretch) { stretch_ = stretch; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QImage normal_;
    QImage hover_;
    bool stretch_ = false;
    bool hovered_ = false;
};

} // namespace paramset::controlkit
