/*
 * Builds the compact network settings dialog in code and moves values between its controls and one
 * settings model, which does the loading, checking and saving. FormCreate fills the controls from
 * the model. Save and both connection tests first copy the controls back into it, then act on the
 * model's values alone, so a handler that skips that copy would work on stale data. The proxy
 * controls are handed to a helper that shares the same model. Creating a cooperative client goes
 * past the model to a tool library and leaves a flag behind, which turns the next successful save
 * into an application restart.
 */
#include "frm_netconfignew.h"

#include "controlkit/fieldname.h"
#include "controlkit/flatedit.h"
#include "controlkit/flatstyle.h"
#include "frames/applicationwindow.h"
#include "proxycontrols.h"
#include "testresult.h"

#include "connectivity/rqtclienttool.h"
#include "connectivity/serverconnection.h"
#include "host/hostlib.h"
#include "host/paramstring.h"
#include "platform/windowmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <exception>

namespace paramset::pages {

namespace {

// How long a connection test may take, as the full page waits.
constexpr int kTestTimeoutMs = 10000;

QString utf8(const char *text) { return QString::fromUtf8(text); }

// Returns the widget with its own type, so that creating, naming and assigning to a typed member
// fit in one expression.
template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

// A label and the field it names, so that screen readers and automation
// find the field by the label's text.
QLabel *labelFor(QWidget *parent, const char *name, const char *text, QWidget *field,
                 const QRect &where) {
    // The field must already exist when its label is made, which is why the tab builders create
    // each field before the label in front of it.
    auto *label = named(new QLabel(utf8(text), parent), name);
    label->setGeometry(where);
    controlkit::NameByLabel(label, field);
    return label;
}

controlkit::TFlatEdit *portEdit(QWidget *parent, const char *name, const char *initial) {
    auto *edit = named(new controlkit::TFlatEdit(parent), name);
    controlkit::AcceptDigitsOnly(edit, 5);
    edit->setText(utf8(initial));
    return edit;
}

// The state pictures of the cooperative tab, drawn once for the process.
QImage statePicture(const QColor &colour, int state) {
    QImage picture(20, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without this fill the corners outside the disc would
    // show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The disc spans 1 to 19 in a 20 pixel picture, which leaves a one pixel margin for the
    // smoothed edge.
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (state == Tfrm_NetConfignew::CoopSuccess) {
        painter.drawPolyline(QPolygonF({QPointF(5.5, 10), QPointF(8.5, 13), QPointF(14.5, 7)}));
    } else if (state == Tfrm_NetConfignew::CoopFailure) {
        painter.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        painter.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    } else {
        // Any state other than success and failure lands here and gets two clock hands from the
        // centre (10, 10): one straight up, one to the lower right.
        painter.drawLine(QPointF(10, 10), QPointF(10, 5));
        painter.drawLine(QPointF(10, 10), QPointF(13.5, 12));
    }
    return picture;
}

// The literals 0, 1 and 2 are the values of CoopSuccess, CoopFailure and CoopWaiting. Renumbering
// that enum without changing them would put the wrong sign on a coloured disc.
struct CoopPictures {
    QPixmap imgSucc = QPixmap::fromImage(statePicture(QColor(36, 162, 78), 0));
    QPixmap imgFail = QPixmap::fromImage(statePicture(QColor(225, 126, 126), 1));
    QPixmap imgWait = QPixmap::fromImage(statePicture(QColor(204, 204, 204), 2));
};

// A QPixmap needs a running GUI application. The function-local static puts off the drawing until
// the first message is shown; a namespace-level object would be built before the application
// exists.
const CoopPictures &coopPictures() {
    static const CoopPictures pictures;
    return pictures;
}

// A step caption of the cooperative tab: the number in italics, in the
// tab's accent colour, then the text.
QLabel *stepCaption(QWidget *parent, int number, const char *text, int y) {
    auto *caption = new QLabel(parent);
    caption->setObjectName(QStringLiteral("lblStep%1").arg(number));
    caption->setTextFormat(Qt::RichText);
    // The caption is HTML, so the text is escaped before it goes in. The number fills %1 first and
    // the text %2 last, so a percent sign in the text is not taken for a placeholder. Number 1
    // gives the object name lblStep1 and a caption that starts with "1.".
    caption->setText(QStringLiteral("<span style=\"font-style:italic; color:#3FA8EB; "
                                    "font-size:12pt;\">%1.</span>&nbsp;%2")
                         .arg(number)
                         .arg(utf8(text).toHtmlEscaped()));
    caption->setGeometry(20, y, 300, 26);
    return caption;
}

} // namespace

// The order matters here: the three builders assign the control members, and the connections and
// ProxyControls then use those pointers. No settings are read yet; that waits for FormCreate.
Tfrm_NetConfignew::Tfrm_NetConfignew(QWidget *owner)
    : Tfrm_CustomDlgNew(owner), model_(settings::NetConfigOptions::Dialog()) {
    setObjectName(QStringLiteral("Tfrm_NetConfignew"));
    setDialogTitle("网络参数设置");
    resize(475, 348 + 35 + 50);

    auto *layout = new QVBoxLayout(pnl_client);
    layout->setContentsMargins(10, 8, 10, 4);
    pc = named(new QTabWidget(pnl_client), "pc");
    // The tab row is where the focus stops, not the frame around it.
    pc->setFocusPolicy(Qt::NoFocus);
    // This copies the title as it stands now, so the title has to be set earlier, and changing it
    // later would not reach the tab bar.
    pc->tabBar()->setAccessibleName(windowTitle());
    layout->addWidget(pc);
    // The server tab must stay first, since FormCreate opens the dialog on index 0. The
    // cooperative tab is looked up by its widget and may move.
    pc->addTab(buildServerTab(), utf8("服务器设置"));
    pc->addTab(buildProxyTab(), utf8("代理设置"));
    pc->addTab(buildCoopTab(), utf8("协作版设置"));

    auto *bottom = new QHBoxLayout(pnl_bottom);
    bottom->setContentsMargins(10, 0, 16, 0);
    lblTestResult = named(new QLabel(pnl_bottom), "lblTestResult");
    lblTestResult->setWordWrap(true);
    lblTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTestResult->hide();
    bottom->addWidget(lblTestResult, 1);
    // A layout skips hidden widgets, so while the result label is hidden this stretch is what
    // keeps the save button at the right edge.
    bottom->addStretch();
    BtnSave = named(new QPushButton(utf8("保存"), pnl_bottom), "BtnSave");
    bottom->addWidget(BtnSave);

    connect(BtnSave, &QPushButton::clicked, this, &Tfrm_NetConfignew::BtnSaveClick);
    connect(BtnTestUpdate, &QPushButton::clicked, this, &Tfrm_NetConfignew::BtnTestUpdateClick);
    connect(BtnTestProxy, &QPushButton::clicked, this, &Tfrm_NetConfignew::BtnTestProxyClick);
    // The signal carries the new index, but the slot takes no argument and asks the combo box
    // itself, so it can also be called directly.
    connect(UpdateServer, &QComboBox::currentIndexChanged, this,
            &Tfrm_NetConfignew::UpdateServerChange);
    // Only the kind list: changing the use mode resets nothing here.
    proxy_ = new ProxyControls(this, model_,
                               {chkUseProxy, cbx_proxyusetype, cbxProxySvrType, edtProxySvrAddress,
                                edtProxySvrPort, BtnTestProxy, chkProxyUserValidate,
                                edtProxyUserName, edtProxyUserPwd},
                               ProxyControls::Wiring::KindListOnly);
    connect(btnXZCreate, &QPushButton::clicked, this, &Tfrm_NetConfignew::btnXZCreateClick);
}

Tfrm_NetConfignew::~Tfrm_NetConfignew() = default;

// The page is created without a parent; addTab in the constructor hands it to the tab widget,
// which then owns it with its children. The positions inside are relative to the page.
QWidget *Tfrm_NetConfignew::buildServerTab() {
    tsNetSet = named(new QWidget, "tsNetSet");
    tsNetSet->setAutoFillBackground(true);
    UpdateServer = named(new QComboBox(tsNetSet), "UpdateServer");
    UpdateServer->setGeometry(150, 30, 260, 26);
    lbl1 = labelFor(tsNetSet, "lbl1", "升级服务器地址：", UpdateServer, QRect(30, 30, 120, 26));
    UpdatePort = portEdit(tsNetSet, "UpdatePort", "0");
    UpdatePort->setGeometry(150, 72, 120, 26);
    // Read-only stops typing but not setText, so the port can still follow the selected server
    // through UpdateServerChange and LoadUpdateServers.
    UpdatePort->setReadOnly(true);
    UpdatePort->setAttribute(Qt::WA_InputMethodEnabled, false);
    lbl2 = labelFor(tsNetSet, "lbl2", "升级服务器端口：", UpdatePort, QRect(30, 72, 120, 26));
    BtnTestUpdate = named(new QPushButton(utf8("测试连接"), tsNetSet), "BtnTestUpdate");
    BtnTestUpdate->setGeometry(290, 72, 90, 26);
    // Both test buttons say "测试连接": a screen reader tells them apart by this.
    BtnTestUpdate->setAccessibleDescription(utf8("测试升级服务器的连接"));
    return tsNetSet;
}

// The panel n1 fills the whole tab and holds all the proxy controls, so a proxy test can switch
// them off together by disabling this one widget. Positions within grp1 and grp2 are relative to
// those boxes, not to the panel.
QWidget *Tfrm_NetConfignew::buildProxyTab() {
    tsProxySet = named(new QWidget, "tsProxySet");
    auto *page = new QVBoxLayout(tsProxySet);
    page->setContentsMargins(0, 0, 0, 0);
    n1 = named(new QWidget(tsProxySet), "n1");
    n1->setAutoFillBackground(true);
    page->addWidget(n1);
    chkUseProxy = named(new QCheckBox(utf8("使用代理服务器"), n1), "chkUseProxy");
    chkUseProxy->setGeometry(16, 8, 200, 24);

    grp1 = named(new QGroupBox(n1), "grp1");
    grp1->setGeometry(10, 34, 430, 150);
    cbx_proxyusetype = named(new QComboBox(grp1), "cbx_proxyusetype");
    cbx_proxyusetype->setGeometry(100, 14, 310, 26);
    lbl6 = labelFor(grp1, "lbl6", "使用方式：", cbx_proxyusetype, QRect(14, 14, 86, 26));
    cbxProxySvrType = named(new QComboBox(grp1), "cbxProxySvrType");
    cbxProxySvrType->addItems({utf8("HTTP代理"), utf8("SOCKET4代理"), utf8("SOCKET5代理")});
    cbxProxySvrType->setGeometry(100, 48, 140, 26);
    lbl3 = labelFor(grp1, "lbl3", "代理类型：", cbxProxySvrType, QRect(14, 48, 86, 26));
    edtProxySvrAddress = named(new controlkit::TFlatEdit(grp1), "edtProxySvrAddress");
    edtProxySvrAddress->setGeometry(100, 82, 310, 26);
    lbl4 = labelFor(grp1, "lbl4", "服务器地址：", edtProxySvrAddress, QRect(14, 82, 86, 26));
    edtProxySvrPort = portEdit(grp1, "edtProxySvrPort", "80");
    edtProxySvrPort->setGeometry(100, 116, 100, 26);
    lbl5 = labelFor(grp1, "lbl5", "端口：", edtProxySvrPort, QRect(14, 116, 86, 26));
    BtnTestProxy = named(new QPushButton(utf8("测试连接"), grp1), "BtnTestProxy");
    BtnTestProxy->setGeometry(220, 116, 90, 26);
    BtnTestProxy->setAccessibleDescription(utf8("通过代理服务器测试连接"));

    chkProxyUserValidate = named(new QCheckBox(utf8("需要用户验证"), n1), "chkProxyUserValidate");
    chkProxyUserValidate->setGeometry(16, 190, 200, 24);
    grp2 = named(new QGroupBox(n1), "grp2");
    grp2->setGeometry(10, 214, 430, 84);
    edtProxyUserName = named(new controlkit::TFlatEdit(grp2), "edtProxyUserName");
    edtProxyUserName->setGeometry(100, 14, 200, 26);
    lbl7 = labelFor(grp2, "lbl7", "用户名：", edtProxyUserName, QRect(14, 14, 86, 26));
    edtProxyUserPwd = named(new controlkit::TFlatEdit(grp2), "edtProxyUserPwd");
    // The echo mode changes what is drawn, not what text() returns.
    edtProxyUserPwd->setEchoMode(QLineEdit::Password);
    edtProxyUserPwd->setGeometry(100, 48, 200, 26);
    lbl8 = labelFor(grp2, "lbl8", "密码：", edtProxyUserPwd, QRect(14, 48, 86, 26));

    // Each control gets its own disabled flag, separate from the state of n1. The check box
    // chkUseProxy is left out, so it stays usable as the switch for the rest.
    for (QWidget *w : std::initializer_list<QWidget *>{
             cbx_proxyusetype, cbxProxySvrType, edtProxySvrAddress, edtProxySvrPort, BtnTestProxy,
             chkProxyUserValidate, edtProxyUserName, edtProxyUserPwd})
        w->setEnabled(false);
    return tsProxySet;
}

QWidget *Tfrm_NetConfignew::buildCoopTab() {
    tsXZ = named(new QWidget, "tsXZ");
    auto *page = new QVBoxLayout(tsXZ);
    page->setContentsMargins(0, 0, 0, 0);
    pnlXZClient = named(new QWidget(tsXZ), "pnlXZClient");
    page->addWidget(pnlXZClient);

    QLabel *step1 = stepCaption(pnlXZClient, 1, "请输入主机IP", 14);
    edtHostIP = named(new controlkit::TFlatEdit(pnlXZClient), "edtHostIP");
    edtHostIP->setGeometry(44, 44, 260, 26);
    // The caption's text is HTML with the step number in it, so the field is given the plain words
    // as its name instead of going through labelFor.
    edtHostIP->setAccessibleName(utf8("请输入主机IP"));
    step1->setBuddy(edtHostIP);
    stepCaption(pnlXZClient, 2, "请确认主机信息", 84);
    QuilletLabel11 = named(new QLabel(utf8("主机用户名："), pnlXZClient), "QuilletLabel11");
    QuilletLabel11->setGeometry(44, 114, 90, 26);
    // This text stands until FormCreate or a successful creation puts the host's user name here;
    // in an installation that is not cooperative the tab is hidden and it is never seen.
    lblKHJHostUser = named(new QLabel(utf8("XXXXXXXXXXXX"), pnlXZClient), "lblKHJHostUser");
    lblKHJHostUser->setGeometry(134, 114, 260, 26);
    lblKHJHostUser->setTextInteractionFlags(Qt::TextSelectableByKeyboard |
                                            Qt::TextSelectableByMouse);
    // The third step has no words of its own: the caption shows just the number and the button
    // beside it serves as the text.
    stepCaption(pnlXZClient, 3, "", 154);
    btnXZCreate = named(new QPushButton(utf8("开始创建"), pnlXZClient), "btnXZCreate");
    btnXZCreate->setGeometry(44, 156, 100, 26);

    pnlKHJMsgArea = named(new QWidget(pnlXZClient), "pnlKHJMsgArea");
    pnlKHJMsgArea->setGeometry(20, 200, 420, 60);
    auto *area = new QHBoxLayout(pnlKHJMsgArea);
    area->setContentsMargins(0, 0, 0, 0);
    imgKHJMsg = named(new QLabel(pnlKHJMsgArea), "imgKHJMsg");
    // The size matches the 20 by 20 state pictures, so they are neither clipped nor padded, and
    // the message keeps its place when the picture changes.
    imgKHJMsg->setFixedSize(20, 20);
    area->addWidget(imgKHJMsg, 0, Qt::AlignVCenter);
    lblKHJMsg = named(new QLabel(pnlKHJMsgArea), "lblKHJMsg");
    lblKHJMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblKHJMsg->setWordWrap(true);
    area->addWidget(lblKHJMsg, 1);
    return tsXZ;
}

// Fills the dialog once it is built. The server and proxy settings are loaded in either kind of
// installation; the tool library is loaded only in a cooperative one, because of the early return.
void Tfrm_NetConfignew::FormCreate() {
    Tfrm_CustomDlgNew::FormCreate();
    // The proxy panel and its two check boxes look like the first tab.
    const QColor tabColour = tsNetSet->palette().color(QPalette::Window);
    for (QWidget *w : std::initializer_list<QWidget *>{n1, chkUseProxy, chkProxyUserValidate}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, tabColour);
        w->setPalette(p);
    }
    pc->setCurrentIndex(0);
    LoadUpdateServers();
    LoadProxy();
    const bool cooperative = host::IsCooperative();
    // Hiding keeps the page and its controls alive, so the pointers to them stay valid even when
    // the tab is not offered.
    pc->setTabVisible(pc->indexOf(tsXZ), cooperative);
    if (!cooperative)
        return;
    connectivity::TRQTClientToolDll &tool = connectivity::RQTClientTool();
    // The library has to be loaded before the host address and user name are asked of the tool
    // below.
    tool.Load(host::AppPath() + connectivity::TRQTClientToolDll::LibraryFileName(),
              static_cast<int32_t>(platform::windowHandle(frames::applicationWindow())));
    edtHostIP->setText(QString::fromStdString(tool.HostIP()));
    lblKHJHostUser->setText(QString::fromStdString(tool.HostUserName()));
    coopCreated_ = false;
}

void Tfrm_NetConfignew::ApplySkinScheme() { Tfrm_CustomDlgNew::ApplySkinScheme(); }

// Shows a message with the picture and text colour of its state. A state outside CoopState changes
// the text alone and keeps the previous picture and colour.
void Tfrm_NetConfignew::ShowCoopMessage(const QString &text, int state) {
    const CoopPictures &pictures = coopPictures();
    // A default QColor is invalid, and the switch leaves it so for an unknown state; the isValid
    // test below relies on that to skip the palette.
    QColor colour;
    switch (state) {
    case CoopSuccess:
        imgKHJMsg->setPixmap(pictures.imgSucc);
        colour = QColor(36, 162, 78);
        break;
    case CoopFailure:
        imgKHJMsg->setPixmap(pictures.imgFail);
        colour = QColor(225, 126, 126);
        break;
    case CoopWaiting:
        imgKHJMsg->setPixmap(pictures.imgWait);
        colour = QColor(204, 204, 204);
        break;
    default: break;
    }
    lblKHJMsg->setText(text);
    if (colour.isValid()) {
        QPalette p = lblKHJMsg->palette();
        p.setColor(QPalette::WindowText, colour);
        lblKHJMsg->setPalette(p);
    }
    // The tool's calls block this thread: what it says must be on screen first.
    pnlKHJMsgArea->repaint();
}

void Tfrm_NetConfignew::LoadUpdateServers() {
    model_.LoadUpdateServers();
    // Clearing the list and adding the first entry move the current index to -1 and then 0.
    // Unblocked, each move would run UpdateServerChange against a half-filled list and pass the
    // model an index the user never chose.
    const QSignalBlocker quiet(UpdateServer);
    UpdateServer->clear();
    for (const settings::UpdateServerEntry &entry : model_.updateServers())
        UpdateServer->addItem(QString::fromStdString(entry.address));
    const bool readOnly = model_.updateReadOnly();
    controlkit::setComboEditable(UpdateServer, !readOnly);
    UpdatePort->setEnabled(!readOnly);
    // The selection comes after the switch of edit mode, so an editable box shows the chosen entry
    // in its edit line, which is where currentText reads from. The signal is still blocked, so the
    // port has to be set by hand in the next step.
    UpdateServer->setCurrentIndex(model_.selectedUpdateServer());
    UpdatePort->setText(QString::fromStdString(model_.values.updatePort));
}

// The model takes the new index first and the port is then read back from it. Typing an address
// does not in itself move the index, so typed text reaches the model through collectValues, not
// here.
void Tfrm_NetConfignew::UpdateServerChange() {
    model_.UpdateServerChange(UpdateServer->currentIndex());
    UpdatePort->setText(QString::fromStdString(model_.values.updatePort));
}

// The model must be loaded first: ShowLoaded brings the controls in line with what it holds.
void Tfrm_NetConfignew::LoadProxy() {
    model_.LoadProxy();
    proxy_->ShowLoaded();
}

// Copies the raw text without judging it; the model's checks do that afterwards. For an editable
// server list currentText is whatever was typed, even if it matches no entry.
void Tfrm_NetConfignew::collectValues() {
    model_.values.updateServer = UpdateServer->currentText().toStdString();
    model_.values.updatePort = UpdatePort->text().toStdString();
    proxy_->Collect();
}

// This and the next two handlers only pass the event on to ProxyControls, so the rules on which
// proxy fields are usable stay in one place. The constructor does not connect them itself.
void Tfrm_NetConfignew::chkUseProxyClick() { proxy_->UseProxyClick(); }

void Tfrm_NetConfignew::cbxProxySvrTypeChange() { proxy_->KindChange(); }

void Tfrm_NetConfignew::chkProxyUserValidateClick() { proxy_->AuthorClick(); }

void Tfrm_NetConfignew::showCheckFailure(const settings::CheckResult<settings::NetField> &check) {
    using settings::NetField;
    QWidget *field = nullptr;
    switch (check.field) {
    case NetField::UpdateServer: field = UpdateServer; break;
    case NetField::UpdatePort: field = UpdatePort; break;
    case NetField::ProxyAddress: field = edtProxySvrAddress; break;
    case NetField::ProxyPort: field = edtProxySvrPort; break;
    case NetField::ProxyUser: field = edtProxyUserName; break;
    case NetField::ProxyPassword: field = edtProxyUserPwd; break;
    case NetField::None: break;
    }
    if (field) {
        // The tab is switched before the focus is set, because a field on a hidden page cannot
        // take it. A failed ProxyPort, for example, picks edtProxySvrPort, which is not inside
        // tsNetSet, so the proxy tab comes forward. With NetField::None neither the tab nor the
        // focus moves and just the message appears.
        pc->setCurrentWidget(tsNetSet->isAncestorOf(field) ? tsNetSet : tsProxySet);
        field->setFocus();
    }
    host::InfoMsgBox(check.message);
}

// A failure has already been shown to the user when this returns false, so callers simply return
// and must not report it again.
bool Tfrm_NetConfignew::checkPasses(const settings::CheckResult<settings::NetField> &check) {
    if (check.ok())
        return true;
    showCheckFailure(check);
    return false;
}

// Runs one test for both buttons; mode, "update" or "proxy", selects the connection details and
// the message texts in the model.
void Tfrm_NetConfignew::TestServer(const std::string &address, int32_t port,
                                   const std::string &mode) {
    // While one test waits, neither button can start another. The proxy
    // button's own state, not its page's: the proxy test disables the page.
    const bool proxyButtonWasEnabled = ownEnabled(BtnTestProxy);
    BtnTestUpdate->setEnabled(false);
    BtnTestProxy->setEnabled(false);
    // The details and texts are taken before the wait, so they describe the settings as they were
    // when the test began.
    const connectivity::TServerInfo info = model_.testServerInfo(address, port, mode);
    const settings::TestTexts texts = model_.testServerTexts(mode);
    // The dialog can be destroyed during the wait, and the pointer then turns null. Until it has
    // been checked, no member may be touched, nor address, which for an update test refers to a
    // string inside model_.
    const QPointer<Tfrm_NetConfignew> alive(this);
    const connectivity::ConnectionTest test = connectivity::RunConnectionTest(info, kTestTimeoutMs);
    // The window went while it waited (its container was closed).
    if (!alive)
        return;
    ShowTestResult(lblTestResult, texts, test);
    host::InfoMsgBox(test.Success ? texts.success : texts.failure);
    BtnTestUpdate->setEnabled(true);
    // The proxy button gets its earlier state back rather than being switched on: if it was off
    // before an update test, it is still off afterwards.
    BtnTestProxy->setEnabled(proxyButtonWasEnabled);
}

void Tfrm_NetConfignew::BtnTestUpdateClick() {
    collectValues();
    if (!checkPasses(model_.CheckUpdateServer()))
        return;
    // A port text that yields no number is passed on as 0.
    TestServer(model_.values.updateServer,
               settings::portNumber(model_.values.updatePort).value_or(0), "update");
}

void Tfrm_NetConfignew::BtnTestProxyClick() {
    collectValues();
    if (!checkPasses(model_.CheckProxy()))
        return;
    const QPointer<Tfrm_NetConfignew> alive(this);
    // This keeps the proxy fields from being edited during the test. Disabling a parent leaves the
    // children's own flags alone, so enabling it again brings each control back as it was, with no
    // list to keep.
    n1->setEnabled(false);
    // The target is a fixed address and port supplied by the model, not the update server in the
    // first tab: what is being tested is the way through the proxy.
    TestServer(settings::NetConfigModel::proxyTestAddress(),
               settings::NetConfigModel::proxyTestPort(), "proxy");
    // TestServer also returns when the dialog has gone, and n1 went with it.
    if (alive)
        n1->setEnabled(true);
}

// There are three ways out: a failed check leads to its field, a failed write is logged and
// reported, and a success ends in a restart or a plain confirmation. Both failures leave the
// dialog open with the input intact.
void Tfrm_NetConfignew::BtnSaveClick() {
    collectValues();
    const settings::NetSaveResult result = model_.SaveNetConfig();
    if (!result.checksPassed) {
        showCheckFailure(result.check);
        return;
    }
    if (!result.saved) {
        // The log also names what failed to be written; the user is shown the message alone.
        host::WriteDebugLog("保存代理信息发生异常：" + result.write.failed + " " +
                            result.write.message);
        host::InfoMsgBox("保存代理信息发生异常。" + result.write.message);
        return;
    }
    // Tested only after the save has succeeded, so the restart cannot discard unsaved settings. It
    // replaces the usual confirmation and closing.
    if (coopCreated_) {
        host::InfoMsgBox("您设置了协作客户机，需要重新启动系统。");
        host::RestartApplication();
        return;
    }
    host::InfoMsgBox("保存成功。");
    // A docked dialog stays open.
    if (isWindow() && isModal())
        accept();
}

void Tfrm_NetConfignew::btnXZCreateClick() {
    ShowCoopMessage(utf8("正在创建协作客户机..."), CoopWaiting);
    // Trimming comes first, so a line break at either end is dropped quietly and the test below
    // refuses only one inside the text. Input of nothing but spaces counts as empty.
    const QString typed = edtHostIP->text().trimmed();
    if (typed.isEmpty()) {
        ShowCoopMessage(utf8("主机IP不能为空！"), CoopFailure);
        return;
    }
    if (typed.contains(QLatin1Char('\n')) || typed.contains(QLatin1Char('\r'))) {
        ShowCoopMessage(utf8("主机IP不能包含换行！"), CoopFailure);
        return;
    }
    // The tool's calls block this thread; clicks that arrive meanwhile are
    // handled before the button is enabled again, so they find it disabled.
    btnXZCreate->setEnabled(false);
    // createCoopClient catches standard exceptions itself, so such a failure still gets to the
    // line that enables the button again.
    createCoopClient(typed.toStdString());
    QCoreApplication::processEvents();
    btnXZCreate->setEnabled(true);
}

void Tfrm_NetConfignew::createCoopClient(const std::string &address) {
    try {
        connectivity::TRQTClientToolDll &tool = connectivity::RQTClientTool();
        // The same parameter text goes through both tool calls, and on failure the reason is read
        // back from it under ResultMsgStr.
        std::string text = host::SetParamValue("", "UserShareBase", "1");
        // Zero means success. The host is updated only if the connection test returned 0, since
        // the || stops at the first failure, and text then holds what belongs to the call that
        // failed.
        if (tool.TestHostConnect(address, tool.HostPort(), text) != 0 ||
            tool.UpdateHostInfo(address, tool.HostPort(), text) != 0) {
            ShowCoopMessage(QString::fromStdString(host::GetParamValue(text, "ResultMsgStr")),
                            CoopFailure);
            return;
        }
        // Address and user name are read again from the tool, so the tab shows what it now holds
        // rather than what was typed.
        edtHostIP->setText(QString::fromStdString(tool.HostIP()));
        lblKHJHostUser->setText(QString::fromStdString(tool.HostUserName()));
        ShowCoopMessage(utf8("创建成功。"), CoopSuccess);
        // Set last, so a failed call or an exception never sets it. A later failed attempt does
        // not clear it either: after one success, the next good save still restarts.
        coopCreated_ = true;
    } catch (const std::exception &e) {
        ShowCoopMessage(utf8("创建协作客户机发生异常：") + QString::fromUtf8(e.what()),
                        CoopFailure);
    }
}

} // namespace paramset::pages
