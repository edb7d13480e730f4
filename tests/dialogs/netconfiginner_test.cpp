// The network settings page off screen: the tree and its pages, the rules of
// the proxy controls, the business rows and their pending changes, the
// close question, and a connection test that leaves the window working.
#include "windowtest.h"

#include "support/commfiles.h"
#include "support/envupdate.h"
#include "support/peers.h"
#include "support/programs.h"

#include "controlkit/flatedit.h"
#include "frames/mainthread.h"
#include "pages/frm_netconfiginner.h"

#include "commconfig/proxystore.h"
#include "commconfig/subappinit.h"
#include "host/hostlib.h"

#include <tessel_control.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

using testsupport::commFileXml;
using testsupport::communicationXml;
using testsupport::serverXml;
using namespace paramset::controlkit;
using namespace paramset::frames;
using namespace paramset::pages;
using testsupport::SubAppEntry;

std::string lastMessage() {
    const int32_t n = TesselShownMessageCount();
    if (n == 0)
        return "<none>";
    char text[1024];
    TesselShownMessage(n - 1, text, sizeof text);
    return text;
}

// The constructor lays out a whole installation but opens no page, so a test can still rewrite a
// file or store a proxy before it calls open().
class NetConfigPage : public windowtest::WindowTest {
protected:
    NetConfigPage() {
        // The recorded calls are cleared for each test, because later expectations are absolute:
        // no call after a refused save, exactly one proxy call after a good one.
        TesselClearEnvUpdateCalls();
        inst.writeFile("MainCommunication.ncc",
                       commFileXml(communicationXml("AUTHCOMMUNICATION", "升级",
                                                    serverXml("10.0.0.1", 8001, "up/one") +
                                                        serverXml("10.0.0.2", 8002, "up/two"),
                                                    false) +
                                   "")); // no "readonly" value: read-only
        // Six communications, four rows shown; the third has no DESCRIBE, the
        // fourth is read-only with two servers.
        inst.addSubApp({"GS", "申报", "apps/GS/", "GS.ncc", "", 0, true});
        // Each server has its own address and port (10.1.0.x with 81xx here, 10.2.0.x with 82xx
        // for FP), so a value that lands in the wrong row or under the wrong node shows up in a
        // comparison.
        inst.writeFile(
            "apps/GS/GS.ncc",
            commFileXml(
                communicationXml("GS1", "申报服务器", serverXml("10.1.0.1", 8101, "a"), false) +
                communicationXml("GS2", "查询服务器", serverXml("10.1.0.2", 8102, "b"), false) +
                communicationXml("GS3", "", serverXml("10.1.0.3", 8103, "c"), false) +
                communicationXml(
                    "GS4", "统一服务器",
                    serverXml("10.1.0.4", 8104, "d1") + serverXml("10.1.0.5", 8105, "d2"), true) +
                communicationXml("GS5", "五", serverXml("10.1.0.6", 8106, "e"), false) +
                communicationXml("GS6", "六", serverXml("10.1.0.7", 8107, "f"), false)));
        // Two communications against the six of GS: moving from GS to FP must hide rows that were
        // in use.
        inst.addSubApp({"FP", "发票", "apps/FP/", "FP.ncc", "", 0, true});
        inst.writeFile(
            "apps/FP/FP.ncc",
            commFileXml(
                communicationXml("FP1", "发票服务器", serverXml("10.2.0.1", 8201, "g"), false) +
                communicationXml("FP2", "只读", serverXml("10.2.0.2", 8202, "h"), true)));
        // Neither this entry nor the next may become a node: the tree test expects two children
        // from the four entries registered.
        inst.addSubApp({"NO", "无文件", "apps/NO/", "", "", 0, true});
        inst.addSubApp({"OFF", "停用", "apps/OFF/", "OFF.ncc", "", 0, false});
        // Comes last, once the files are written and the four entries are registered.
        paramset::commconfig::InitSubModelParameter();
    }

