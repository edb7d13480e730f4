/*
 * Builds and runs the network settings page: a tree on the left picks a node, and a stack on the
 * right shows the update server, the proxy or a sub-application's business servers. The
 * constructor makes the controls, FormCreate then fills the tree and loads the stored values, and
 * tvClick switches pages. Update and proxy texts reach model_ through collectValues, which has to
 * run before a check, a test or a save, while business rows report each finished field to
 * business_ as a pending change. Connection tests go through runTest, during which testing_ holds
 * back further tests and closing. Saving writes model_ first and the business changes after it,
 * and a text snapshot of the page decides whether closing asks about changes.
 */
#include "frm_netconfiginner.h"

#include "controlkit/fieldname.h"
#include "controlkit/flatedit.h"
#include "controlkit/flatstyle.h"
#include "controlkit/scrollpanel.h"
#include "frames/skinstyle.h"
#include "proxycontrols.h"
#include "testresult.h"

#include "connectivity/serverconnection.h"
#include "host/hostlib.h"
#include "platform/inifile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <vector>

namespace paramset::pages {

namespace {

using settings::NetField;

// The node texts double as keys: tvClick and SelectTreeNode compare a node's text with these
// constants, so a caption changed in the tree alone would send its node to the business page.
const char *const kUpdateNode = "升级服务器";
const char *const kProxyNode = "代理服务器";
const char *const kBusinessNode = "业务服务器";
// Stack positions, which have to match the order in which the constructor calls the three build
// methods. The tree has its own order, with the update server first.
constexpr int kProxyPage = 0;
constexpr int kUpdatePage = 1;
constexpr int kBusinessPage = 2;
// Holds the sub-application's code on each child of the business node. The visible text is a
// display name, while lookups and pending changes go by this code.
constexpr int kCodeRole = Qt::UserRole;

QString qs(const std::string &text) { return QString::fromStdString(text); }
std::string ss(const QString &text) { return text.toStdString(); }

QLabel *label(QWidget *parent, const char *name, const char *caption, QRect where) {
    auto *l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(where);
    return l;
}

// Created after its label, so the tab order follows the layout.
template <typename Field>
Field *field(QWidget *parent, const char *name, QLabel *caption, QRect where) {
    auto *f = new Field(parent);
    f->setObjectName(QString::fromUtf8(name));
    f->setGeometry(where);
    // The row lists pass a null caption: the address field laid over each list takes the label
    // instead, and nameRow gives the list its accessible name.
    if (caption)
        controlkit::NameByLabel(caption, f);
    return f;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption, QRect where) {
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(where);
    // In a dialog, Qt lets the Enter key press an auto-default button. Turned off, Enter typed in
    // a field does not start a connection test.
    b->setAutoDefault(false);
    return b;
}

// isVisible() is false when an ancestor is hidden, so a button on a stack page that is not in
// front is passed over and the focus stays where it was.
void focusIfPossible(QWidget *widget) {
    if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus)
        widget->setFocus(Qt::OtherFocusReason);
}

} // namespace

Tfrm_NetConfigInner::Tfrm_NetConfigInner(QWidget *owner) : frames::Tfrm_CustomEx(owner) {
    setObjectName(QStringLiteral("Tfrm_NetConfigInner"));
    setWindowTitle(QString::fromUtf8("网络参数设置"));
    tbtnSave = addToolButton("tbtnSave", "保存");
    tbtnClose = addToolButton("tbtnClose", "关闭");
    tbtnClose->setEnabled(false);
    setToolButtonVisible(tbtnClose, false);
    connect(tbtnSave, &QToolButton::clicked, this, &Tfrm_NetConfigInner::tbtnSaveClick);
    connect(tbtnClose, &QToolButton::clicked, this, &Tfrm_NetConfigInner::tbtnCloseClick);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    applyPanelSkin();
    auto *columns = new QHBoxLayout(pnlMain);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);

    // The two areas and the tree take the page's colour and fill nothing of
    // their own: the raster engine hands a tall fill to worker threads,
    // which doubled the time to the page's first paint.
    Shape2 = new QFrame(pnlMain);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFixedWidth(210);
    auto *left = new QVBoxLayout(Shape2);
    Label1 = new QLabel(QString::fromUtf8(" 设置项 "), Shape2);
    Label1->setObjectName(QStringLiteral("Label1"));
    left->addWidget(Label1);
    tv = new QTreeWidget(Shape2);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of the page's font: measured once, not per row.
    tv->setUniformRowHeights(true);
    tv->setAccessibleName(controlkit::FieldName(Label1->text()));
    // Its background is the page's own (see above).
    tv->viewport()->setAutoFillBackground(false);
    left->addWidget(tv, 1);
    columns->addWidget(Shape2);
    // A click or the arrow keys: either shows the node's parameters.
    connect(tv, &QTreeWidget::currentItemChanged, this, [this] { tvClick(); });

    Shape3 = new QFrame(pnlMain);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    auto *right = new QVBoxLayout(Shape3);
    lblParams = new QLabel(QString::fromUtf8(" 参数 "), Shape3);
    lblParams->setObjectName(QStringLiteral("lblParams"));
    right->addWidget(lblParams);
    nbParams = new QStackedWidget(Shape3);
    nbParams->setObjectName(QStringLiteral("nbParams"));
    right->addWidget(nbParams, 1);
    lblTestResult = new QLabel(Shape3);
    lblTestResult->setObjectName(QStringLiteral("lblTestResult"));
    lblTestResult->setWordWrap(true);
    lblTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblTestResult->hide();
    right->addWidget(lblTestResult);
    columns->addWidget(Shape3, 1);

    buildProxyPage();
    buildUpdatePage();
    buildBusinessPage();
    // The cast is unchecked: the base class must already have installed a QVBoxLayout by the time
    // this constructor body runs.
    static_cast<QVBoxLayout *>(layout())->addWidget(pnlMain, 1);
    // Until a node is clicked (with no sub-application, none is selected).
    nbParams->setCurrentIndex(kUpdatePage);
}

