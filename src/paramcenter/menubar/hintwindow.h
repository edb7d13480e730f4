// hintwindow.h: the small frameless window of an item's delayed hint and of
// the tip that shows the full title of a clipped item.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace paramset::menubar {

class TVelmoraHintWindow : public QWidget {
public:
    TVelmoraHintWindow();
    void SetLook(const QFont &font, const QColor &text, const QColor &background);
    // Shows Text at Rect (screen coordinates) at once.
    void ActivateHint(const QRect &rect, const QString &text);
    // Takes the window off the screen.
    void ReleaseHandle();
    QString Caption() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    QColor textColour_ = Qt::black;
    QColor background_ = Qt::white;
};

} // namespace paramset::menubar
