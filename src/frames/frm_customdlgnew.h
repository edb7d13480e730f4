// frm_customdlgnew.h: the dialog frame, Tfrm_CustomDlgNew: a borderless
// dialog with its own title bar, a white client area, a bottom button bar
// and a drop shadow. Create it with createFrame (mainthread.h); closing
// hides it, whoever created it frees it.
#pragma once

#include "imepolicy.h"

#include <QDialog>

class QLabel;

namespace paramset::dialogs {

class TFormShadow;
class TKavoPanel;
class TPNGImageButtonEx;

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
    TFormShadow *shadow() const { return shadow_; }

    TKavoPanel *pnlBody;
    TKavoPanel *pnl_Titile;
    TPNGImageButtonEx *btn_SysTitile;
    QLabel *lblSysTitle;
    TKavoPanel *kavoPnlTopRight;
    TPNGImageButtonEx *sbtn_restore;
    TPNGImageButtonEx *sbtn_Max;
    TPNGImageButtonEx *sbtn_Close;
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

    TFormShadow *shadow_ = nullptr;
    bool maxAllowed_ = false;
    bool maximised_ = false;
    bool placed_ = false;
    bool focusPlaced_ = false;
    QRect normalGeometry_;
    TImeState ime_;
};

} // namespace paramset::dialogs