Tfrm_NetConfigInner::~Tfrm_NetConfigInner() = default;

void Tfrm_NetConfigInner::buildProxyPage() {
    // Made inside the stack so that it takes the page's look as it is
    // built; it goes into its scroll area when it is complete.
    n1 = new QWidget(nbParams);
    n1->setObjectName(QStringLiteral("proxyserver"));
    chkUseProxy = new QCheckBox(QString::fromUtf8("使用代理服务器  "), n1);
    chkUseProxy->setObjectName(QStringLiteral("chkUseProxy"));
    chkUseProxy->setGeometry(20, 16, 220, 24);

    Label2 = label(n1, "Label2", "使用方式：", {20, 52, 90, 26});
    cbx_proxyusetype = field<QComboBox>(n1, "cbx_proxyusetype", Label2, {110, 52, 340, 26});
    Label6 = label(n1, "Label6", "代理类型：", {20, 88, 90, 26});
    cbxProxySvrType = field<QComboBox>(n1, "cbxProxySvrType", Label6, {110, 88, 160, 26});

    Label7 = label(n1, "Label7", "服务器地址：", {20, 124, 90, 26});
    edtProxySvrAddress =
        field<controlkit::TFlatEdit>(n1, "edtProxySvrAddress", Label7, {110, 124, 200, 26});
    Label8 = label(n1, "Label8", "端口：", {320, 124, 50, 26});
    edtProxySvrPort =
        field<controlkit::TFlatEdit>(n1, "edtProxySvrPort", Label8, {370, 124, 70, 26});
    edtProxySvrPort->setText(QStringLiteral("0"));
    controlkit::AcceptDigitsOnly(edtProxySvrPort, 5);
    edtProxySvrPort->OnExit = [this] { UpdatePortExit(edtProxySvrPort); };
    BtnTestProxy = button(n1, "BtnTestProxy", "测试连接", {450, 124, 80, 26});
    BtnTestProxy->setAccessibleDescription(QString::fromUtf8("通过代理服务器测试连接"));
    edtProxySvrAddress->setAccessibleDescription(QString::fromUtf8(kProxyNode));
    connect(BtnTestProxy, &QPushButton::clicked, this, &Tfrm_NetConfigInner::BtnTestProxyClick);

    chkProxyUserValidate = new QCheckBox(QString::fromUtf8("需要用户验证"), n1);
    chkProxyUserValidate->setObjectName(QStringLiteral("chkProxyUserValidate"));
    chkProxyUserValidate->setGeometry(20, 160, 200, 24);
    GroupBox2 = new QGroupBox(QString::fromUtf8("用户验证"), n1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(20, 192, 430, 100);
    Label9 = label(GroupBox2, "Label9", "用户名：", {20, 28, 70, 26});
    edtProxyUserName =
        field<controlkit::TFlatEdit>(GroupBox2, "edtProxyUserName", Label9, {90, 28, 220, 26});
    Label10 = label(GroupBox2, "Label10", "密码：", {20, 62, 70, 26});
    edtProxyUserPwd =
        field<controlkit::TFlatEdit>(GroupBox2, "edtProxyUserPwd", Label10, {90, 62, 220, 26});
    edtProxyUserPwd->setEchoMode(QLineEdit::Password);
    // Either list runs the kind change: a use mode chosen while another kind
    // is selected resets the port and the address too.
    proxy_ = new ProxyControls(this, model_,
                               {chkUseProxy, cbx_proxyusetype, cbxProxySvrType, edtProxySvrAddress,
                                edtProxySvrPort, BtnTestProxy, chkProxyUserValidate,
                                edtProxyUserName, edtProxyUserPwd},
                               ProxyControls::Wiring::UseModeRunsKindChange);
    controlkit::keepControlsInside(n1, 8);
    nbParams->addWidget(controlkit::scrollingPanel(n1, nbParams));
}

void Tfrm_NetConfigInner::buildUpdatePage() {
    n2 = new QWidget(nbParams);
    n2->setObjectName(QStringLiteral("upgradeserver"));
    Label3 = label(n2, "Label3", "服务器地址：", {20, 20, 90, 26});
    UpdateServer = field<QComboBox>(n2, "UpdateServer", Label3, {110, 20, 260, 26});
    // activated is emitted for a choice made by the user and not for changes from code, so filling
    // the list in LoadUpdateServers does not run this handler.
    connect(UpdateServer, &QComboBox::activated, this, &Tfrm_NetConfigInner::UpdateServerChange);
    Label4 = label(n2, "Label4", "服务器端口：", {20, 56, 90, 26});
    UpdatePort = field<controlkit::TFlatEdit>(n2, "UpdatePort", Label4, {110, 56, 80, 26});
    UpdatePort->setText(QStringLiteral("0"));
    UpdatePort->setAttribute(Qt::WA_InputMethodEnabled, false);
    controlkit::AcceptDigitsOnly(UpdatePort, 5);
    UpdatePort->OnExit = [this] { UpdatePortExit(UpdatePort); };
    BtnTestUpdate = button(n2, "BtnTestUpdate", "测试连接", {200, 56, 80, 26});
    // The page has five buttons of this name and two fields of the name above.
    BtnTestUpdate->setAccessibleDescription(QString::fromUtf8("测试升级服务器的连接"));
    UpdateServer->setAccessibleDescription(QString::fromUtf8(kUpdateNode));
    connect(BtnTestUpdate, &QPushButton::clicked, this, &Tfrm_NetConfigInner::BtnTestUpdateClick);
    controlkit::keepControlsInside(n2, 8);
    nbParams->addWidget(controlkit::scrollingPanel(n2, nbParams));
}

void Tfrm_NetConfigInner::buildBusinessPage() {
    n3 = new QWidget(nbParams);
    n3->setObjectName(QStringLiteral("receiveserver"));
    nbParams->addWidget(n3);
    auto *fill = new QVBoxLayout(n3);
    fill->setContentsMargins(0, 0, 0, 0);
    sbNet = new QScrollArea(n3);
    sbNet->setObjectName(QStringLiteral("sbNet"));
    sbNet->setFrameShape(QFrame::NoFrame);
    // Its rows take the focus; the area only scrolls them.
    sbNet->setFocusPolicy(Qt::NoFocus);
    fill->addWidget(sbNet);
    auto *rows = new QWidget(sbNet->viewport());
    // Room for all the rows, which start at 12 and are 72 apart. With four rows that is 12 + 4 *
    // 72 = 300 high: the last row starts at 228 and its fields end at 228 + 28 + 26 = 282. The
    // test buttons end at 490 + 80 = 570, inside the 600 width.
    rows->setMinimumSize(600, 12 + kRows * 72);
    sbNet->setWidget(rows);
    lblN3Hint = label(rows, "lblN3Hint", "进行业务子系统服务器参数的配置", {20, 20, 400, 24});
    rowsPanel_ = rows;
    // A count of 0 shows the hint and builds no rows. It needs rowsPanel_ and lblN3Hint, so it
    // comes last.
    ShowServerRows(0);
}

// Four rows share their field labels: the row's caption tells them apart.
void Tfrm_NetConfigInner::nameRow(int i) {
    // Reads the caption that lblTip holds now. Whoever changes that caption has to call this
    // again, as LoadBusinessServers does, or a screen reader would go on announcing the old server
    // name.
    const QString row = controlkit::FieldName(lblTip[i]->text()) + QStringLiteral(" ");
    edtaddr[i]->setAccessibleName(row + controlkit::FieldName(lbladdr[i]->text()));
    edtport[i]->setAccessibleName(row + controlkit::FieldName(lblport[i]->text()));
    cmbaddr[i]->setAccessibleName(edtaddr[i]->accessibleName());
    // Shown with the field over it: the list offers what the field may hold.
    cmbaddr[i]->setAccessibleDescription(QString::fromUtf8("从列表选择服务器地址"));
    btnTestCon[i]->setAccessibleDescription(
        QString::fromUtf8("测试%1的连接").arg(controlkit::FieldName(lblTip[i]->text())));
}

// The rows are built when a sub-application is first shown: most openings
// of the page never show them.
void Tfrm_NetConfigInner::ensureRows() {
    if (rowsBuilt())
        return;
    for (int k = 1; k <= kRows; ++k) {
        // Two counts run side by side: k from 1 goes into object names, the click handlers and
        // business_, while i from 0 indexes the arrays. For k = 2, i is 1, y is 12 + 72 = 84 and
        // the fields sit at 84 + 28 = 112.
        const int i = k - 1;
        const int y = 12 + i * 72;
        const std::string n = std::to_string(k);
        const std::string tip = "子系统服务器" + n + "：";
        lblTip[i] = label(rowsPanel_, ("lblTip" + n).c_str(), tip.c_str(), {20, y, 460, 22});
        lbladdr[i] =
            label(rowsPanel_, ("lbladdr" + n).c_str(), "服务器地址：", {20, y + 28, 80, 26});
        cmbaddr[i] =
            field<QComboBox>(rowsPanel_, ("cmbaddr" + n).c_str(), nullptr, {100, y + 28, 220, 26});
        // The list takes the same rectangle as the address field made next. It stays hidden until
        // FillServerCombo finds that the row has a list to offer.
        cmbaddr[i]->hide();
        connect(cmbaddr[i], &QComboBox::activated, this, [this, k] { cmbaddr1Change(k); });
        edtaddr[i] = field<controlkit::TFlatEdit>(rowsPanel_, ("edtaddr" + n).c_str(), lbladdr[i],
                                                  {100, y + 28, 220, 26});
        lblport[i] =
            label(rowsPanel_, ("lblport" + n).c_str(), "服务器端口：", {330, y + 28, 80, 26});
        edtport[i] = field<controlkit::TFlatEdit>(rowsPanel_, ("edtport" + n).c_str(), lblport[i],
                                                  {410, y + 28, 70, 26});
        edtport[i]->setText(QStringLiteral("0"));
        controlkit::AcceptDigitsOnly(edtport[i], 5);
        btnTestCon[i] =
            button(rowsPanel_, ("btnTestCon" + n).c_str(), "测试连接", {490, y + 28, 80, 26});
        connect(btnTestCon[i], &QPushButton::clicked, this, [this, k] { btnTestCon1Click(k); });
        for (controlkit::TFlatEdit *edit : {edtaddr[i], edtport[i]})
            edit->OnExit = [this, edit] { edtaddr1Exit(edit); };
        nameRow(i);
    }
    // Their edits get the frame's input-method handler like every other.
    frames::HookEditIme(this, ime());
}

// Loads what the constructor left empty: proxy kinds, tree nodes, then the update and proxy
// values. Without an enabled sub-application it returns before a node is selected; otherwise it
// ends with the update server node selected and its page shown.
void Tfrm_NetConfigInner::FormCreate() {
    Tfrm_CustomEx::FormCreate();
    cbxProxySvrType->clear();
    cbxProxySvrType->addItems({QString::fromUtf8("HTTP代理"), QString::fromUtf8("SOCKS4代理"),
                               QString::fromUtf8("SOCKS5代理")});
    cbxProxySvrType->setCurrentIndex(0);

    // Held to the end of the method, so neither clear() nor the setCurrentItem() below emits
    // currentItemChanged. That is why tvClick is called by hand at the end.
    const QSignalBlocker blocker(tv);
    tv->clear();
    // The order matters: index 2 is taken for the business node here and in checkPendingChanges,
    // and index 0 is the node selected at the start.
    for (const char *text : {kUpdateNode, kProxyNode, kBusinessNode})
        tv->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(text)}));
    LoadUpdateServers();
    LoadProxy();

    const std::vector<std::string> codes = host::GetEnabledSubAppCodeList();
    if (codes.empty())
        return;
    QTreeWidgetItem *business = tv->topLevelItem(2);
    for (const std::string &code : codes) {
        const host::SubAppInfo *record = host::GetpSubAppInfo(code);
        // A sub-application with no record, or whose CommFileName is blank after trimming, gets no
        // node, so its servers cannot be reached from this page.
        if (!record || platform::trimmed(record->CommFileName).empty())
            continue;
        auto *node = new QTreeWidgetItem(business, QStringList{qs(record->DisplayName)});
        node->setData(0, kCodeRole, qs(record->Code));
    }
    chkUseProxyClick();
    // Expanded at the tree's first layout; expandAll would lay it out now.
    business->setExpanded(true);
    tv->setCurrentItem(tv->topLevelItem(0));
    tvClick();
}

