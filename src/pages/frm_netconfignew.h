// frm_netconfignew.h: Tfrm_NetConfignew, the compact network settings
// dialog: the update server and the proxy on two tabs, and in a cooperative
// installation a third tab that makes this machine the client of a host
// machine. Checks, loading and saving are the network settings model's; the
// dialog binds its controls to it.
#pragma once

#include "frames/frm_customdlgnew.h"

#include "settings/netconfigmodel.h"

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace paramset::controlkit {
class TFlatEdit;
}

namespace paramset::pages {

class ProxyControls;

class Tfrm_NetConfignew : public frames::Tfrm_CustomDlgNew {
    Q_OBJECT
public:
    // The states of the cooperative tab's message area.
    enum CoopState { CoopSuccess = 0, CoopFailure = 1, CoopWaiting = 2 };

    explicit Tfrm_NetConfignew(QWidget *owner = nullptr);
    ~Tfrm_NetConfignew() override;

    void FormCreate() override;
    void ApplySkinScheme() override;

    void BtnSaveClick();
    void BtnTestUpdateClick();
    void BtnTestProxyClick();
    void UpdateServerChange();
    void chkUseProxyClick();
    void cbxProxySvrTypeChange();
    void chkProxyUserValidateClick();
    void btnXZCreateClick();

    void ShowCoopMessage(const QString &text, int state);

    // A cooperative client was created in this dialog: the next successful
    // save restarts the host application.
    bool CoopCreated() const { return coopCreated_; }

    // The update server and the proxy: loaded at creation, checked and
    // written by the save.
    const settings::NetConfigModel &model() const { return model_; }

    QPushButton *BtnSave;
    // Beside a failed test's message: what lay beneath it, and when.
    QLabel *lblTestResult;
    QTabWidget *pc;
    QWidget *tsNetSet;
    QLabel *lbl1;
    QComboBox *UpdateServer;
    QLabel *lbl2;
    controlkit::TFlatEdit *UpdatePort;
    QPushButton *BtnTestUpdate;
    QWidget *tsProxySet;
    QWidget *n1;
    QCheckBox *chkUseProxy;
    QGroupBox *grp1;
    QLabel *lbl6;
    QComboBox *cbx_proxyusetype;
    QLabel *lbl3;
    QComboBox *cbxProxySvrType;
    QLabel *lbl4;
    controlkit::TFlatEdit *edtProxySvrAddress;
    QLabel *lbl5;
    controlkit::TFlatEdit *edtProxySvrPort;
    QPushButton *BtnTestProxy;
    QCheckBox *chkProxyUserValidate;
    QGroupBox *grp2;
    QLabel *lbl7;
    controlkit::TFlatEdit *edtProxyUserName;
    QLabel *lbl8;
    controlkit::TFlatEdit *edtProxyUserPwd;
    QWidget *tsXZ;
    QWidget *pnlXZClient;
    controlkit::TFlatEdit *edtHostIP;
    QLabel *QuilletLabel11;
    QLabel *lblKHJHostUser;
    QPushButton *btnXZCreate;
    QWidget *pnlKHJMsgArea;
    QLabel *imgKHJMsg;
    QLabel *lblKHJMsg;

private:
    QWidget *buildServerTab();
    QWidget *buildProxyTab();
    QWidget *buildCoopTab();
    void createCoopClient(const std::string &address);

    // The operations shared with the full page, over the settings model.
    void LoadUpdateServers();
    void LoadProxy();
    void TestServer(const std::string &address, int32_t port, const std::string &mode);
    // The controls' values into the model.
    void collectValues();
    // Shows the tab of the failing field, focuses it and shows the message.
    void showCheckFailure(const settings::CheckResult<settings::NetField> &check);
    bool checkPasses(const settings::CheckResult<settings::NetField> &check);

    settings::NetConfigModel model_;
    ProxyControls *proxy_ = nullptr;
    bool coopCreated_ = false;
};

} // namespace paramset::pages
