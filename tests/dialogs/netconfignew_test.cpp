// The compact network settings dialog: its differences from the full page,
// and the cooperative tab through the stand-in tool library of the
// installation, against a real host port on loopback.
#include "windowtest.h"

#include "connectivity/rqtclienttool.h"
#include "dialogs/flatedit.h"
#include "dialogs/frm_netconfignew.h"
#include "dialogs/mainthread.h"
#include "platform/inifile.h"
#include "support/peers.h"

#include <tessel_control.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace paramset::dialogs;
using paramset::connectivity::RQTClientTool;
using paramset::connectivity::TRQTClientToolDll;

std::vector<std::string> shownMessages() {
    std::vector<std::string> shown;
    for (int32_t i = 0; i < TesselShownMessageCount(); ++i) {
        char text[2048];
        TesselShownMessage(i, text, sizeof text);
        shown.emplace_back(text);
    }
    return shown;
}

// The cooperative host: accepts connections and counts them.
class CountingHost final : public testsupport::LoopbackServer {
public:
    CountingHost() { start(); }
    ~CountingHost() override { stop(); }
    int connections() const { return connections_; }

protected:
    void serve(int connection) override {
        ++connections_;
        ::close(connection);
    }

private:
    std::atomic<int> connections_{0};
};

class NetConfigNew : public windowtest::WindowTest {
protected:
    NetConfigNew() { TesselClearRestartRequests(); }

    using Dialog = std::unique_ptr<Tfrm_NetConfignew, void (*)(Tfrm_NetConfignew *)>;
    Dialog open() {
        return Dialog(createFrame<Tfrm_NetConfignew>(nullptr),
                      [](Tfrm_NetConfignew *d) { destroyFrame(d); });
    }
};

// A cooperative installation with its own copy of the tool library, whose
// host record (beside it) names the given port.
class Cooperative : public NetConfigNew {
protected:
    Cooperative() {
        inst.setSysConfig("SysCofig", "Cooperative", "1");
        std::filesystem::copy_file(std::string(PARAMSET_BIN_DIR) + "/libZVRQTClientTool.so",
                                   inst.path(TRQTClientToolDll::LibraryFileName()));
    }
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

TEST_F(Cooperative, TheCooperativeTabShowsTheHostTheToolLibraryHolds) {
    writeRecord("192.0.2.7", 7101, "zhangsan");
    auto dialog = open();
    EXPECT_TRUE(dialog->pc->isTabVisible(dialog->pc->indexOf(dialog->tsXZ)));
    ASSERT_TRUE(RQTClientTool().Loaded());
    EXPECT_EQ(std::filesystem::canonical(RQTClientTool().LibraryPath()),
              std::filesystem::canonical(inst.path(TRQTClientToolDll::LibraryFileName())));
    EXPECT_EQ(dialog->edtHostIP->text().toStdString(), "192.0.2.7");
    EXPECT_EQ(dialog->lblKHJHostUser->text().toStdString(), "zhangsan");
    EXPECT_EQ(dialog->edtHostIP->accessibleName().toStdString(), "请输入主机IP");
    EXPECT_FALSE(dialog->CoopCreated());
}

TEST_F(Cooperative, AnEmptyHostAddressFailsWithoutCallingTheTool) {
    CountingHost host;
    ASSERT_TRUE(host.ok()) << host.error();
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
    EXPECT_TRUE(dialog->btnXZCreate->isEnabled());
}

TEST_F(Cooperative, AHostThatRefusesTheTestIsNotRegistered) {
    writeRecord("192.0.2.7", testsupport::unusedLoopbackPort(), "old");
    auto dialog = open();
    dialog->edtHostIP->setText(" 127.0.0.1 ");
    dialog->btnXZCreate->click();
    // The tool's own text, in the message area; the record stays as it was.
    EXPECT_FALSE(dialog->lblKHJMsg->text().isEmpty());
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
    writeRecord("", host.port());
    auto dialog = open();
    dialog->edtHostIP->setText(" 127.0.0.1 ");
    dialog->btnXZCreate->click();
    EXPECT_EQ(dialog->lblKHJMsg->text().toStdString(), "创建成功。");
    EXPECT_EQ(messageColour(*dialog), QColor(36, 162, 78));
    EXPECT_EQ(pictureColour(*dialog), QColor(36, 162, 78));
    EXPECT_EQ(host.connections(), 1);
    EXPECT_EQ(recordedIP(), "127.0.0.1");
    EXPECT_EQ(dialog->edtHostIP->text().toStdString(), "127.0.0.1");
    EXPECT_FALSE(dialog->lblKHJHostUser->text().isEmpty());
    EXPECT_TRUE(dialog->CoopCreated());
    EXPECT_EQ(TesselRestartRequestCount(), 0) << "the client takes effect at the next save";

    dialog->BtnSave->click();
    EXPECT_EQ(shownMessages(),
              std::vector<std::string>{"您设置了协作客户机，需要重新启动系统。"});
    EXPECT_EQ(TesselRestartRequestCount(), 1);
    // Every later save restarts again.
    TesselClearShownMessages();
    dialog->BtnSave->click();
    EXPECT_EQ(TesselRestartRequestCount(), 2);
}

TEST_F(Cooperative, ASaveWithoutANewClientRequestsNoRestart) {
    writeRecord("", 7101);
    auto dialog = open();
    dialog->BtnSave->click();
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"保存成功。"});
    EXPECT_EQ(TesselRestartRequestCount(), 0);
}

} // namespace