void Tfrm_NetConfigInner::ApplySkinScheme() {
    Tfrm_CustomEx::ApplySkinScheme();
    // The constructor has already coloured the panel, so the work is repeated just when
    // skinFromConstruction() says those colours no longer stand.
    if (!skinFromConstruction())
        applyPanelSkin();
}

// The areas and the tree inherit the panel's colours; set before they
// exist, they cost nothing to spread.
void Tfrm_NetConfigInner::applyPanelSkin() {
    const QColor back = frames::skinColour(host::gclModuleBackColor());
    // Both roles are needed: plain widgets paint their background from Window, while item views
    // and edit fields use Base. Children without a palette of their own inherit the pair.
    QPalette p = pnlMain->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    pnlMain->setPalette(p);
}

void Tfrm_NetConfigInner::showEvent(QShowEvent *event) {
    Tfrm_CustomEx::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Running tvClick then would reload the business rows and take a new snapshot, so
    // text typed before minimising would no longer count as a change.
    if (event->spontaneous())
        return;
    tv->setFocus(Qt::OtherFocusReason);
    tvClick();
}

// Brings the right side in line with the current node. Besides the tree's signal, FormCreate and
// showEvent call it directly, so it has to stand being run twice for the same node. With no
// current node it changes nothing.
void Tfrm_NetConfigInner::tvClick() {
    QTreeWidgetItem *node = tv->currentItem();
    if (!node)
        return;
    const QString text = node->text(0);
    if (text == QString::fromUtf8(kUpdateNode)) {
        nbParams->setCurrentIndex(kUpdatePage);
        curMode_ = "update";
    } else if (text == QString::fromUtf8(kProxyNode)) {
        nbParams->setCurrentIndex(kProxyPage);
        curMode_ = "proxy";
    } else {
        // The business node and its children both arrive here. LoadBusinessServers tells them
        // apart by the parent: the node itself shows the hint, a child shows its server rows.
        nbParams->setCurrentIndex(kBusinessPage);
        LoadBusinessServers(node);
        curMode_ = "other";
    }
    lblParams->setText(QString::fromUtf8("参数 ") + text + QStringLiteral(" "));
    // Taken last, because the loaded rows and the lblParams caption are both part of the snapshot.
    // Taken earlier, choosing a node would itself look like a change when the page closes.
    savedSnapshot_ = PageSnapshot();
}

