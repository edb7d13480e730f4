// velmoramenupanel.h: the widget that shows one collection: its layout
// (columns, scroll offset, scroll bar), its painting into an off-screen
// image, and the mouse and the wheel over it. TVelmoraPopupPanel is the
// top-level kind that popups use, with automatic sizing.
#pragma once

#include "paramcenter/listmenu/velmoramenus.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace paramset::listmenu {

class TVelmoraMenuPanel : public QWidget {
    Q_OBJECT
public:
    explicit TVelmoraMenuPanel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TVelmoraMenuPanel() override;

    TVelmoraMenus *Menus() const { return menus_; }
    // Shows `menus` here (the collection's panel becomes this one).
    void SetMenus(TVelmoraMenus *menus);
    TScrollBarOptions *ScrollBarOptions() const { return scrollBar_; }
    void SetScrollBarOptions(TScrollBarOptions *options);

    // The window whose client area a popup must fit (set when shown).
    QWidget *Host() const { return host_; }
    void SetHost(QWidget *host) { host_ = host; }

    // Places the items and the scroll bar for the current size.
    void LayoutPanel();
    // Paints everything into the off-screen image and shows it.
    void PaintPanel();
    // Repaints one item over the background saved at the last full paint.
    void RepaintItem(TVelmoraMenuItem *item);
    const QImage &Image() const { return image_; }

    // What the last layout found.
    QRect ItemArea() const { return itemArea_; }
    int Columns() const { return columns_; }
    int ContentExtent() const { return content_; }
    int ScrollOffset() const { return offset_; }
    bool ScrollBarShown() const { return barShown_; }
    QRect ScrollBarRect() const { return barRect_; }
    QRect FirstButtonRect() const { return firstRect_; }
    QRect LastButtonRect() const { return lastRect_; }
    QRect TrackRect() const { return trackRect_; }
    QRect SliderRect() const { return sliderRect_; }
    bool CanGoBack() const { return offset_ < 0; }
    bool CanGoForward() const { return offset_ > areaExtent() - content_; }

    // Scrolls the items by `delta` pixels (positive: back toward the start).
    void ScrollBy(int delta);
    // The visible item whose rectangle holds `p`, edges included.
    TVelmoraMenuItem *ItemAt(const QPoint &p) const;
    TVelmoraMenuItem *HotItem() const { return hot_; }

    // The frame inside the container border, and the item area inside the
    // container padding, for a client size.
    virtual QRect FrameRect() const;
    virtual QRect ItemAreaRect() const;

signals:
    void hidden();

protected:
    virtual void FillPadding(QPainter &painter);
    virtual void PaintScrollBar(QPainter &painter);
    virtual void PaintItems(QPainter &painter);
    // Padding bands, scroll bar and border again over the items.
    virtual void PaintOverlay(QPainter &painter);
    virtual void CopyToScreen();
    virtual void MouseEntering() {}
    virtual void MouseLeaving();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // Arrows move the hot item over the enabled items (in columns, Left and
    // Right move a column), Home and End go to the ends, Enter and Space
    // click it.
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class TVelmoraMenuItem;
    friend class TVelmoraMenus;
    const TMenuOptions *options() const;
    bool vertical() const;
    int areaExtent() const;
    void layoutScrollBar(int extent);
    void layoutItems();
    void layoutItemInside(TVelmoraMenuItem *item);
    void paintItem(QPainter &painter, TVelmoraMenuItem *item);
    void setHot(TVelmoraMenuItem *item);
    // Scrolls the list so that `item` shows whole.
    void scrollToItem(const TVelmoraMenuItem *item);
    void setOffset(int offset);
    void setSliderStart(int start);
    void repeatScroll();

    TVelmoraMenus *menus_ = nullptr;
    TScrollBarOptions *scrollBar_ = nullptr;
    QPointer<QWidget> host_;
    QImage image_, background_;
    bool backgroundSaved_ = false;

    QRect itemArea_;
    int columns_ = 1, content_ = 0, offset_ = 0;
    bool barShown_ = false;
    QRect barRect_, firstRect_, lastRect_, trackRect_, sliderRect_;
    double ratio_ = 1.0;

    TVelmoraMenuItem *hot_ = nullptr;
    bool barHovered_ = false, sliderHovered_ = false;
    int buttonHovered_ = 0; // 1 first, 2 last
    int buttonDown_ = 0;    // the button being held
    bool dragging_ = false;
    QPoint dragPoint_;
    int dragStart_ = 0;
    QTimer repeat_;
};

class TVelmoraPopupPanel : public TVelmoraMenuPanel {
    Q_OBJECT
public:
    explicit TVelmoraPopupPanel(QWidget *parent = nullptr);

    bool AutoWidth() const { return autoWidth_; }
    bool AutoHeight() const { return autoHeight_; }
    void SetAutoWidth(bool v) { autoWidth_ = v; }
    void SetAutoHeight(bool v) { autoHeight_ = v; }
    int MinWidth() const { return minWidth_; }
    int MinHeight() const { return minHeight_; }
    void SetMinWidth(int v) { minWidth_ = std::max(0, v); }
    void SetMinHeight(int v) { minHeight_ = std::max(0, v); }
    // Takes the size the items need (only with AutoWidth or AutoHeight).
    virtual void AutoSizePanel();

private:
    bool autoWidth_ = true, autoHeight_ = true;
    int minWidth_ = 0, minHeight_ = 0;
};

// The size an item needs by itself, from the largest of its four styles.
QSize naturalItemSize(const TVelmoraMenuItem &item, const TMenuOptions &options);

} // namespace paramset::listmenu
