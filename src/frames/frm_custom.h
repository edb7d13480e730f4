// frm_custom.h: the page frame, Tfrm_Custom, and its extension with the
// tool-page strip, Tfrm_CustomEx: pages that live inside a host window.
// Create them with createFrame (mainthread.h); a page frees itself when it
// is closed.
#pragma once

#include "imepolicy.h"

#include <QWidget>

#include <string>

class QFrame;
class QKeyEvent;
class QToolBar;
class QToolButton;

namespace paramset::frames {

class Tfrm_Custom : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Custom(QWidget *owner = nullptr);
    ~Tfrm_Custom() override;

    virtual void FormCreate();
    virtual void ApplySkinScheme();
    virtual void PageHostHook() {}

    const std::string &FuncCode() const { return funcCode_; }
    void *HostPageObject() const { return hostPageObject_; }
    TImeState &ime() { return ime_; }

    QFrame *Shape1;
    QToolBar *ModuleToolbar;

protected:
    bool event(QEvent *event) override;
    // A command button on the toolbar.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Keys the page previews; pages add their own after calling this one.
    virtual void FormKeyDown(QKeyEvent *event);
    QToolButton *addToolButton(const char *name, const char *caption);
    // Puts the page's body below the toolbar, in a scroll area: a page
    // narrower or lower than its fields scrolls them instead of cutting
    // them off (scrollpanel.h).
    void addPageBody(QWidget *body);
    // Until creation has ended, the frame has the skin its constructors gave
    // it moments before: what they set need not be set again.
    bool skinFromConstruction() const { return skinFromConstruction_; }
    // A toolbar holds its buttons through actions: hiding goes through them.
    void setToolButtonVisible(QToolButton *button, bool visible);

private:
    void applyFrameSkin();
    void applyToolbarSkin();

    std::string funcCode_;
    void *hostPageObject_ = nullptr;
    bool skinFromConstruction_ = true;
    TImeState ime_;
};

class Tfrm_CustomEx : public Tfrm_Custom {
    Q_OBJECT
public:
    explicit Tfrm_CustomEx(QWidget *owner = nullptr);

    void FormCreate() override;
    void ApplySkinScheme() override;

    uint8_t PageSizeState() const { return pageSizeState_; }
    void SetPageSizeState(uint8_t state);

    void spToolPageMaxClick();
    void spToolPageFormClick();
    void spToolPageCloseClick();

    QWidget *pnlToolResize;
    QToolButton *spToolPageForm;
    QToolButton *spToolPageMax;
    QToolButton *spToolPageClose;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void FormResize();

private:
    void applyStripSkin();

    uint8_t pageSizeState_ = 1;
};

} // namespace paramset::frames
