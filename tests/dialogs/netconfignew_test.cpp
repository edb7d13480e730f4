// The compact network settings dialog: its differences from the full page,
// and the cooperative tab through the stand-in tool library of the
// installation, against a real host port on loopback.
#include "windowtest.h"

#include "commconfig/proxystore.h"
#include "connectivity/rqtclienttool.h"
#include "controlkit/flatedit.h"
#include "frames/mainthread.h"
#include "host/hostlib.h"
#include "host/paths.h"
#include "pages/frm_netconfignew.h"
#include "platform/inifile.h"
#include "support/becomes.h"
#include "support/peers.h"

#include <tessel_control.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>
#include <unistd.h>

namespace {

using namespace paramset::frames;
using namespace paramset::pages;
using paramset::connectivity::RQTClientTool;
using paramset::connectivity::TRQTClientToolDll;
using windowtest::shownMessages;

std::string mainCommunication(const std::string &ip, int port, bool editable) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG><COMMUNICATIONS>"
           "<COMMUNICATION><NAME>AUTHCOMMUNICATION</NAME><SERVERS>"
           "<SERVER><SERVERIP>10.0.0.9</SERVERIP><PORT>8009</PORT>"
           "<SERVERACTION>up/first</SERVERACTION></SERVER>"
           "<SERVER><SERVERIP>" +
           ip + "</SERVERIP><PORT>" + std::to_string(port) +
           "</PORT><SERVERACTION>up/check</SERVERACTION></SERVER></SERVERS>" +
           (editable ? "<EXT><ITEM name=\"readonly\" value=\"0\"/></EXT>" : "") +
           "</COMMUNICATION></COMMUNICATIONS></CONFIG>\n";
}

// The cooperative host: accepts connections and counts them.
class CountingHost final : public testsupport::LoopbackServer {
public:
    // The server is stopped in this destructor and not left to the base: once this one has
    // finished, connections_ is gone and serve() no longer reaches this override.
    CountingHost() { start(); }
    ~CountingHost() override { stop(); }
    int connections() const { return connections_; }

protected:
    // The server closes the connection after serve(); closing it here too
    // would close whatever descriptor another thread got that number for.
    void serve(int) override { ++connections_; }

private:
    // Atomic because serve() adds to it on the server's thread while the test reads it on its own.
    std::atomic<int> connections_{0};
};

class NetConfigNew : public windowtest::WindowTest {
protected:
    // The toolkit counts restart requests for the whole process, and the tests compare with
    // absolute counts, so each one has to start from 0.
    NetConfigNew() { TesselClearRestartRequests(); }

    // A proxy as the user types it into the proxy tab.
    static void typeProxy(Tfrm_NetConfignew &d, int kind, const QString &address, int port) {
        // setChecked() emits toggled() but not clicked(), so the handler that a user's click would
        // reach is called by hand. The kind below is treated the same way, as setCurrentIndex()
        // does not emit activated().
        d.chkUseProxy->setChecked(true);
        d.chkUseProxyClick();
        // The kind comes before the address and the port, because choosing another kind empties
        // the address and puts in a port of its own. The other way round the typed values could be
        // lost.
        d.cbxProxySvrType->setCurrentIndex(kind);
        d.cbxProxySvrTypeChange();
        d.edtProxySvrAddress->setText(address);
        d.edtProxySvrPort->setText(QString::number(port));
    }
    // Tests compare this with the empty string to show that no proxy settings were written.
    std::string proxyIni() { return inst.readFile("sysdrive/VelMora/common/proxy.ini"); }

    using Dialog = std::unique_ptr<Tfrm_NetConfignew, void (*)(Tfrm_NetConfignew *)>;
    // A frame made by createFrame() has to go through destroyFrame(), hence the deleter. The
    // dialog fills its fields from the installation while it is being opened, so a test writes its
    // configuration files and settings before calling this.
    Dialog open() {
        return Dialog(createFrame<Tfrm_NetConfignew>(nullptr),
                      [](Tfrm_NetConfignew *d) { destroyFrame(d); });
    }
};