// Moves the highlight among the top-level nodes with the tree's signals blocked, so tvClick does
// not run: no rows are reloaded, and curMode_ and savedSnapshot_ keep their values. The caller
// therefore has to choose the stack page itself. An unknown text leaves the selection alone.
void Tfrm_NetConfigInner::SelectTreeNode(const QString &text) {
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        if (tv->topLevelItem(i)->text(0) == text) {
            const QSignalBlocker blocker(tv);
            tv->setCurrentItem(tv->topLevelItem(i));
            return;
        }
}

// ---- update server and proxy ------------------------------------------------

void Tfrm_NetConfigInner::LoadUpdateServers() {
    model_.LoadUpdateServers();
    UpdateServer->clear();
    controlkit::setComboEditable(UpdateServer, !model_.updateReadOnly());
    for (const settings::UpdateServerEntry &entry : model_.updateServers())
        UpdateServer->addItem(qs(entry.address));
    UpdatePort->setEnabled(!model_.updateReadOnly());
    // A negative index means no server is selected, and the port field then keeps its text.
    // Otherwise the port is put in here, since setCurrentIndex does not emit activated and
    // UpdateServerChange will not run.
    if (model_.selectedUpdateServer() >= 0) {
        UpdateServer->setCurrentIndex(model_.selectedUpdateServer());
        UpdatePort->setText(qs(model_.values.updatePort));
    }
}

