// frm_certconfiginner.h: Tfrm_CertConfigInner, the certificate page. The
// type is fixed to the tax bureau's algorithm; saving records it as
// "PKIType" = "4". The detail area has its layout and rules, but no state of
// the page shows it and nothing in it is stored.
#pragma once

#include "frames/frm_custom.h"

#include "settings/certconfigmodel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace paramset::controlkit {
class TFlatEdit;
}

namespace paramset::pages {

class Tfrm_CertConfigInner : public frames::Tfrm_CustomEx {
    Q_OBJECT
public:
    explicit Tfrm_CertConfigInner(QWidget *owner = nullptr);
    ~Tfrm_CertConfigInner() override;

    // What the export does before handing the page to the host.
    void Prepare();
    void cbxCertTypeChange();
    void cbxCertFromChange();
    void tbtnSaveClick();

    const settings::CertConfigModel &model() const { return model_; }

    QLabel *lblCertType;
    QComboBox *cbxCertType;
    QLabel *lblCertFrom;
    QComboBox *cbxCertFrom;
    QTabWidget *pcCertInfo;
    QWidget *tsSignCert;
    QWidget *tsEncryptCert;
    QToolButton *tbtnSave;
    QToolButton *tbtnClose;

    // Per tab: certificate file, key file, key password, and their labels
    // and browse buttons.
    struct CertFields {
        QLabel *lblCertFile, *lblKeyFile, *lblPassword;
        controlkit::TFlatEdit *edtCertFile, *edtKeyFile, *edtPassword;
        QPushButton *btnCertFile, *btnKeyFile;
    };
    CertFields sign{}, encrypt{};

private:
    CertFields buildTab(QWidget *tab, settings::CertFiles &files, const char *suffix);
    void browse(controlkit::TFlatEdit *edit, std::string &file, const char *filter);
    void showModel();

    settings::CertConfigModel model_;
};

} // namespace paramset::pages