// A cooperative installation with its own copy of the tool library, whose
// host record (beside it) names the given port.
class Cooperative : public NetConfigNew {
protected:
    // The library is copied into the installation because the host record is read and written
    // beside it, so each test gets a record of its own. copy_file() throws if the source is absent
    // or the target already exists, which fails the test before its body runs.
    Cooperative() {
        inst.setSysConfig("SysCofig", "Cooperative", "1");
        inst.writeFile("MainCommunication.ncc", mainCommunication("10.0.0.7", 8007, false));
        std::filesystem::copy_file(std::string(PARAMSET_BIN_DIR) + "/libZVRQTClientTool.so",
                                   inst.path(TRQTClientToolDll::LibraryFileName()));
    }
    // Must run before open(), which shows what the record holds. The port has no field in the
    // dialog, so the record is the place where a test points the tool at its own host.
    void writeRecord(const std::string &ip, int port, const std::string &user = {}) {
        paramset::platform::IniFile ini(inst.path("RQTHostInfo.ini"));
        ini.writeString("HostInfo", "HostIP", ip);
        ini.writeInteger("HostInfo", "HostPort", port);
        ini.writeString("HostInfo", "HostUserName", user);
        ini.save();
    }
    std::string recordedIP() {
        return paramset::platform::IniFile(inst.path("RQTHostInfo.ini"))
            .readString("HostInfo", "HostIP", "<none>");
    }
    static QColor messageColour(const Tfrm_NetConfignew &d) {
        return d.lblKHJMsg->palette().color(QPalette::WindowText);
    }
    // Inside the state picture's circle, away from its glyph.
    static QColor pictureColour(const Tfrm_NetConfignew &d) {
        return d.imgKHJMsg->pixmap().toImage().pixelColor(10, 3);
    }
};

// The library is shared by the whole process, and a cooperative test that ran earlier may have
// left it loaded. Hence the Unload() first: without it the last check could fail for something
// this dialog did not do.
TEST_F(NetConfigNew, AStandAloneInstallationHasNoCooperativeTabAndLoadsNoToolLibrary) {
    RQTClientTool().Unload();
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle().toStdString(), "网络参数设置");
    EXPECT_EQ(dialog->pc->currentWidget(), dialog->tsNetSet);
    EXPECT_TRUE(dialog->pc->isTabVisible(0));
    EXPECT_TRUE(dialog->pc->isTabVisible(1));
    EXPECT_FALSE(dialog->pc->isTabVisible(dialog->pc->indexOf(dialog->tsXZ)));
    EXPECT_FALSE(RQTClientTool().Loaded());
}