    // The caller owns the page. A test that lets the page close for good must call release()
    // first, because the page then deletes itself and the unique_ptr would delete it a second
    // time.
    std::unique_ptr<Tfrm_NetConfigInner> open() {
        std::unique_ptr<Tfrm_NetConfigInner> page(createFrame<Tfrm_NetConfigInner>());
        page->resize(900, 600);
        page->show();
        return page;
    }

    // The search has to be recursive, since the sub-applications sit one level below the business
    // node. Returns null when no node has exactly this text, and the first one when several do.
    static QTreeWidgetItem *node(Tfrm_NetConfigInner &page, const char *text) {
        const auto found =
            page.tv->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // Making the item current stands in for the mouse click. The ASSERT leaves only this helper,
    // so after a missing node the calling test still runs on.
    static void click(Tfrm_NetConfigInner &page, const char *text) {
        QTreeWidgetItem *item = node(page, text);
        ASSERT_NE(item, nullptr) << text;
        page.tv->setCurrentItem(item);
    }

    // proxy.local:3128, HTTP, with the user "bob".
    static void storeHttpProxyWithUser() {
        // Call this before open(): the proxy tests expect the page to come up with these values
        // already in its controls.
        paramset::commconfig::TProxyInfor stored;
        stored.enable = true;
        stored.server = "proxy.local";
        stored.port = 3128;
        stored.author = true;
        stored.user = "bob";
        paramset::commconfig::WriteProxyInfor(stored, "NetWork");
    }

    // The user types into a field and leaves it.
    static void type(TFlatEdit *edit, const QString &text) {
        // setText alone does not count as leaving the field, so OnExit is run by hand. The clamp
        // depends on it: "70000" typed through here becomes 65535, while a plain setText keeps
        // whatever it was given.
        edit->setText(text);
        if (edit->OnExit)
            edit->OnExit();
    }
};

// No click comes before the first mode checks: with sub-applications present, the page selects its
// first node by itself while it opens.
TEST_F(NetConfigPage, TheTreeListsTheKindsAndTheApplicationsWithACommunicationFile) {
    auto page = open();
    ASSERT_EQ(page->tv->topLevelItemCount(), 3);
    EXPECT_EQ(page->tv->topLevelItem(0)->text(0).toStdString(), "升级服务器");
    EXPECT_EQ(page->tv->topLevelItem(1)->text(0).toStdString(), "代理服务器");
    QTreeWidgetItem *business = page->tv->topLevelItem(2);
    ASSERT_EQ(business->childCount(), 2); // no node without a file name, none disabled
    EXPECT_EQ(business->child(0)->text(0).toStdString(), "申报");
    EXPECT_EQ(business->child(1)->text(0).toStdString(), "发票");

    EXPECT_EQ(page->tv->currentItem(), page->tv->topLevelItem(0));
    EXPECT_EQ(page->CurMode(), "update");
    EXPECT_TRUE(page->n2->isVisibleTo(page->nbParams)); // the page shown
    EXPECT_EQ(page->lblParams->text().toStdString(), "参数 升级服务器 ");
    // No "readonly" value: a fixed list with the last server, the port locked.
    EXPECT_FALSE(page->UpdateServer->isEditable());
    EXPECT_EQ(page->UpdateServer->currentText().toStdString(), "10.0.0.2");
    EXPECT_EQ(page->UpdatePort->text().toStdString(), "8002");
    EXPECT_FALSE(page->UpdatePort->isEnabled());

    click(*page, "代理服务器");
    EXPECT_EQ(page->CurMode(), "proxy");
    EXPECT_TRUE(page->n1->isVisibleTo(page->nbParams)); // the page shown
    click(*page, "业务服务器");
    EXPECT_EQ(page->CurMode(), "other");
    EXPECT_TRUE(page->n3->isVisibleTo(page->nbParams)); // the page shown
    EXPECT_FALSE(page->lblN3Hint->isHidden());
    // A sub-application is visited first so that rows are on show; returning to the parent node
    // must then hide them as well as bring back the hint.
    click(*page, "申报");
    click(*page, "业务服务器"); // back to the hint: the rows go
    EXPECT_FALSE(page->lblN3Hint->isHidden());
    EXPECT_TRUE(page->edtaddr[0]->isHidden());
    EXPECT_TRUE(page->lblTip[0]->isHidden());
}

TEST_F(NetConfigPage, ASubApplicationShowsFourRowsWithItsCaptionsAndItsServerList) {
    auto page = open();
    click(*page, "申报");
    EXPECT_TRUE(page->lblN3Hint->isHidden());
    // GS has six communications, but only the first four get a row; GS5 and GS6 do not appear on
    // the page.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(page->edtaddr[i]->isHidden()) << i;
    EXPECT_EQ(page->lblTip[0]->text().toStdString(), "申报服务器：");
    // Without a caption of its own, the row is named after the sub-application, with the row
    // number counted from one: index 2 gives 3.
    EXPECT_EQ(page->lblTip[2]->text().toStdString(), "申报服务器3：");
    EXPECT_EQ(page->edtaddr[1]->text().toStdString(), "10.1.0.2");
    EXPECT_EQ(page->edtport[1]->text().toStdString(), "8102");
    // The read-only one with two servers: its list is offered, its fields locked.
    EXPECT_FALSE(page->cmbaddr[3]->isHidden());
    // Row index 3 is GS4, whose two servers fill the list. Row 0 is the opposite case, with one
    // server and editable, so its list stays hidden and its field open.
    EXPECT_EQ(page->cmbaddr[3]->count(), 2);
    EXPECT_TRUE(page->edtaddr[3]->isReadOnly());
    EXPECT_TRUE(page->cmbaddr[0]->isHidden());
    EXPECT_FALSE(page->edtaddr[0]->isReadOnly());

    // FP2 separates the two rules: it is read-only, so its field is locked, but it has a single
    // server, so no list appears. The third row, used by GS a moment ago, must be hidden.
    click(*page, "发票");
    EXPECT_TRUE(page->edtaddr[2]->isHidden());
    EXPECT_TRUE(page->cmbaddr[1]->isHidden()) << "one server: no list";
    EXPECT_TRUE(page->edtaddr[1]->isReadOnly());
}

TEST_F(NetConfigPage, ProxyKindRulesSocks4AndThePortClamp) {
    storeHttpProxyWithUser();
    auto page = open();
    click(*page, "代理服务器");
    EXPECT_TRUE(page->chkUseProxy->isChecked());
    EXPECT_EQ(page->edtProxySvrPort->text().toStdString(), "3128");
    EXPECT_TRUE(page->edtProxyUserName->isEnabled());

    // The index is set in code, so the handler is called explicitly. The chosen kind now differs
    // from the stored HTTP, which resets the port to 1080 and empties the address; SOCKS4 also
    // switches off user validation and locks the name and password.
    page->cbxProxySvrType->setCurrentIndex(1); // SOCKS4
    page->cbxProxySvrTypeChange();
    EXPECT_EQ(page->edtProxySvrPort->text().toStdString(), "1080");
    EXPECT_EQ(page->edtProxySvrAddress->text().toStdString(), "");
    EXPECT_FALSE(page->chkProxyUserValidate->isChecked());
    EXPECT_FALSE(page->chkProxyUserValidate->isEnabled());
    EXPECT_FALSE(page->edtProxyUserName->isEnabled());
    EXPECT_FALSE(page->edtProxyUserPwd->isEnabled());

    // The use-mode list runs the same rule: the kind still differs.
    page->edtProxySvrAddress->setText("typed");
    // Only the use mode changes here, yet the typed address is lost: the rule compares the proxy
    // kind with the stored one, and index 1 still differs from index 0.
    page->cbx_proxyusetype->setCurrentIndex(2);
    page->cbxProxySvrTypeChange();
    EXPECT_EQ(page->edtProxySvrAddress->text().toStdString(), "");

    // With the stored kind chosen again, the typed port survives the handler. The validation box
    // can be used again, but it does not get its earlier tick back.
    page->cbxProxySvrType->setCurrentIndex(0); // back to the stored kind
    page->edtProxySvrPort->setText("3128");
    page->cbxProxySvrTypeChange();
    EXPECT_EQ(page->edtProxySvrPort->text().toStdString(), "3128");
    EXPECT_TRUE(page->chkProxyUserValidate->isEnabled());
    EXPECT_FALSE(page->chkProxyUserValidate->isChecked());

    type(page->edtProxySvrPort, "70000");
    EXPECT_EQ(page->edtProxySvrPort->text().toStdString(), "65535");
    // setChecked does not emit clicked, so the click handler is called by hand.
    page->chkUseProxy->setChecked(false);
    page->chkUseProxyClick();
    // The casts give the braced list one element type; the loop could not deduce it from pointers
    // to different widget classes.
    for (QWidget *w : {static_cast<QWidget *>(page->cbxProxySvrType),
                       static_cast<QWidget *>(page->edtProxySvrAddress),
                       static_cast<QWidget *>(page->BtnTestProxy),
                       static_cast<QWidget *>(page->cbx_proxyusetype),
                       static_cast<QWidget *>(page->chkProxyUserValidate)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

// What the user does to the controls reaches the rules: on this page the
// use-mode list runs the kind change as the kind list does.
TEST_F(NetConfigPage, ChoicesInEitherListAndClicksOnTheBoxesRunTheProxyRules) {
    storeHttpProxyWithUser();
    auto page = open();
    click(*page, "代理服务器");

    // Qt emits activated only for a choice made by the user, so the test sends the signal itself,
    // after the index is set, as it would be for a real choice.
    page->cbxProxySvrType->setCurrentIndex(2);
    emit page->cbxProxySvrType->activated(2);
    EXPECT_EQ(page->edtProxySvrPort->text().toStdString(), "1080");
    EXPECT_EQ(page->edtProxySvrAddress->text().toStdString(), "");
    page->edtProxySvrAddress->setText("typed");
    // The address is filled in again so that its disappearance proves the use-mode list ran the
    // rule too; kind 2 still differs from the stored kind 0.
    page->cbx_proxyusetype->setCurrentIndex(1);
    emit page->cbx_proxyusetype->activated(1);
    EXPECT_EQ(page->edtProxySvrAddress->text().toStdString(), "");

    // Checked first, because finding the field disabled after the click would prove nothing had it
    // been disabled before. Kind 2 leaves the name usable, unlike SOCKS4.
    ASSERT_TRUE(page->edtProxyUserName->isEnabled());
    // Unlike setChecked, click() also emits clicked, so the page's own connection is tested. The
    // stored proxy had validation on, and this click turns it off.
    page->chkProxyUserValidate->click();
    EXPECT_FALSE(page->edtProxyUserName->isEnabled());
    EXPECT_FALSE(page->edtProxyUserPwd->isEnabled());
    page->chkUseProxy->click();
    EXPECT_FALSE(page->cbxProxySvrType->isEnabled());
    EXPECT_FALSE(page->chkProxyUserValidate->isEnabled());
}

TEST_F(NetConfigPage, EveryInputHasItsLabelsNameAndTheTabOrderFollowsTheLayout) {
    auto page = open();
    // findChildren goes through all descendants, including those on pages not shown, so a field on
    // a hidden page needs its name as well.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!qobject_cast<TFlatEdit *>(w) && !qobject_cast<QComboBox *>(w) &&
            !qobject_cast<QTreeWidget *>(w))
            continue;
        if (w->objectName().isEmpty())
            continue; // a combo box's own line edit
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(page->edtProxySvrAddress->accessibleName().toStdString(), "服务器地址");
    EXPECT_EQ(page->edtProxyUserPwd->accessibleName().toStdString(), "密码");
    click(*page, "申报");
    // The row's caption is part of the name, so the port fields of different rows can be told
    // apart without seeing the layout.
    EXPECT_EQ(page->edtport[2]->accessibleName().toStdString(), "申报服务器3 服务器端口");

    const std::vector<QWidget *> proxyOrder{
        page->chkUseProxy,          page->cbx_proxyusetype, page->cbxProxySvrType,
        page->edtProxySvrAddress,   page->edtProxySvrPort,  page->BtnTestProxy,
        page->chkProxyUserValidate, page->edtProxyUserName, page->edtProxyUserPwd};
    std::vector<QWidget *> chain;
    // The focus chain is a ring that also holds widgets of no interest here, so others are skipped
    // and only the relative order of the nine counts. The do loop records the start before
    // comparing with it; the walk ends when all nine are found or the ring closes.
    QWidget *w = page->chkUseProxy;
    do {
        if (std::find(proxyOrder.begin(), proxyOrder.end(), w) != proxyOrder.end())
            chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != page->chkUseProxy && chain.size() < proxyOrder.size());
    EXPECT_EQ(chain, proxyOrder);
}

TEST_F(NetConfigPage, PendingBusinessChangesSurviveATreeClickAndAreSavedWhereTheyBelong) {
    auto page = open();
    click(*page, "申报");
    // The surrounding blanks are deliberate input: the value must come back trimmed.
    type(page->edtaddr[0], " 10.9.9.1 ");
    // Both sub-applications use the same row widgets, so the pending address must be kept outside
    // the fields: the row shows FP's own server now and the edited GS address on return.
    click(*page, "发票");
    EXPECT_EQ(page->edtaddr[0]->text().toStdString(), "10.2.0.1");
    click(*page, "申报");
    EXPECT_EQ(page->edtaddr[0]->text().toStdString(), "10.9.9.1");

    // Picking the second server of the read-only list: two pending changes.
    page->cmbaddr[3]->setCurrentIndex(1);
    // The handler counts rows from one, so 4 belongs to cmbaddr[3]. The second entry brings both
    // its address and its port into the locked fields.
    page->cmbaddr1Change(4);
    EXPECT_EQ(page->edtaddr[3]->text().toStdString(), "10.1.0.5");
    EXPECT_EQ(page->edtport[3]->text().toStdString(), "8105");
    // Three changes: the address of GS1, and the address and port of GS4.
    EXPECT_EQ(page->business().NetModifies().size(), 3u);

    // Taken before saving, to show that the installed file stays as it was. Edits to an editable
    // communication go into the user's copy of the file, while the choice made for the read-only
    // GS4 goes into the user configuration under its name.
    const std::string installed = inst.readFile("apps/GS/GS.ncc");
    page->tbtnSaveClick();
    ASSERT_TRUE(page->SaveOk()) << lastMessage();
    EXPECT_EQ(inst.readFile("apps/GS/GS.ncc"), installed);
    const std::string userCopy = inst.readFile("users/default/apps/GS/GS.ncc");
    EXPECT_NE(userCopy.find("10.9.9.1"), std::string::npos);
    // The old address must be gone: the edit replaces the server and does not add a second one.
    EXPECT_EQ(userCopy.find("10.1.0.1"), std::string::npos);
    EXPECT_EQ(paramset::host::GetUserConfigParam("GS4", "ip", ""), "10.1.0.5");
    EXPECT_EQ(paramset::host::GetUserConfigParam("GS4", "port", ""), "8105");
    // Saving asks the host for the normal page size, and says nothing.
    EXPECT_EQ(TesselShownMessageCount(), 0);
}

TEST_F(NetConfigPage, ACheckFailureShowsItsPageFocusesItsFieldAndWritesNothing) {
    auto page = open();
    click(*page, "代理服务器");
    page->chkUseProxy->setChecked(true);
    page->chkUseProxyClick();
    page->edtProxySvrAddress->setText("proxy.local");
    page->edtProxySvrPort->setText("");
    // Leaves the proxy page on purpose, so that the failed check has to bring it back, select its
    // node and put the focus in the empty port field.
    click(*page, "升级服务器");
    page->tbtnSaveClick();
    EXPECT_FALSE(page->SaveOk());
    EXPECT_EQ(lastMessage(), "代理服务器端口不能为空！");
    EXPECT_TRUE(page->n1->isVisibleTo(page->nbParams)); // the page shown
    EXPECT_EQ(page->tv->currentItem()->text(0).toStdString(), "代理服务器");
    EXPECT_EQ(page->focusWidget(), page->edtProxySvrPort);
    // The checks run before anything is stored: neither the proxy file nor a call to the
    // environment update may result from a refused save.
    EXPECT_FALSE(inst.exists("sysdrive/VelMora/common/proxy.ini"));
    EXPECT_TRUE(testsupport::envUpdateCalls().empty());

    page->edtProxySvrPort->setText("8080");
    page->chkProxyUserValidate->setChecked(true);
    page->chkProxyUserValidateClick();
    // A user name made only of blanks counts as empty.
    page->edtProxyUserName->setText("  ");
    page->tbtnSaveClick();
    EXPECT_EQ(lastMessage(), "请选择用户名！");
    EXPECT_EQ(page->focusWidget(), page->edtProxyUserName);

    page->edtProxyUserName->setText("alice");
    page->edtProxyUserPwd->setText("pw");
    page->tbtnSaveClick();
    ASSERT_TRUE(page->SaveOk()) << lastMessage();
    EXPECT_EQ(paramset::commconfig::ReadProxyInfor("NetWork").server, "proxy.local");
    // Of the three save attempts only the last passes the checks, and it makes the single call.
    EXPECT_EQ(testsupport::envUpdateProxyCalls().size(), 1u);
}

TEST_F(NetConfigPage, TheCloseQuestionFollowsTheSnapshot) {
    {
        auto page = open();
        QPointer<Tfrm_NetConfigInner> watched(page.get());
        // Ownership is given up before close(), since an accepted close ends in the page deleting
        // itself.
        page.release()->close();
        // Deferred deletion waits for an event loop, which a test body does not run, so the
        // pending delete is delivered here and the QPointer becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << "closes without a question";
        EXPECT_EQ(TesselShownMessageCount(), 0);
    }
    {
        auto page = open();
        click(*page, "申报");
        type(page->edtport[0], "70000"); // clamped to 65535 on leaving
        page->edtport[0]->setText("");   // and then emptied: the save must fail
        // Answers are queued ahead, because the question is asked inside close(): 1 stands for yes
        // and 0 for no.
        TesselQueueAnswer(1);
        EXPECT_FALSE(page->close()) << "yes, and the save fails: the page stays";
        // The question is message 0 and the failed check follows it. The page is not released
        // here, because a refused close leaves it with the unique_ptr.
        EXPECT_EQ(TesselShownMessageCount(), 2);
        char text[256];
        TesselShownMessage(0, text, sizeof text);
        EXPECT_STREQ(text, "是否保存您当前的修改？");
        EXPECT_EQ(lastMessage(), "服务器端口不能为空！");

        TesselClearShownMessages();
        TesselQueueAnswer(0);
        QPointer<Tfrm_NetConfigInner> watched(page.get());
        EXPECT_TRUE(page.release()->close()) << "no: closes without saving";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
        // Still no user copy: the first attempt failed its check and the second was declined.
        EXPECT_FALSE(inst.exists("users/default/apps/GS/GS.ncc"));
    }
}

// Folders where the update server's file and the updater's proxy file
// belong: no write can replace them, not even root's.
TEST_F(NetConfigPage, AStoreThatFailsIsNamedTheBusinessServersAreSavedAndThePageStaysOpen) {
    // Replaces the fixture's file before the page is opened; here the readonly item is spelled out
    // with the value 0.
    inst.writeFile("MainCommunication.ncc",
                   commFileXml("<COMMUNICATION><NAME>AUTHCOMMUNICATION</NAME><SERVERS>" +
                               serverXml("10.0.0.1", 8001, "up/one") +
                               "</SERVERS><EXT><ITEM name=\"readonly\" value=\"0\"/></EXT>"
                               "</COMMUNICATION>"));
    auto page = open();
    click(*page, "申报");
    type(page->edtaddr[0], "10.9.9.1");
    const std::string mainFile = inst.path("MainCommunication.ncc");
    // Done only after the page has loaded the file, so opening works and just the save meets a
    // folder where it wants to write a file.
    std::filesystem::remove(mainFile);
    std::filesystem::create_directories(mainFile);
    std::filesystem::create_directories(testsupport::updaterProxyFile());

    page->tbtnSaveClick();
    EXPECT_FALSE(page->SaveOk());
    const std::string shown = lastMessage();
    // rfind from position 0 that returns 0 means "starts with". The update server's failure comes
    // first and the updater's follows on a new line, so one message names both.
    EXPECT_EQ(shown.rfind("保存代理信息发生异常。升级服务器文件[" + mainFile + "]保存失败：", 0),
              0u)
        << shown;
    EXPECT_NE(shown.find("\n升级程序的代理设置保存失败："), std::string::npos) << shown;
    EXPECT_NE(shown.find("Is a directory"), std::string::npos) << shown;
    // The proxy and the business servers were saved all the same.
    EXPECT_TRUE(inst.exists("sysdrive/VelMora/common/proxy.ini"));
    // One failing store does not stop the others, though SaveOk() stays false for the save as a
    // whole.
    EXPECT_NE(inst.readFile("users/default/apps/GS/GS.ncc").find("10.9.9.1"), std::string::npos);

    // Closing asks, saves again, fails again: the page stays.
    TesselClearShownMessages();
    TesselQueueAnswer(1);
    EXPECT_FALSE(page->close());
    // The question and then the same error text again, as both folders are still in the way.
    EXPECT_EQ(TesselShownMessageCount(), 2);
    EXPECT_EQ(lastMessage(), shown);
}

// With no enabled sub-application the page ends its creation after loading:
// nothing selected, the update page shown, and no mode until a click.
using NetConfigPageAlone = windowtest::WindowTest;

TEST_F(NetConfigPageAlone, WithoutSubApplicationsTheTreeHasNoSelectionAndNoMode) {
    std::unique_ptr<Tfrm_NetConfigInner> page(createFrame<Tfrm_NetConfigInner>());
    page->show();
    EXPECT_EQ(page->tv->topLevelItemCount(), 3);
    EXPECT_EQ(page->tv->currentItem(), nullptr);
    EXPECT_TRUE(page->n2->isVisibleTo(page->nbParams)); // the page shown
    EXPECT_EQ(page->CurMode(), "");
    // The snapshot is what closing compares with; left empty, it does not match the page, which
    // counts as a change.
    EXPECT_TRUE(page->SavedSnapshot().isEmpty());
    // So even without an edit, closing asks.
    TesselQueueAnswer(0);
    EXPECT_TRUE(page.release()->close());
    EXPECT_EQ(lastMessage(), "是否保存您当前的修改？");
}

// The test waits inside the window: it paints, its timers run, and its test
// buttons cannot start a second test until the first is over.
TEST_F(NetConfigPage, AWaitingTestKeepsTheWindowWorking) {
    testsupport::SilentPort silent;
    ASSERT_TRUE(silent.ok()) << silent.error();
    inst.writeFile(
        "MainCommunication.ncc",
        commFileXml(communicationXml("AUTHCOMMUNICATION", "升级",
                                     serverXml("127.0.0.1", silent.port(), "up"), false)));
    auto page = open();
    // Short enough for a test, yet long enough for the 100 ms timer: about 15 ticks fit into 1500
    // ms, and 5 are required, which leaves room for a slow machine.
    page->testTimeoutMs = 1500;
    click(*page, "申报"); // so that the rows' test buttons exist
    click(*page, "升级服务器");

    // Counts paint events and returns false, so that each one still reaches the widget. Qt drops
    // the filter by itself when the counter is destroyed, which happens before the page goes.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    page->n2->installEventFilter(&counter);

    int ticks = 0;
    bool disabledWhileWaiting = false;
    bool secondTestStarted = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Asks for a repaint on each tick; without a request there might be nothing to paint, and
        // the count would say nothing about the window.
        page->n2->update();
        if (page->testRunning()) {
            disabledWhileWaiting =
                !page->BtnTestUpdate->isEnabled() && !page->btnTestCon[0]->isEnabled();
            // A second call must return without a word while the first test waits; a new message
            // would mean that it ran.
            const int before = TesselShownMessageCount();
            page->BtnTestUpdateClick(); // what a second click would run
            secondTestStarted = TesselShownMessageCount() != before;
        }
    });
    timer.start(100);
    // Returns only when the test is over. The timer can fire in between only if the wait handles
    // events, so the ticks themselves show that the window was not blocked.
    page->BtnTestUpdateClick();
    timer.stop();

    EXPECT_GE(ticks, 5);
    EXPECT_GE(counter.paints, 3);
    EXPECT_TRUE(disabledWhileWaiting);
    EXPECT_FALSE(secondTestStarted);
    EXPECT_EQ(lastMessage(), "更新服务器通讯测试失败！");
    // The buttons must be released after a failed test too, or the user could not try again.
    EXPECT_TRUE(page->BtnTestUpdate->isEnabled());
    EXPECT_FALSE(page->testRunning());
}

} // namespace

