// frm_netconfiginner.h: Tfrm_NetConfigInner, the full network settings page:
// a tree of three kinds of server (the update server, the proxy, and the
// business servers of each enabled sub-application) beside the parameters
// of the selected kind. The rules live in the models of src/settings; the
// page binds its controls to them, moves the focus and shows their messages.
#pragma once

#include "frames/frm_custom.h"

#include "settings/businessservers.h"
#include "settings/netconfigmodel.h"

#include <QStringList>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace paramset::controlkit {
class TFlatEdit;
}

namespace paramset::pages {

class ProxyControls;

class Tfrm_NetConfigInner : public frames::Tfrm_CustomEx {
    Q_OBJECT
public:
    static constexpr int kRows = 4;

    explicit Tfrm_NetConfigInner(QWidget *owner = nullptr);
    ~Tfrm_NetConfigInner() override;

    void FormCreate() override;
    void ApplySkinScheme() override;

    // Handlers, named as the page's events.
    void tvClick();
    void UpdateServerChange(int index);
    void UpdatePortExit(controlkit::TFlatEdit *edit);
    void BtnTestUpdateClick();
    void BtnTestProxyClick();
    void chkUseProxyClick();
    void cbxProxySvrTypeChange();
    void chkProxyUserValidateClick();
    void btnTestCon1Click(int row);
    void edtaddr1Exit(controlkit::TFlatEdit *field);
    void cmbaddr1Change(int row);
    void tbtnSaveClick();
    void tbtnCloseClick();

    // Page operations.
    void LoadBusinessServers(QTreeWidgetItem *node);
    void ShowServerRows(int count);
    void SelectTreeNode(const QString &text);
    QString PageSnapshot() const;
    bool PageChanged(const QString &snapshot) const { return PageSnapshot() != snapshot; }

    const std::string &CurMode() const { return curMode_; }
    bool SaveOk() const { return saveOk_; }
    const QString &SavedSnapshot() const { return savedSnapshot_; }
    const settings::NetConfigModel &model() const { return model_; }
    const settings::BusinessServerModel &business() const { return business_; }
    // How long a connection test waits; tests shorten it.
    int testTimeoutMs = 10000;
    bool testRunning() const { return testing_; }

    QToolButton *tbtnSave;
    QToolButton *tbtnClose;
    QWidget *pnlMain;
    QFrame *Shape2;
    QLabel *Label1;
    QTreeWidget *tv;
    QFrame *Shape3;
    QLabel *lblParams;
    // Beside a failed test's message: what lay beneath it, and when.
    QLabel *lblTestResult;
    QStackedWidget *nbParams;
    // Page 0, "proxyserver".
    QWidget *n1;
    QCheckBox *chkUseProxy;
    QLabel *Label2;
    QComboBox *cbx_proxyusetype;
    QLabel *Label6;
    QComboBox *cbxProxySvrType;
    QLabel *Label7;
    controlkit::TFlatEdit *edtProxySvrAddress;
    QLabel *Label8;
    controlkit::TFlatEdit *edtProxySvrPort;
    QPushButton *BtnTestProxy;
    QCheckBox *chkProxyUserValidate;
    QGroupBox *GroupBox2;
    QLabel *Label9;
    controlkit::TFlatEdit *edtProxyUserName;
    QLabel *Label10;
    controlkit::TFlatEdit *edtProxyUserPwd;
    // Page 1, "upgradeserver".
    QWidget *n2;
    QLabel *Label3;
    QComboBox *UpdateServer;
    QLabel *Label4;
    controlkit::TFlatEdit *UpdatePort;
    QPushButton *BtnTestUpdate;
    // Page 2, "receiveserver": row k is index k-1; the rows exist once a
    // sub-application was shown.
    QWidget *n3;
    QScrollArea *sbNet;
    QLabel *lblN3Hint;
    std::array<QLabel *, kRows> lblTip{};
    std::array<QLabel *, kRows> lbladdr{};
    std::array<controlkit::TFlatEdit *, kRows> edtaddr{};
    std::array<QComboBox *, kRows> cmbaddr{};
    std::array<QLabel *, kRows> lblport{};
    std::array<controlkit::TFlatEdit *, kRows> edtport{};
    std::array<QPushButton *, kRows> btnTestCon{};

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyPanelSkin();
    void buildProxyPage();
    void buildUpdatePage();
    void buildBusinessPage();

    void LoadUpdateServers();
    void LoadProxy();
    // Controls to the model and back.
    void collectValues();
    // A failed check: its page, its node and the focus, as the field needs.
    void showCheckFailure(settings::NetField field, const std::string &message);
    void ensureRows();
    bool rowsBuilt() const { return edtaddr[0] != nullptr; }
    void nameRow(int index);
    void FillServerCombo(int row, const settings::TCommuniDisplay &display);
    bool checkPendingChanges();
    // Runs one test without letting another start; false when the page went
    // away while it waited.
    bool runTest(const connectivity::TServerInfo &info, const settings::TestTexts &texts);

    settings::NetConfigModel model_;
    settings::BusinessServerModel business_;
    ProxyControls *proxy_ = nullptr;
    std::string curMode_;
    std::string curSubAppCode_; // CurSubAppInfo
    QString savedSnapshot_;
    bool saveOk_ = false;
    bool testing_ = false;
    bool closeAfterTest_ = false;
    QWidget *rowsPanel_ = nullptr;
    std::array<std::string, kRows> rowAction_{}; // the hidden text of each address field
    std::array<QStringList, kRows> rowValues_{}; // "port_action" of each combo item
};

} // namespace paramset::pages