TEST_F(NetConfigNew, TheDialogsOwnListsAndFieldsDifferFromThePage) {
    // The system setting offers three use modes and the user's setting two. The list must come out
    // with exactly the user's two, so the settings replace each other and are not merged. The list
    // of proxy kinds is the dialog's own and is not touched by either.
    inst.setSysConfig("SysCofig", "proxystr", "系统甲|系统乙|系统丙");
    paramset::host::SetUserConfigParam("SysCofig", "proxystr", "用户甲|用户乙");
    inst.writeFile("MainCommunication.ncc", mainCommunication("10.0.0.7", 8007, true));
    auto d = open();
    std::vector<std::string> kinds, modes;
    for (int i = 0; i < d->cbxProxySvrType->count(); ++i)
        kinds.push_back(d->cbxProxySvrType->itemText(i).toStdString());
    for (int i = 0; i < d->cbx_proxyusetype->count(); ++i)
        modes.push_back(d->cbx_proxyusetype->itemText(i).toStdString());
    EXPECT_EQ(kinds, (std::vector<std::string>{"HTTP代理", "SOCKET4代理", "SOCKET5代理"}));
    EXPECT_EQ(modes, (std::vector<std::string>{"用户甲", "用户乙"})) << "the user's setting";
    // The last server is selected; an editable server still has a fixed port.
    EXPECT_TRUE(d->UpdateServer->isEditable());
    EXPECT_EQ(d->UpdateServer->currentText().toStdString(), "10.0.0.7");
    EXPECT_EQ(d->UpdatePort->text().toStdString(), "8007");
    EXPECT_TRUE(d->UpdatePort->isReadOnly());
    // Changing the index is enough to bring the port along: 8007 of the second server gives way to
    // 8009 of the first.
    d->UpdateServer->setCurrentIndex(0);
    EXPECT_EQ(d->UpdatePort->text().toStdString(), "8009");
    // Proxy controls start disabled with the proxy off.
    for (QWidget *w : std::initializer_list<QWidget *>{
             d->cbx_proxyusetype, d->cbxProxySvrType, d->edtProxySvrAddress, d->edtProxySvrPort,
             d->BtnTestProxy, d->chkProxyUserValidate, d->edtProxyUserName, d->edtProxyUserPwd})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

// Both halves do the same thing to different combo boxes: set the index, then emit activated() as
// a user's choice would. After the use mode the typed 3128 is still there; after going from kind 0
// to kind 2 the address is empty and the port is 1080.
TEST_F(NetConfigNew, ChoosingTheUseModeResetsNothingButChoosingAnotherKindDoes) {
    auto d = open();
    typeProxy(*d, 0, "proxy.local", 3128);
    d->cbx_proxyusetype->setCurrentIndex(2);
    emit d->cbx_proxyusetype->activated(2);
    EXPECT_EQ(d->edtProxySvrAddress->text().toStdString(), "proxy.local");
    EXPECT_EQ(d->edtProxySvrPort->text().toStdString(), "3128");
    d->cbxProxySvrType->setCurrentIndex(2);
    emit d->cbxProxySvrType->activated(2);
    EXPECT_EQ(d->edtProxySvrAddress->text().toStdString(), "");
    EXPECT_EQ(d->edtProxySvrPort->text().toStdString(), "1080");
}

// Kind 1 clears the tick as well as disabling the box, and both fields follow. Going back to kind
// 0 enables the box but does not bring the tick back, so the name and password fields stay
// disabled until the user ticks it again.
TEST_F(NetConfigNew, Socket4TakesAwayUserAuthentication) {
    auto d = open();
    typeProxy(*d, 0, "proxy.local", 3128);
    d->chkProxyUserValidate->setChecked(true);
    d->chkProxyUserValidateClick();
    EXPECT_TRUE(d->edtProxyUserName->isEnabled());
    d->cbxProxySvrType->setCurrentIndex(1);
    emit d->cbxProxySvrType->activated(1);
    EXPECT_EQ(d->cbxProxySvrType->currentText().toStdString(), "SOCKET4代理");
    EXPECT_FALSE(d->chkProxyUserValidate->isChecked());
    EXPECT_FALSE(d->chkProxyUserValidate->isEnabled());
    EXPECT_FALSE(d->edtProxyUserName->isEnabled());
    EXPECT_FALSE(d->edtProxyUserPwd->isEnabled());
    d->cbxProxySvrType->setCurrentIndex(0);
    emit d->cbxProxySvrType->activated(0);
    EXPECT_TRUE(d->chkProxyUserValidate->isEnabled());
    EXPECT_FALSE(d->chkProxyUserValidate->isChecked());
    EXPECT_FALSE(d->edtProxyUserName->isEnabled());
}

TEST_F(NetConfigNew, ABadFieldShowsItsTabAndMessageAndWritesNothing) {
    inst.writeFile("MainCommunication.ncc", mainCommunication("10.0.0.7", 8007, true));
    // One faulty input: edit makes a single field wrong in a freshly opened dialog, message is the
    // exact text expected, and field names the widget that must end up with the focus. edit is a
    // std::function because one case captures longPassword; the field lambdas capture nothing and
    // so fit a plain function pointer.
    struct Case {
        const char *name;
        std::function<void(Tfrm_NetConfignew &)> edit;
        const char *message;
        QWidget *(*field)(Tfrm_NetConfignew &);
    };
    auto updateServer = [](Tfrm_NetConfignew &d) -> QWidget * { return d.UpdateServer; };
    auto updatePort = [](Tfrm_NetConfignew &d) -> QWidget * { return d.UpdatePort; };
    auto proxyAddress = [](Tfrm_NetConfignew &d) -> QWidget * { return d.edtProxySvrAddress; };
    auto proxyPort = [](Tfrm_NetConfignew &d) -> QWidget * { return d.edtProxySvrPort; };
    auto user = [](Tfrm_NetConfignew &d) -> QWidget * { return d.edtProxyUserName; };
    auto password = [](Tfrm_NetConfignew &d) -> QWidget * { return d.edtProxyUserPwd; };
    // Must outlive the table, since the last case holds it by reference.
    const QString longPassword(200, QLatin1Char('p'));
    const Case cases[] = {
        {"empty update server", [](Tfrm_NetConfignew &d) { d.UpdateServer->setEditText(""); },
         "更新服务器地址不能为空！", updateServer},
        {"update port above 65535", [](Tfrm_NetConfignew &d) { d.UpdatePort->setText("70000"); },
         "更新服务器端口号不能大于65535！", updatePort},
        {"empty proxy port",
         [](Tfrm_NetConfignew &d) {
             // Port 1 only fills the field on the way. It is cleared next, so the address is valid
             // and the empty port is the one fault left to report.
             typeProxy(d, 0, "proxy.local", 1);
             d.edtProxySvrPort->clear();
         },
         "代理服务器端口不能为空！", proxyPort},
        {"proxy port above 65535, never clamped on leaving it",
         [](Tfrm_NetConfignew &d) {
             typeProxy(d, 0, "proxy.local", 70000);
             // The focus event is sent by hand, so the field goes through its leaving code without
             // needing an active window. If that code cut 70000 down to 65535, the save would find
             // nothing wrong and the expected message would not come.
             QFocusEvent leave(QEvent::FocusOut);
             QApplication::sendEvent(d.edtProxySvrPort, &leave);
         },
         "代理服务器端口号不能大于65535！", proxyPort},
        {"blank user",
         [](Tfrm_NetConfignew &d) {
             typeProxy(d, 0, "proxy.local", 3128);
             d.chkProxyUserValidate->setChecked(true);
             d.chkProxyUserValidateClick();
             // Three blanks must be refused like an empty name; a check for length alone would let
             // them through.
             d.edtProxyUserName->setText("   ");
         },
         "请选择用户名!", user},
        {"blank password",
         [](Tfrm_NetConfignew &d) {
             typeProxy(d, 0, "proxy.local", 3128);
             d.chkProxyUserValidate->setChecked(true);
             d.chkProxyUserValidateClick();
             // The password is left empty here, so the check has to pass the user name before it
             // can fail.
             d.edtProxyUserName->setText("alice");
         },
         "密码不能为空!", password},
        {"line break in the address",
         [](Tfrm_NetConfignew &d) { typeProxy(d, 0, "proxy\nlocal", 3128); },
         "代理服务器地址不能包含换行符！", proxyAddress},
        {"password too long for the marked form",
         [&](Tfrm_NetConfignew &d) {
             typeProxy(d, 0, "proxy.local", 3128);
             d.chkProxyUserValidate->setChecked(true);
             d.chkProxyUserValidateClick();
             d.edtProxyUserName->setText("alice");
             d.edtProxyUserPwd->setText(longPassword);
         },
         "代理服务器密码太长，请输入较短的密码！", password},
    };
    // Each round opens a new dialog on the same installation. That works because a refused save
    // leaves nothing behind for the next case, which the last two checks of the round confirm.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TesselClearShownMessages();
        auto d = open();
        d->show();
        c.edit(*d);
        // From the other tab: the check brings the field's tab forward.
        QWidget *field = c.field(*d);
        // Starts from the tab that does not hold the field. Otherwise the tab check below would
        // pass even if the save never switched tabs.
        d->pc->setCurrentWidget(d->tsNetSet->isAncestorOf(field) ? d->tsProxySet : d->tsNetSet);
        d->BtnSave->click();
        // Comparing the whole list also shows that a refused save reports one fault and no success
        // message after it.
        EXPECT_EQ(shownMessages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(d->pc->currentWidget()->isAncestorOf(field)) << "its tab is shown";
        // focusWidget() gives the child that last got setFocus() within the dialog, so this works
        // without the window being active on the desktop.
        EXPECT_EQ(d->focusWidget(), field);
        EXPECT_EQ(proxyIni(), "");
        EXPECT_EQ(paramset::host::GetUserConfigParam("AUTHCOMMUNICATION", "ip", "<none>"),
                  "<none>");
    }
}

TEST_F(NetConfigNew, ASaveWritesTheUseTypesStoresButNotTheSubApplicationFiles) {
    inst.writeFile("MainCommunication.ncc", mainCommunication("10.0.0.7", 8007, true));
    // Declared before the dialog so that it is destroyed after it. In the other order the parent
    // would delete the dialog as its child, and the smart pointer would then destroy it a second
    // time.
    QWidget parent;
    auto d = open();
    // The blanks around the address are part of the test: the stored value below has none.
    d->UpdateServer->setEditText(" update.local ");
    typeProxy(*d, 0, "proxy.local", 3128);
    d->cbx_proxyusetype->setCurrentIndex(1);
    // Qt::Widget turns the dialog into a plain child of the parent, which is the docked state.
    // setParent() hides a widget, so show() has to come after it.
    d->setParent(&parent, Qt::Widget);
    d->show();
    d->BtnSave->click();
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"保存成功。"});
    // isHidden() and not isVisible(): the parent is not shown, so isVisible() would be false even
    // for a dialog that stayed open.
    EXPECT_FALSE(d->isHidden()) << "a docked dialog stays open";
    EXPECT_EQ(paramset::host::GetUserConfigParam("AUTHCOMMUNICATION", "ip", ""), "update.local");
    // Use type 1: system management gets the proxy, the business systems the
    // default record.
    EXPECT_EQ(paramset::commconfig::ReadProxyInfor("PortalNetWork").server, "proxy.local");
    // The section name NetWork is looked up in two places. In the default store it must stay
    // disabled, while the copy in the user's configuration file carries the typed proxy.
    EXPECT_FALSE(paramset::commconfig::ReadProxyInfor("NetWork").enable);
    EXPECT_EQ(paramset::commconfig::ReadProxyUseType("system"), 1);
    EXPECT_EQ(
        paramset::commconfig::ReadProxyInfor("NetWork", paramset::host::UserConfigFile()).server,
        "proxy.local");
    EXPECT_FALSE(paramset::platform::IniFile(paramset::host::GetSubAppUserConfigFile(""))
                     .hasSection("PortalNetWork"));
    EXPECT_FALSE(paramset::platform::IniFile(paramset::host::GetSubAppCommonUserConfigFile(""))
                     .hasSection("PortalNetWork"));
}

