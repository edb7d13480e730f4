// popuppanel.h: the panel that shows an item's sub-list next to the item. It
// opens inside the item's form and stays while the mouse is over the item or
// the panel; a press or a move anywhere else closes it, and that event is then
// handled where it landed.
#pragma once

#include "paramcenter/menubar/menutypes.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QEventLoop;

namespace paramset::menubar {

class TVmMenuItem;
class TVmMenus;

class TPopupPanel : public QWidget {
public:
    TPopupPanel();
    ~TPopupPanel() override;

    // Shows item's sub-list and returns when the panel has closed.
    void Open(TVmMenuItem *item);
    // Detaches the collection and takes the panel off the form.
    void ClosePanel();
    // Sizes the panel for its collection and places it by the owner item.
    void SizeAndPlace();

    TVmMenuItem *OwnerItem() const { return ownerItem_; }
    TVmMenus *Shown() const { return shown_; }
    QWidget *Host() const { return host_; }
    QWidget *Form() const { return form_; }

    // Where a W x H panel goes for an item's content rectangle R (host
    // coordinates, before it is moved into the form).
    static QPoint PopupOrigin(TPopupPosion where, const TRect &r, int w, int h);
    // The origin moved to keep a W x H panel inside a form of the given size.
    static QPoint KeepInside(QPoint origin, int w, int h, const QSize &form);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool KeepsOpenFor(const QPointF &globalPosition) const;
    // The panels whose loops run, innermost last.
    static std::vector<TPopupPanel *> &openPanels();
    void EndLoop();

    TVmMenuItem *ownerItem_ = nullptr;
    QPointer<QWidget> host_;
    QPointer<QWidget> form_;
    TVmMenus *shown_ = nullptr;
    QEventLoop *loop_ = nullptr;
    bool pressed_ = false;
};

} // namespace paramset::menubar