namespace {

// A proxy entered and saved on the page, tested with the page's own button
// through tinyproxy with basic authentication; the administrator's command
// line then reaches the same origin through the saved proxy.
TEST_F(NetConfigPage, APageSavedProxyWorksForThePageAndForTheCommandLine) {
    testsupport::HttpOrigin origin;
    ASSERT_TRUE(origin.ok()) << origin.error();
    auto proxy = testsupport::ProxyProcess::tinyproxy("alice", "s3cret-pw");
    ASSERT_TRUE(proxy && proxy->ok()) << (proxy ? proxy->error() : "no tinyproxy");
    // The page's proxy test takes its target from this file, so it is pointed at the local origin,
    // whose port is known only at run time.
    inst.writeFile("AppComs/Main/ZVCommon.ini",
                   "[SysCofig]\r\nNetTestUrl=127.0.0.1\r\nNetTestPort=" +
                       std::to_string(origin.port()) + "\r\n");

    auto page = open();
    click(*page, "代理服务器");
    page->chkUseProxy->setChecked(true);
    page->chkUseProxyClick();
    page->edtProxySvrAddress->setText("127.0.0.1");
    type(page->edtProxySvrPort, QString::number(proxy->port()));
    page->chkProxyUserValidate->setChecked(true);
    page->chkProxyUserValidateClick();
    page->edtProxyUserName->setText("alice");
    page->edtProxyUserPwd->setText("wrong");
    // Nothing has been saved yet: the button tests what stands in the fields.
    page->BtnTestProxyClick();
    EXPECT_EQ(lastMessage(), "代理服务器通讯测试失败！") << "the proxy refuses a wrong password";
    // Beside it, what the proxy said.
    const std::string line = page->lblTestResult->text().toStdString();
    EXPECT_FALSE(page->lblTestResult->isHidden());
    // The line repeats the message and adds details after a space, among them the HTTP status and
    // the time taken.
    EXPECT_EQ(line.rfind("代理服务器通讯测试失败！ ", 0), 0u) << line;
    EXPECT_NE(line.find("HTTP 401"), std::string::npos) << line;
    EXPECT_NE(line.find(" ms，"), std::string::npos) << line;

    page->edtProxyUserPwd->setText("s3cret-pw");
    page->tbtnSaveClick();
    ASSERT_TRUE(page->SaveOk()) << lastMessage();
    // Counted after the save and just before the test, so the difference of one belongs to this
    // click alone.
    const size_t before = origin.requestCount();
    page->BtnTestProxyClick();
    EXPECT_EQ(lastMessage(), "代理服务器通讯测试成功！");
    EXPECT_EQ(origin.requestCount(), before + 1);
    EXPECT_TRUE(page->BtnTestProxy->isEnabled());
    EXPECT_TRUE(page->n1->isEnabled());

    // A separate process that is given only the home folder and the target, so it has to find the
    // proxy and its password in what the page saved.
    const auto run = testsupport::runProgram(inst, "paramset",
                                             {"--home", inst.home(), "test-server", "127.0.0.1",
                                              std::to_string(origin.port()), "--use-saved-proxy"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("result:       success"), std::string::npos) << run.out;
    // One request from the page's test and one from the command line.
    EXPECT_EQ(origin.requestCount(), before + 2);
}

} // namespace