TEST_F(NetConfigNew, ASuccessfulModalSaveEndsTheRunWithOk) {
    inst.writeFile("MainCommunication.ncc", mainCommunication("10.0.0.7", 8007, false));
    auto d = open();
    // The timer is set before exec() and fires once its event loop runs. A click made before
    // exec() would save without a modal run to end.
    QTimer::singleShot(0, d.get(), [&] { d->BtnSave->click(); });
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"保存成功。"});
}

TEST_F(NetConfigNew, AFailedSaveNamesTheFileAndTheModalRunGoesOn) {
    inst.writeFile("MainCommunication.ncc", mainCommunication("10.0.0.7", 8007, false));
    // A folder where proxy.ini belongs: no write can replace it, not even root's.
    const std::string proxyFile = inst.path("sysdrive/VelMora/common/proxy.ini");
    std::filesystem::create_directories(proxyFile);
    auto d = open();
    bool openAfterSave = false;
    // The save fails and leaves the dialog open, so the callback has to reject it, or exec() would
    // not return. The visibility is noted between the two, since after reject() it would be false
    // in any case.
    QTimer::singleShot(0, d.get(), [&] {
        d->BtnSave->click();
        openAfterSave = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(d->exec(), QDialog::Rejected);
    EXPECT_TRUE(openAfterSave);
    const std::vector<std::string> shown = shownMessages();
    // Stops the test here if there is no message, as the next lines index the first one.
    ASSERT_EQ(shown.size(), 1u);
    // rfind(text, 0) gives 0 exactly when the message begins with the text. The reason after the
    // colon comes from the failed write and is not compared.
    EXPECT_EQ(
        shown[0].rfind("保存代理信息发生异常。代理服务器设置文件[" + proxyFile + "]保存失败：", 0),
        0u)
        << shown[0];
}

TEST_F(NetConfigNew, EveryInputIsNamedByItsLabelWithoutTheColonAndTheTabOrderFollowsTheLayout) {
    auto d = open();
    // The names are what a screen reader speaks for each field. They are written here without the
    // colon that the visible labels carry.
    const std::pair<QWidget *, const char *> named[] = {
        {d->UpdateServer, "升级服务器地址"},   {d->UpdatePort, "升级服务器端口"},
        {d->cbx_proxyusetype, "使用方式"},     {d->cbxProxySvrType, "代理类型"},
        {d->edtProxySvrAddress, "服务器地址"}, {d->edtProxySvrPort, "端口"},
        {d->edtProxyUserName, "用户名"},       {d->edtProxyUserPwd, "密码"},
        {d->edtHostIP, "请输入主机IP"}};
    for (const auto &[widget, label] : named)
        EXPECT_EQ(widget->accessibleName().toStdString(), label)
            << widget->objectName().toStdString();
    const std::vector<QWidget *> order = {d->UpdateServer,
                                          d->UpdatePort,
                                          d->BtnTestUpdate,
                                          d->chkUseProxy,
                                          d->cbx_proxyusetype,
                                          d->cbxProxySvrType,
                                          d->edtProxySvrAddress,
                                          d->edtProxySvrPort,
                                          d->BtnTestProxy,
                                          d->chkProxyUserValidate,
                                          d->edtProxyUserName,
                                          d->edtProxyUserPwd,
                                          d->edtHostIP,
                                          d->btnXZCreate,
                                          d->BtnSave};
    std::vector<QWidget *> chain;
    QWidget *w = d->UpdateServer;
    // The focus chain is a ring that also holds labels, pages and other widgets missing from the
    // list, so those are passed over and the relative order of the rest is compared. The walk ends
    // when it is back at its start or has found as many as are listed; a control that is not in
    // the chain therefore makes the lists differ instead of looping forever.
    do {
        if (std::find(order.begin(), order.end(), w) != order.end())
            chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != d->UpdateServer && chain.size() < order.size());
    EXPECT_EQ(chain, order);
}

TEST_F(NetConfigNew, TheTestsReportWithTheDialogsTexts) {
    testsupport::HttpOrigin origin;
    ASSERT_TRUE(origin.ok()) << origin.error();
    // Typed with its prefix, the address is tested as typed.
    inst.writeFile("MainCommunication.ncc",
                   mainCommunication("http://127.0.0.1", origin.port(), true));
    auto d = open();
    d->BtnTestUpdate->click();
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"升级服务器通讯测试成功！"});
    ASSERT_EQ(origin.requestCount(), 1u);
    // The path comes from the SERVERACTION of the chosen server, up/check, and not from the
    // up/first of the other one.
    EXPECT_NE(origin.requestLines()[0].find("/up/check"), std::string::npos);
    EXPECT_TRUE(d->BtnTestUpdate->isEnabled());
    EXPECT_FALSE(d->BtnTestProxy->isEnabled()) << "the proxy is off";
    EXPECT_TRUE(d->lblTestResult->isHidden()) << "a success needs no explaining";

    TesselClearShownMessages();
    d->UpdateServer->setEditText(QStringLiteral("127.0.0.1"));
    testsupport::RefusingPort refusing;
    // The field is read-only for the user, but setText() still changes it. The refusing port makes
    // the connection fail at once, so no timeout is waited for.
    d->UpdatePort->setText(QString::number(refusing.port()));
    d->BtnTestUpdate->click();
    // The message box keeps the system's text; the line beside it says why.
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"升级服务器通讯测试失败！"});
    EXPECT_FALSE(d->lblTestResult->isHidden());
    const std::string line = d->lblTestResult->text().toStdString();
    EXPECT_EQ(line.rfind("升级服务器通讯测试失败！ ", 0), 0u) << line;
    EXPECT_NE(line.find("connection refused"), std::string::npos) << line;
    // The line must end with the time taken, to one decimal, and the time of day, for instance "用时
    // 0.4 ms，12:05:09". The values change from run to run, so their form is checked.
    const std::regex tookAndWhen("用时 [0-9]+\\.[0-9] ms，[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$");
    EXPECT_TRUE(std::regex_search(line, tookAndWhen)) << line;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget. With true the label would be counted but
    // not painted.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(NetConfigNew, AWaitingTestKeepsTheWindowWorkingAndNoButtonStartsASecondOne) {
    // Held by pointer so that the second timer can destroy the server in the middle of the test;
    // its disappearance is what ends the wait.
    auto silent = std::make_unique<testsupport::SilentPort>();
    ASSERT_TRUE(silent->ok()) << silent->error();
    inst.writeFile("MainCommunication.ncc", mainCommunication("127.0.0.1", silent->port(), true));
    auto d = open();
    // With the proxy filled in, both test buttons are enabled beforehand. Otherwise finding them
    // disabled during the wait would prove nothing.
    typeProxy(*d, 0, "127.0.0.1", silent->port());
    d->cbx_proxyusetype->setCurrentIndex(2); // the update test goes direct
    d->show();
    PaintCounter counter;
    d->lblSysTitle->installEventFilter(&counter);
    bool timerRan = false, buttonsDisabled = false;
    // Both start at the same value, so the comparison at the end fails if the timers did not run.
    int paintsBefore = -1, paintsAfter = -1;
    // Both timers are set before the click further down, because that click returns only when the
    // test is over. At 100 ms the state is taken and a repaint requested, at 400 ms the paints are
    // counted and the server is taken away, which leaves 300 ms for the repaint.
    QTimer::singleShot(100, d.get(), [&] {
        timerRan = true;
        buttonsDisabled = !d->BtnTestUpdate->isEnabled() && !d->BtnTestProxy->isEnabled();
        // click() on a disabled button does nothing. If either button were still enabled, a second
        // test would start and add a second message.
        d->BtnTestUpdate->click();
        d->BtnTestProxy->click();
        paintsBefore = counter.paints;
        // update() only schedules a paint, so the count rises only if the event loop keeps running
        // during the wait.
        d->lblSysTitle->update();
    });
    // The window painted while the test waited; then the server goes away
    // and the test ends.
    QTimer::singleShot(400, d.get(), [&] {
        paintsAfter = counter.paints;
        silent.reset();
    });
    d->BtnTestUpdate->click();
    EXPECT_TRUE(timerRan) << "timers run while the test waits";
    EXPECT_TRUE(buttonsDisabled);
    EXPECT_GT(paintsAfter, paintsBefore) << "the window paints while the test waits";
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"升级服务器通讯测试失败！"})
        << "one test, one message";
    EXPECT_TRUE(d->BtnTestUpdate->isEnabled());
    EXPECT_TRUE(d->BtnTestProxy->isEnabled());
}

