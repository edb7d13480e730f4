// proxycontrols.h: the proxy controls of the network windows bound to the
// network settings model. It shows the loaded proxy, reads the fields back,
// and runs the rules of the controls: the proxy on or off enables the rest,
// another kind than the loaded one resets the port and the address, SOCKS4
// takes away user authentication, and user name and password follow the
// authentication box.
//
// The full page and the compact dialog build and name their controls
// differently (their kind lists read "SOCKS4代理" and "SOCKET4代理"; the
// index is the kind either way) and keep their own rules for the port
// fields; what differs in these rules is a choice of Wiring.
#pragma once

#include <QObject>

class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

namespace paramset::settings {
class NetConfigModel;
}

namespace paramset::controlkit {
class TFlatEdit;
}

namespace paramset::pages {

// A control's own enabled flag, whatever its parents say: the proxy test
// disables the whole proxy panel while it waits.
bool ownEnabled(const QWidget *widget);

struct ProxyWidgets {
    QCheckBox *useProxy = nullptr;             // chkUseProxy
    QComboBox *useType = nullptr;              // cbx_proxyusetype
    QComboBox *kind = nullptr;                 // cbxProxySvrType
    controlkit::TFlatEdit *address = nullptr;  // edtProxySvrAddress
    controlkit::TFlatEdit *port = nullptr;     // edtProxySvrPort
    QPushButton *test = nullptr;               // BtnTestProxy
    QCheckBox *author = nullptr;               // chkProxyUserValidate
    controlkit::TFlatEdit *user = nullptr;     // edtProxyUserName
    controlkit::TFlatEdit *password = nullptr; // edtProxyUserPwd
};

// A child of the window that owns the controls, made after them: its
// connections go before they do.
class ProxyControls : public QObject {
public:
    enum class Wiring {
        // Choosing a use mode runs the kind change as well (the page: a use
        // mode chosen while another kind is selected resets port and address).
        UseModeRunsKindChange,
        // Only the kind list runs it (the dialog).
        KindListOnly,
    };

    ProxyControls(QObject *window, settings::NetConfigModel &model, const ProxyWidgets &widgets,
                  Wiring wiring);

    // The use modes and the proxy the model loaded, with the controls enabled
    // by the proxy's flag.
    void ShowLoaded();
    // The fields into the model's values.
    void Collect();
    // The controls that follow "use the proxy", then the kind's rules.
    void Enable(bool enabled);

    // The handlers of the three controls.
    void UseProxyClick();
    void KindChange();
    void AuthorClick();

private:
    settings::NetConfigModel &model_;
    ProxyWidgets w_;
};

} // namespace paramset::pages
