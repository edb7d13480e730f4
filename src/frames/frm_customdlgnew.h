// frm_customdlgnew.h: the dialog frame, Tfrm_CustomDlgNew: a borderless
// dialog with its own title bar, a white client area, a bottom button bar
// and a drop shadow. Create it with createFrame (mainthread.h); closing
// hides it, whoever created it frees it.
#pragma once

#include "imepolicy.h"

#include <QDialog>

class QLabel;

namespace paramset::controlkit {
class TFormShadow;
class TKavoPanel;
class TPNGImageButtonEx;
} // namespace paramset::controlkit

namespace paramset::frames {

class Tfrm_CustomDlgNew : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_CustomDlgNew(QWidget *owner = nullptr);
    ~Tfrm_CustomDlgNew() override;

    virtual void FormCreate();
    virtual void ApplySkinScheme();

    // The modal run, on the main thread whoever asks.
    int exec() override;

    void sbtn_CloseClick();
    void sbtn_MaxClick();
    void pnl_TitileMouseDown();

    bool MaxAllowed() const { return maxAllowed_; }
    bool isMaximisedState() const { return maximised_; }
    TImeState &ime() { return ime_; }
    controlkit::TFormShadow *shadow() const { return shadow_; }

    controlkit::TKavoPanel *pnlBody;
    controlkit::TKavoPanel *pnl_Titile;
    controlkit::TPNGImageButtonEx *btn_SysTitile;
    QLabel *lblSysTitle;
    controlkit::TKavoPanel *kavoPnlTopRight;
    controlkit::TPNGImageButtonEx *sbtn_restore;
    controlkit::TPNGImageButtonEx *sbtn_Max;
    controlkit::TPNGImageButtonEx *sbtn_Close;
    QWidget *pnl_client;
    QWidget *pnl_bottom;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Sets the title and the client size the dialog asks for.
    void setDialogTitle(const char *title);

private:
    void applyPanelSkin();
    void focusFirstField();

    controlkit::TFormShadow *shadow_ = nullptr;
    bool maxAllowed_ = false;
    bool maximised_ = false;
    bool placed_ = false;
    bool focusPlaced_ = false;
    QRect normalGeometry_;
    TImeState ime_;
};

} // namespace paramset::frames
