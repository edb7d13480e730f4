// frm_dbconfig.h: Tfrm_DBConfig, the database settings dialog: the
// connections the host knows for the main application and each enabled
// sub-application, their details, and retyped values kept until it closes.
#pragma once

#include "frames/frm_customdlgnew.h"

#include "settings/dbconfigmodel.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace paramset::controlkit {
class TFlatEdit;
}

namespace paramset::pages {

using settings::TArrayDBModify;
using settings::TDBModify;

class Tfrm_DBConfig : public frames::Tfrm_CustomDlgNew {
    Q_OBJECT
public:
    explicit Tfrm_DBConfig(QWidget *owner = nullptr);
    ~Tfrm_DBConfig() override;

    void FormCreate() override;
    void tvClick();
    void edtdbnameExit(controlkit::TFlatEdit *edit);

    const settings::DBConfigModel &model() const { return model_; }
    const TArrayDBModify &pendingEdits() const { return model_.pendingEdits(); }

    QTreeWidget *tv;
    controlkit::TFlatEdit *edtname;
    controlkit::TFlatEdit *edttype;
    QCheckBox *cbxuse;
    QLabel *lbldbname;
    controlkit::TFlatEdit *edtdbname;
    QLabel *lblip;
    controlkit::TFlatEdit *edtip;
    QLabel *lbluser;
    controlkit::TFlatEdit *edtuser;
    QLabel *lblpass;
    controlkit::TFlatEdit *edtpass;
    QPushButton *BtnSave;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTree();
    void showConnection(host::ValueObjectHandle *connection);
    std::string appCode() const;

    QList<QWidget *> details_;
    // The edits in the model's field order, and the key each one edits now.
    std::array<controlkit::TFlatEdit *, settings::kDBFieldCount> fields_{};
    std::array<std::string, settings::kDBFieldCount> keys_;
    settings::DBConfigModel model_;
    host::SubAppInfo *app_ = nullptr;
    host::ValueObjectHandle *connection_ = nullptr;
};

} // namespace paramset::pages
