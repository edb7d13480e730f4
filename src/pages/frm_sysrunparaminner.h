// frm_sysrunparaminner.h: Tfrm_SysRunParamInner, the run parameters page:
// start-up feedback, the default input method, the instant-messaging client,
// the skin scheme (previewed live) and two history limits, all user settings
// of section "RunParameter".
#pragma once

#include "frames/frm_custom.h"

#include "settings/runparammodel.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace paramset::controlkit {
class TFlatEdit;
}

namespace paramset::pages {

class Tfrm_SysRunParamInner : public frames::Tfrm_CustomEx {
    Q_OBJECT
public:
    explicit Tfrm_SysRunParamInner(QWidget *owner = nullptr);

    void FormCreate() override;
    void ApplySkinScheme() override;

    void rbnQCClick(QRadioButton *button);
    void tbtSaveClick();
    void tbtnCloseClick();

    bool cancelled() const { return cancelled_; }
    const settings::RunParamModel &model() const { return model_; }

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
    controlkit::TFlatEdit *edtMaxMonths;
    controlkit::TFlatEdit *edtMaxItems;
    QToolButton *tbtSave;
    QToolButton *tbtnClose;

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    void load();
    void showModel();
    void takeControls();
    void clampEdit(controlkit::TFlatEdit *edit, settings::RunParamLimit &limit);
    void restyleFrames();
    // Shows a failed write; true when there was none.
    bool written(const settings::SaveResult &result);

    settings::RunParamModel model_;
    bool cancelled_ = false;
};

} // namespace paramset::pages