TEST_F(NetConfigNew, TheProxyTestGoesThroughTheTypedProxyToTheInstallationsTarget) {
    testsupport::HttpOrigin origin;
    ASSERT_TRUE(origin.ok()) << origin.error();
    auto proxy = testsupport::ProxyProcess::tinyproxy();
    ASSERT_TRUE(proxy->ok()) << proxy->error();
    // The target of the proxy test comes from this file and not from a field of the dialog.
    // Pointing it at the local origin keeps the test off the network and lets the origin count the
    // request that arrives.
    inst.writeFile("AppComs/Main/ZVCommon.ini",
                   "[SysCofig]\r\nNetTestUrl=127.0.0.1\r\nNetTestPort=" +
                       std::to_string(origin.port()) + "\r\n");
    auto d = open();
    typeProxy(*d, 0, "127.0.0.1", proxy->port());
    d->BtnTestProxy->click();
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"代理服务器通讯测试成功！"});
    EXPECT_EQ(origin.requestCount(), 1u);
    EXPECT_TRUE(d->n1->isEnabled());
    EXPECT_TRUE(d->BtnTestProxy->isEnabled());
    EXPECT_EQ(proxyIni(), "") << "a test writes nothing";
}

TEST_F(Cooperative, TheCooperativeTabShowsTheHostTheToolLibraryHolds) {
    writeRecord("192.0.2.7", 7101, "zhangsan");
    auto dialog = open();
    EXPECT_TRUE(dialog->pc->isTabVisible(dialog->pc->indexOf(dialog->tsXZ)));
    ASSERT_TRUE(RQTClientTool().Loaded());
    // canonical() resolves links and relative parts, so two spellings of one file compare equal.
    // The check shows that the copy in this installation was loaded and not the library in the
    // build folder.
    EXPECT_EQ(std::filesystem::canonical(RQTClientTool().LibraryPath()),
              std::filesystem::canonical(inst.path(TRQTClientToolDll::LibraryFileName())));
    EXPECT_EQ(dialog->edtHostIP->text().toStdString(), "192.0.2.7");
    EXPECT_EQ(dialog->lblKHJHostUser->text().toStdString(), "zhangsan");
    EXPECT_EQ(dialog->edtHostIP->accessibleName().toStdString(), "请输入主机IP");
    // Showing a host that is already recorded does not count as having created a client, and so
    // leads to no restart at the next save.
    EXPECT_FALSE(dialog->CoopCreated());
}

