// kavopanel.h: TKavoPanel, a panel that can draw a background picture,
// stretched over the panel or at its natural size from the top left.
#pragma once

#include <QFrame>
#include <QImage>

namespace paramset::controlkit {

class TKavoPanel : public QFrame {
    Q_OBJECT
public:
    explicit TKavoPanel(QWidget *parent = nullptr);

    // False (the picture stays) when the file is not a picture.
    bool loadBackground(const QString &file);
    void setBackground(const QImage &picture);
    const QImage &background() const { return background_; }
    void setStretch(bool stretch);
    bool stretch() const { return stretch_; }
    // The panel fills itself with its palette's window colour, as
    // autoFillBackground would, at less cost for a tall panel.
    void setFillsBackground(bool fills);
    bool fillsBackground() const { return fills_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateOpaque();

    QImage background_;
    bool stretch_ = false;
    bool fills_ = false;
};

// A background for a stretched panel: an 8-pixel-wide strip shading from
// `top` to `bottom` over `height`, opaque and in the format the panel keeps,
// so that no window converts it again.
QImage verticalShade(int height, const QColor &top, const QColor &bottom);

} // namespace paramset::controlkit
