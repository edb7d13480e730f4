// frm_dbconfig.h: Tfrm_DBConfig, the database settings dialog: the
// connections the host knows for the main application and each enabled
// sub-application, their details, and retyped values kept until it closes.
#pragma once

#include "frm_customdlgnew.h"

#include "host/hostlib.h"

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace paramset::dialogs {

class TFlatEdit;

struct TDBModify {
    std::string appCode;
    std::string connectionName;
    std::string key;
    std::string value;
};
using TArrayDBModify = std::vector<TDBModify>;

class Tfrm_DBConfig : public Tfrm_CustomDlgNew {
    Q_OBJECT
public:
    explicit Tfrm_DBConfig(QWidget *owner = nullptr);
    ~Tfrm_DBConfig() override;

    void FormCreate() override;
    void tvClick();
    void edtdbnameExit(TFlatEdit *edit);

    const TArrayDBModify &pendingEdits() const { return modified_; }

    QTreeWidget *tv;
    TFlatEdit *edtname;
    TFlatEdit *edttype;
    QCheckBox *cbxuse;
    QLabel *lbldbname;
    TFlatEdit *edtdbname;
    QLabel *lblip;
    TFlatEdit *edtip;
    QLabel *lbluser;
    TFlatEdit *edtuser;
    QLabel *lblpass;
    TFlatEdit *edtpass;
    QPushButton *BtnSave;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTree();
    void showConnection(host::ValueObjectHandle *connection);
    const TDBModify *pendingFor(const std::string &key) const;

    QList<QWidget *> details_;
    TArrayDBModify modified_;
    host::SubAppInfo *app_ = nullptr;
    host::ValueObjectHandle *connection_ = nullptr;
};

// The dialog the database export opened last, while it lives.
Tfrm_DBConfig *currentDBConfig();

} // namespace paramset::dialogs