void Tfrm_NetConfigInner::UpdateServerChange(int index) {
    // The typed values go into the model before it handles the new choice; the port it leaves in
    // values.updatePort then replaces the one on screen.
    collectValues();
    model_.UpdateServerChange(index);
    UpdatePort->setText(qs(model_.values.updatePort));
}

void Tfrm_NetConfigInner::LoadProxy() {
    model_.LoadProxy();
    proxy_->ShowLoaded();
}

// Copies the update and proxy fields from the screen into model_. The business rows are not
// included: they reach business_ through edtaddr1Exit as each field is left.
void Tfrm_NetConfigInner::collectValues() {
    model_.values.updateServer = ss(UpdateServer->currentText());
    model_.values.updatePort = ss(UpdatePort->text());
    proxy_->Collect();
}

void Tfrm_NetConfigInner::chkUseProxyClick() { proxy_->UseProxyClick(); }

void Tfrm_NetConfigInner::cbxProxySvrTypeChange() { proxy_->KindChange(); }

void Tfrm_NetConfigInner::chkProxyUserValidateClick() { proxy_->AuthorClick(); }

// Shared by the update port and the proxy port. The digit filter on the field does not settle the
// range, so the finished text goes through clampPort and is written back before collectValues
// reads it.
void Tfrm_NetConfigInner::UpdatePortExit(controlkit::TFlatEdit *edit) {
    edit->setText(qs(settings::NetConfigModel::clampPort(ss(edit->text()))));
}

// Brings the rejected field into view and focuses it before the message appears. A port failure
// also moves the tree highlight and then falls through to the shared cases: ProxyPort selects the
// proxy node, switches to page 0 and focuses edtProxySvrPort. For None just the message is shown.
void Tfrm_NetConfigInner::showCheckFailure(NetField field, const std::string &message) {
    QWidget *focus = nullptr;
    switch (field) {
    case NetField::UpdatePort: SelectTreeNode(QString::fromUtf8(kUpdateNode)); [[fallthrough]];
    case NetField::UpdateServer:
        nbParams->setCurrentIndex(kUpdatePage);
        focus = field == NetField::UpdatePort ? static_cast<QWidget *>(UpdatePort) : UpdateServer;
        break;
    case NetField::ProxyPort: SelectTreeNode(QString::fromUtf8(kProxyNode)); [[fallthrough]];
    case NetField::ProxyAddress:
    case NetField::ProxyUser:
    case NetField::ProxyPassword:
        nbParams->setCurrentIndex(kProxyPage);
        focus = field == NetField::ProxyPort      ? edtProxySvrPort
                : field == NetField::ProxyAddress ? edtProxySvrAddress
                : field == NetField::ProxyUser    ? edtProxyUserName
                                                  : edtProxyUserPwd;
        break;
    case NetField::None: break;
    }
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    host::InfoMsgBox(message);
}

// Runs one connection test and reports it on the page and in a message box. False means that the
// page was destroyed during the test or that a postponed close has been carried out; the caller
// must then return at once without touching a member. True means that the page is still in use.
bool Tfrm_NetConfigInner::runTest(const connectivity::TServerInfo &info,
                                  const settings::TestTexts &texts) {
    // Every test button waits with the one pressed: a second test cannot
    // start while this one runs.
    std::vector<std::pair<QWidget *, bool>> buttons;
    // Each button's own state is noted so that it can be put back as it was. A button its handler
    // disabled before the call is therefore still disabled afterwards, and that handler has to
    // enable it again.
    for (QWidget *b : {static_cast<QWidget *>(BtnTestUpdate), static_cast<QWidget *>(BtnTestProxy)})
        buttons.emplace_back(b, ownEnabled(b));
    // The entries are null until ensureRows has built the rows.
    for (QPushButton *b : btnTestCon)
        if (b)
            buttons.emplace_back(b, ownEnabled(b));
    for (auto &[b, enabled] : buttons)
        b->setEnabled(false);
    testing_ = true;
    // The page can be destroyed while the test waits. The pointer then reads null, and even
    // resetting testing_ would write to freed memory, so it is checked before any member is used.
    QPointer<Tfrm_NetConfigInner> alive(this);
    const connectivity::ConnectionTest test = connectivity::RunConnectionTest(info, testTimeoutMs);
    if (!alive)
        return false;
    testing_ = false;
    for (auto &[b, enabled] : buttons)
        b->setEnabled(enabled);
    ShowTestResult(lblTestResult, texts, test);
    host::InfoMsgBox(test.Success ? texts.success : texts.failure);
    // closeEvent refused a close during the test and left this flag. With testing_ now false,
    // close() goes through the usual question about changes. The flag is cleared first, so that a
    // close refused there is not tried again after the next test.
    if (closeAfterTest_) {
        closeAfterTest_ = false;
        close();
        return false;
    }
    return true;
}

