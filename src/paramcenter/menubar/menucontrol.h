// menucontrol.h: the menu bar control: a widget that shows one root item
// collection, sizes itself to it and hands the mouse to it.
#pragma once

#include "paramcenter/menubar/vmmenus.h"

#include <QWidget>

namespace paramset::menubar {

class TMenuControl : public QWidget {
    Q_OBJECT
public:
    explicit TMenuControl(QWidget *parent = nullptr);
    ~TMenuControl() override;

    TVmMenus &Menus() { return *menus_; }
    const TVmMenus &Menus() const { return *menus_; }
    // Decides which way auto sizing may act; placing the control in its
    // parent is the parent's layout's business.
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    // Moves and sizes the control through its size check.
    void SetBounds(int left, int top, int width, int height);
    // The size check: lays the items out for W x H and gives the size the
    // control takes (auto sizing, the container's constraints).
    bool CanResize(int &width, int &height);
    // Lays out again and schedules a paint.
    void Repaint();
    virtual void MenusChanged(TVmMenus *sender, bool needLayout);

    // Kept for forms that set them; never raised: presses, moves and
    // releases on the control go to its items only.
    std::function<void(QMouseEvent *)> OnMouseDown, OnMouseMove, OnMouseUp;

    QSize sizeHint() const override;

    // The item the keyboard works on (-1: none). Arrows move it over the
    // visible enabled items, Enter or Space click it; it is framed while the
    // control has the focus. Taking the focus starts it at the selected item.
    int CurrentIndex() const { return current_; }
    void SetCurrentIndex(int index);
    TVmMenuItem *CurrentItem() const;

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ApplyConstraints();
    // The next visible enabled item from `from` in steps of `step`; -1 if none.
    int Reachable(int from, int step) const;

    TTitlePictureUse titlePictures_;
    std::unique_ptr<TVmMenus> menus_;
    TAlign align_ = alNone;
    bool resizedDuringChange_ = false;
    bool layoutBySizeCheck_ = false;
    bool settingBounds_ = false;
    bool pressed_ = false;
    int current_ = -1;
};

class TMenuBar : public TMenuControl {
    Q_OBJECT
public:
    explicit TMenuBar(QWidget *parent = nullptr);
};

} // namespace paramset::menubar