TEST_F(Cooperative, AnEmptyHostAddressFailsWithoutCallingTheTool) {
    CountingHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    // The record names the port of a live host, so a call to the tool despite the empty address
    // would have somewhere to connect to.
    writeRecord("", host.port());
    auto dialog = open();
    dialog->edtHostIP->setText("   ");
    dialog->btnXZCreate->click();
    EXPECT_EQ(dialog->lblKHJMsg->text().toStdString(), "主机IP不能为空！");
    EXPECT_EQ(messageColour(*dialog), QColor(225, 126, 126));
    EXPECT_EQ(pictureColour(*dialog), QColor(225, 126, 126));
    EXPECT_EQ(host.connections(), 0);
    EXPECT_EQ(recordedIP(), "");
    EXPECT_FALSE(dialog->CoopCreated());
    // The button must be usable again after a failure, so that the user can correct the address
    // and retry.
    EXPECT_TRUE(dialog->btnXZCreate->isEnabled());
}

TEST_F(Cooperative, AHostThatRefusesTheTestIsNotRegistered) {
    testsupport::RefusingPort refusing;
    // The recorded address differs from the one typed below, so a record overwritten before the
    // test succeeded would show up as 127.0.0.1.
    writeRecord("192.0.2.7", refusing.port(), "old");
    auto dialog = open();
    dialog->edtHostIP->setText(" 127.0.0.1 ");
    dialog->btnXZCreate->click();
    // The tool's own text, in the message area; the record stays as it was.
    EXPECT_FALSE(dialog->lblKHJMsg->text().isEmpty());
    // The wording belongs to the library and is not compared. It is enough that some final text
    // has replaced the one shown while the client is being created.
    EXPECT_NE(dialog->lblKHJMsg->text().toStdString(), "正在创建协作客户机...");
    EXPECT_EQ(messageColour(*dialog), QColor(225, 126, 126));
    EXPECT_EQ(recordedIP(), "192.0.2.7");
    EXPECT_EQ(dialog->lblKHJHostUser->text().toStdString(), "old");
    EXPECT_FALSE(dialog->CoopCreated());
    EXPECT_EQ(TesselShownMessageCount(), 0) << "tool failures never go to a message box";
}