void Tfrm_NetConfigInner::BtnTestUpdateClick() {
    if (testing_)
        return;
    collectValues();
    BtnTestUpdate->setEnabled(false);
    const settings::CheckResult<NetField> check = model_.CheckUpdateServer();
    if (!check.ok()) {
        showCheckFailure(check.field, check.message);
    } else {
        // The check has passed by now; if the text still gives no number, the test is run with
        // port 0.
        const int32_t port = settings::portNumber(model_.values.updatePort).value_or(0);
        if (!runTest(model_.testServerInfo(model_.values.updateServer, port, curMode_),
                     model_.testServerTexts(curMode_)))
            return;
    }
    BtnTestUpdate->setEnabled(true);
}

void Tfrm_NetConfigInner::BtnTestProxyClick() {
    if (testing_)
        return;
    collectValues();
    BtnTestProxy->setEnabled(false);
    const settings::CheckResult<NetField> check = model_.CheckProxy();
    if (!check.ok()) {
        showCheckFailure(check.field, check.message);
        BtnTestProxy->setEnabled(true);
        return;
    }
    // The whole proxy page is locked, so its fields cannot be changed while the test uses the
    // collected values. The connection goes to the model's own test address by way of the proxy,
    // not to an address typed here.
    n1->setEnabled(false);
    const std::string target = settings::NetConfigModel::proxyTestAddress();
    const int32_t port = settings::NetConfigModel::proxyTestPort();
    if (!runTest(model_.testServerInfo(target, port, "proxy"), model_.testServerTexts("proxy")))
        return;
    // Enabling the page does not lift the state the button was given itself, so BtnTestProxy needs
    // its own call.
    n1->setEnabled(true);
    BtnTestProxy->setEnabled(true);
}

// ---- business servers ---------------------------------------------------------

void Tfrm_NetConfigInner::ShowServerRows(int count) {
    if (count > 0)
        ensureRows();
    lblN3Hint->setVisible(count == 0);
    if (!rowsBuilt())
        return;
    for (int i = 0; i < kRows; ++i) {
        for (controlkit::TFlatEdit *edit : {edtaddr[i], edtport[i]}) {
            edit->hide();
            edit->clear();
        }
        cmbaddr[i]->hide();
        cmbaddr[i]->clear();
        for (QWidget *w :
             {static_cast<QWidget *>(lblTip[i]), static_cast<QWidget *>(lbladdr[i]),
              static_cast<QWidget *>(lblport[i]), static_cast<QWidget *>(btnTestCon[i])})
            w->hide();
        rowAction_[i].clear();
        rowValues_[i].clear();
    }
    // The address lists are left out on purpose: FillServerCombo shows one where the row has a
    // choice to offer.
    for (int i = 0; i < std::min(count, kRows); ++i)
        for (QWidget *w :
             {static_cast<QWidget *>(lblTip[i]), static_cast<QWidget *>(lbladdr[i]),
              static_cast<QWidget *>(edtaddr[i]), static_cast<QWidget *>(lblport[i]),
              static_cast<QWidget *>(edtport[i]), static_cast<QWidget *>(btnTestCon[i])})
            w->show();
}

void Tfrm_NetConfigInner::LoadBusinessServers(QTreeWidgetItem *node) {
    // Clearing comes first, so the business node itself, which has no parent and returns next,
    // ends up with the hint alone.
    ShowServerRows(0);
    if (!node->parent())
        return;
    try {
        curSubAppCode_ = ss(node->data(0, kCodeRole).toString());
        const std::vector<settings::TCommuniDisplay> displays =
            settings::BusinessServerModel::displays(curSubAppCode_);
        // Limits the display to the rows that exist: with four rows, six configured servers would
        // show the first four.
        const int shown = std::min(static_cast<int>(displays.size()), kRows);
        ShowServerRows(shown);
        for (int i = 0; i < shown; ++i) {
            const settings::TCommuniDisplay &display = displays[static_cast<size_t>(i)];
            // A server without a caption is named after its node and its number counted from 1:
            // the second one under a node "X" becomes "X服务器2：".
            const QString tip = display.caption.empty()
                                    ? node->text(0) + QString::fromUtf8("服务器%1：").arg(i + 1)
                                    : qs(display.caption) + QString::fromUtf8("：");
            lblTip[i]->setText(tip);
            nameRow(i);
            FillServerCombo(i + 1, display);
            // Asked for by code and row number from 1, the same pair under which edtaddr1Exit
            // reports an edit to business_.
            const settings::BusinessRowServer row =
                business_.shownRow(curSubAppCode_, i + 1, display);
            edtaddr[i]->setText(qs(row.address));
            edtport[i]->setText(qs(row.port));
            // The action has no control of its own. It is kept beside the row so that
            // btnTestCon1Click can pass it on with the address and port.
            rowAction_[i] = row.action;
        }
        for (int i = 0; i < shown; ++i) {
            const bool readOnly = displays[static_cast<size_t>(i)].readOnly;
            edtaddr[i]->setReadOnly(readOnly);
            edtport[i]->setReadOnly(readOnly);
        }
    } catch (const std::exception &) {
        // What was shown so far stays.
    }
}

