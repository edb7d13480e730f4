// frm_sysrunparaminner.h: Tfrm_SysRunParamInner, the run parameters page:
// start-up feedback, the default input method, the instant-messaging client,
// the skin scheme (previewed live) and two history limits, all user settings
// of section "RunParameter".
#pragma once

#include "frm_custom.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace paramset::dialogs {

class TFlatEdit;

class Tfrm_SysRunParamInner : public Tfrm_CustomEx {
    Q_OBJECT
public:
    explicit Tfrm_SysRunParamInner(QWidget *owner = nullptr);

    void FormCreate() override;
    void ApplySkinScheme() override;

    void rbnQCClick(QRadioButton *button);
    void tbtSaveClick();
    void tbtnCloseClick();

    bool cancelled() const { return cancelled_; }
    const QString &chosenScheme() const { return scheme_; }

    QWidget *pnlMain;
    QGroupBox *grpSystem;
    QCheckBox *chkGetFK;
    QCheckBox *chkShowHelpWindow;
    QComboBox *cbxIME;
    QCheckBox *chkStartupVelmoraIM;
    QGroupBox *grpScheme;
    QRadioButton *rbnQC;
    QRadioButton *rbnYG;
    QRadioButton *rbnCT;
    QRadioButton *rbnXC;
    QLabel *imgSheme;
    QGroupBox *grpNotice;
    TFlatEdit *edtMaxMonths;
    TFlatEdit *edtMaxItems;
    QToolButton *tbtSave;
    QToolButton *tbtnClose;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void load();
    void clampEdit(TFlatEdit *edit, int fallback, int lo, int hi);
    void restyleFrames();

    QString scheme_;       // chosen now
    QString loadedScheme_; // read at load time
    bool cancelled_ = false;
};

} // namespace paramset::dialogs