TEST_F(Cooperative, CreatingTheClientRegistersTheHostAndTheNextSaveAsksForARestart) {
    CountingHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    // The address is left empty and the port is that of the counting host: the tool gets the
    // address from the field and the port from the record.
    writeRecord("", host.port());
    auto dialog = open();
    dialog->edtHostIP->setText(" 127.0.0.1 ");
    dialog->btnXZCreate->click();
    EXPECT_EQ(dialog->lblKHJMsg->text().toStdString(), "创建成功。");
    EXPECT_EQ(messageColour(*dialog), QColor(36, 162, 78));
    EXPECT_EQ(pictureColour(*dialog), QColor(36, 162, 78));
    // The host's thread may not have taken the connection the kernel completed.
    EXPECT_TRUE(testsupport::becomes([&] { return host.connections() == 1; }))
        << host.connections();
    EXPECT_EQ(recordedIP(), "127.0.0.1");
    EXPECT_EQ(dialog->edtHostIP->text().toStdString(), "127.0.0.1");
    EXPECT_FALSE(dialog->lblKHJHostUser->text().isEmpty());
    EXPECT_TRUE(dialog->CoopCreated());
    EXPECT_EQ(TesselRestartRequestCount(), 0) << "the client takes effect at the next save";

    dialog->BtnSave->click();
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"您设置了协作客户机，需要重新启动系统。"});
    EXPECT_EQ(TesselRestartRequestCount(), 1);
    // Every later save restarts again.
    TesselClearShownMessages();
    dialog->BtnSave->click();
    EXPECT_EQ(TesselRestartRequestCount(), 2);
}

TEST_F(Cooperative, ASaveWithoutANewClientRequestsNoRestart) {
    // The installation is cooperative here too. What asks for the restart is a client created in
    // this dialog, not the mode itself, so the plain success text appears.
    writeRecord("", 7101);
    auto dialog = open();
    dialog->BtnSave->click();
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"保存成功。"});
    EXPECT_EQ(TesselRestartRequestCount(), 0);
}

} // namespace