void Tfrm_NetConfigInner::FillServerCombo(int row, const settings::TCommuniDisplay &display) {
    const int i = row - 1;
    QComboBox *combo = cmbaddr[i];
    controlkit::TFlatEdit *address = edtaddr[i];
    combo->clear();
    rowValues_[i].clear();
    for (const settings::TMyServerInfo &server : display.servers) {
        combo->addItem(qs(server.address));
        // Kept in step with the list's items, one entry each, as port, underscore, action: port
        // 8000 with action "abc" gives "8000_abc". cmbaddr1Change takes it apart again.
        rowValues_[i].append(QString::number(server.port) + QLatin1Char('_') + qs(server.action));
    }
    combo->setEditable(false);
    combo->hide();
    // Measured from the list, which does not move. The address field is moved and shrunk below, so
    // taking its own rectangle would make it smaller on each call.
    const QRect place = combo->geometry();
    if (settings::showsServerList(display)) {
        combo->show();
        // The field lies inside the list, leaving its drop-down button free.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const int arrow =
            combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
                .width();
        // Two pixels of the list's border stay visible on each side. In a list 220 wide and 26
        // high with an arrow of 20, the field becomes 220 - 4 - 20 = 196 wide and 22 high.
        address->setGeometry(place.x() + 2, place.y() + 2, place.width() - 4 - arrow,
                             place.height() - 4);
        address->setFrame(false);
        address->raise();
    } else {
        address->setGeometry(place);
        address->setFrame(true);
    }
}

// Finds the row by comparing pointers, then hands the finished text to business_ as a pending
// change. A port is clamped first, so the stored change matches what the field shows. While no
// sub-application has been shown the code is empty and nothing is recorded.
void Tfrm_NetConfigInner::edtaddr1Exit(controlkit::TFlatEdit *field) {
    for (int i = 0; i < kRows; ++i) {
        if (field != edtaddr[i] && field != edtport[i])
            continue;
        const bool isPort = field == edtport[i];
        if (isPort)
            field->setText(qs(settings::NetConfigModel::clampPort(ss(field->text()))));
        if (curSubAppCode_.empty())
            return;
        business_.fieldEdited(curSubAppCode_, i + 1,
                              isPort ? settings::kPortField : settings::kServerIpField,
                              ss(field->text()));
        return;
    }
}

void Tfrm_NetConfigInner::cmbaddr1Change(int row) {
    if (row < 1 || row > kRows)
        return;
    const int i = row - 1;
    const int index = cmbaddr[i]->currentIndex();
    if (index < 0 || index >= rowValues_[i].size())
        return;
    const QString value = rowValues_[i][index];
    // The split is at the first underscore. The port is made of digits, so further underscores
    // belong to the action: "8000_a_b" gives port "8000" and action "a_b".
    const qsizetype split = value.indexOf(QLatin1Char('_'));
    // The list's values are made from the servers' port numbers.
    const QString port = split < 0 ? value : value.left(split);
    edtaddr[i]->setText(cmbaddr[i]->currentText());
    edtport[i]->setText(port);
    rowAction_[i] = split < 0 ? std::string() : ss(value.mid(split + 1));
    // Setting the text from code is not leaving the field, so the exit rule is run by hand for
    // both. Without these calls the chosen server would show on screen but not be among the
    // pending changes.
    edtaddr1Exit(edtaddr[i]);
    edtaddr1Exit(edtport[i]);
}

void Tfrm_NetConfigInner::btnTestCon1Click(int row) {
    if (testing_ || row < 1 || row > kRows)
        return;
    const int i = row - 1;
    collectValues();
    const settings::BusinessRowServer shown{ss(edtaddr[i]->text()), ss(edtport[i]->text()),
                                            rowAction_[i]};
    // The test uses what the row shows now, saved or not. Nothing follows the call, so its result
    // can be ignored even if the page is gone. The pressed button was not disabled beforehand, and
    // runTest puts it back by itself.
    runTest(model_.businessTestServerInfo(shown),
            {"接收服务器通讯测试成功！", "接收服务器通讯测试失败！"});
}

// The rows' own rule, then every pending change, before anything is written.
bool Tfrm_NetConfigInner::checkPendingChanges() {
    for (int i = 0; rowsBuilt() && i < kRows; ++i) {
        // Visibility is asked relative to n3, so a row in use counts even while another stack page
        // is in front. Rows hidden by ShowServerRows are skipped.
        if (!edtport[i]->isVisibleTo(n3))
            continue;
        const std::string problem = settings::serverPortProblem(ss(edtport[i]->text()));
        if (!problem.empty()) {
            host::InfoMsgBox(problem);
            // The highlight moves without running tvClick, which would clear the rows and with
            // them the very port the message is about.
            SelectTreeNode(QString::fromUtf8(kBusinessNode));
            nbParams->setCurrentIndex(kBusinessPage);
            edtport[i]->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    const settings::CheckResult<const settings::TNetModify *> check = business_.checkNetModifies();
    if (check.ok())
        return true;
    // The bad change may belong to another sub-application: show its rows.
    QTreeWidgetItem *business = tv->topLevelItem(2);
    for (int c = 0; business && c < business->childCount(); ++c)
        if (ss(business->child(c)->data(0, kCodeRole).toString()) == check.field->code) {
            // Signals are not blocked here: the change of node runs tvClick, which loads that
            // sub-application's rows. They are therefore built and filled before one of their
            // fields takes the focus. The change's row counts from 1.
            tv->setCurrentItem(business->child(c));
            const int i = check.field->row - 1;
            if (i >= 0 && i < kRows)
                (check.field->kind == settings::kPortField ? edtport[i] : edtaddr[i])
                    ->setFocus(Qt::OtherFocusReason);
        }
    host::InfoMsgBox(check.message);
    return false;
}

// ---- saving and closing ---------------------------------------------------------

void Tfrm_NetConfigInner::tbtnSaveClick() {
    // Stays false on each early return below. closeEvent reads it afterwards to learn whether the
    // save went through.
    saveOk_ = false;
    // The field being edited finishes first: its exit rule runs before
    // anything is read.
    if (auto *editing = qobject_cast<controlkit::TFlatEdit *>(focusWidget());
        editing && editing->OnExit)
        editing->OnExit();
    // By default a tool button does not take the focus when clicked, so it is moved away from the
    // field here. Of the two buttons, the one on the page in front is visible and can take it.
    focusIfPossible(BtnTestProxy);
    focusIfPossible(BtnTestUpdate);

    collectValues();
    const settings::NetSaveResult saved = model_.SaveNetConfig();
    if (!saved.checksPassed) {
        showCheckFailure(saved.check.field, saved.check.message);
        return;
    }
    // A store that failed does not stop the business servers, but the page
    // says what failed and stays open.
    if (rowsBuilt())
        focusIfPossible(btnTestCon[0]);
    // SaveNetConfig has already run at this point. If a pending change is refused or cannot be
    // applied, the method returns with saveOk_ false, the page stays open, and the next save goes
    // through both steps again.
    if (!business_.NetModifies().empty()) {
        if (!checkPendingChanges())
            return;
        const settings::SaveResult applied = business_.applyAll();
        if (!applied.ok()) {
            // Both failures are told in one box: the proxy line comes first if that write failed
            // too, then the business servers' message.
            host::InfoMsgBox((saved.write.ok()
                                  ? std::string()
                                  : "保存代理信息发生异常。" + saved.write.message + "\n") +
                             "保存业务服务器信息发生异常。" + applied.message);
            return;
        }
    }
    if (!saved.write.ok()) {
        host::InfoMsgBox("保存代理信息发生异常。" + saved.write.message);
        return;
    }
    saveOk_ = true;
    // The saved texts become the new reference, so closing right after a save does not ask about
    // changes.
    savedSnapshot_ = PageSnapshot();
    spToolPageFormClick();
}

void Tfrm_NetConfigInner::tbtnCloseClick() { close(); }

void Tfrm_NetConfigInner::closeEvent(QCloseEvent *event) {
    // A test waits inside this page: it closes when the test is over.
    if (testing_) {
        closeAfterTest_ = true;
        event->ignore();
        return;
    }
    // The question is asked just when the texts differ from the snapshot. Declining it closes the
    // page without saving; accepting it closes the page if the save succeeded, and otherwise the
    // page stays open with its values.
    if (PageChanged(savedSnapshot_) && host::ConfirmMsgBoxA("是否保存您当前的修改？")) {
        tbtnSaveClick();
        if (!saveOk_) {
            event->ignore();
            return;
        }
    }
    Tfrm_CustomEx::closeEvent(event);
}

QString Tfrm_NetConfigInner::PageSnapshot() const {
    QString snapshot;
    for (const QWidget *w : findChildren<QWidget *>()) {
        // isHidden() looks at the widget's own state and not at its parents, so fields on a stack
        // page that is not in front can still be counted.
        if (w->isHidden())
            continue;
        // Edits, lists, check boxes and labels whose name begins with "lb" contribute their text:
        // lblTip1 counts, Label3 does not. Other widgets are passed over.
        QString part;
        if (const auto *edit = qobject_cast<const controlkit::TFlatEdit *>(w))
            part = edit->text();
        else if (const auto *l = qobject_cast<const QLabel *>(w);
                 l && l->objectName().startsWith(QStringLiteral("lb"), Qt::CaseInsensitive))
            part = l->text();
        else if (const auto *combo = qobject_cast<const QComboBox *>(w))
            part = combo->currentText();
        else if (const auto *box = qobject_cast<const QCheckBox *>(w))
            part = box->isChecked() ? QString::fromUtf8("是") : QString::fromUtf8("否");
        else
            continue;
        // The separator keeps neighbouring texts apart. Without it, fields holding "1" and "23"
        // would give the same snapshot as "12" and "3", and that change would go unnoticed.
        snapshot += part + QChar(0x1F);
    }
    return snapshot;
}

} // namespace paramset::pages
