/*
 * Lists the host's database connections in a tree and shows the selected one in edits whose
 * captions, keys and rows depend on its database type. FormCreate fills the tree; a selection runs
 * tvClick, which works out the application and has showConnection fill the edits. Leaving an edit
 * runs edtdbnameExit, which keeps a changed value in modified_ and not in the host's record. The
 * tree holds bare addresses of host records, which must stay valid while the dialog is open.
 */
#include "frm_dbconfig.h"

#include "flatedit.h"

#include "host/valueobject.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace paramset::dialogs {

namespace {

Tfrm_DBConfig *current = nullptr;

// Both roles hold an address as quintptr in column 0: kAppRole on top-level nodes, kConnectionRole
// on their children. A role that was not set reads as 0, hence as a null pointer.
constexpr int kAppRole = Qt::UserRole;
constexpr int kConnectionRole = Qt::UserRole + 1;
const char *const kExtra = "ExtraVO";
// Dynamic property naming the connection value an edit stands for; showConnection sets it anew for
// the database type, so an edit has no fixed key.
const char *const kKeyProperty = "valueKey";

// Strips spaces and tabs only; a blank text gives "". In " \tsa " the first kept character is at 2
// and the last at 3, so 3 - 2 + 1 = 2 characters remain: "sa".
std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool equalsIgnoringCase(const std::string &a, const std::string &b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

host::ValueObjectHandle *connectionAt(const host::ValueObject &list, int32_t index) {
    return static_cast<host::ValueObjectHandle *>(list.GetObject(list.NameAt(index), nullptr));
}

std::string keyOf(const QWidget *edit) {
    return edit->property(kKeyProperty).toString().toStdString();
}

} // namespace

Tfrm_DBConfig *currentDBConfig() { return current; }

Tfrm_DBConfig::Tfrm_DBConfig(QWidget *owner) : Tfrm_CustomDlgNew(owner) {
    setObjectName(QStringLiteral("Tfrm_DBConfig"));
    setDialogTitle("数据库参数设置");
    resize(543, 352 + 35 + 50);
    auto *layout = new QHBoxLayout(pnl_client);
    layout->setContentsMargins(10, 8, 10, 4);
    auto *items = new QGroupBox(QString::fromUtf8("设置项"), pnl_client);
    items->setFixedWidth(200);
    auto *itemsLayout = new QVBoxLayout(items);
    tv = new QTreeWidget(items);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemsLayout->addWidget(tv);
    layout->addWidget(items);
    auto *params = new QGroupBox(QString::fromUtf8("参数"), pnl_client);
    layout->addWidget(params, 1);

    // Row n starts at y = 24 + 34n, so row 3 lies at 126; showConnection uses the same formula
    // when it moves rows.
    auto label = [&](const char *name, const char *text, int row) {
        auto *l = new QLabel(QString::fromUtf8(text), params);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(12, 24 + row * 34, 80, 24);
        return l;
    };
    auto edit = [&](const char *name, int row) {
        auto *e = new TFlatEdit(params);
        e->setObjectName(QString::fromUtf8(name));
        e->setGeometry(92, 24 + row * 34, 200, 26);
        return e;
    };
    QLabel *lblname = label("lblname", "连接名称：", 0);
    edtname = edit("edtname", 0);
    QLabel *lbltype = label("lbltype", "连接类型：", 1);
    edttype = edit("edttype", 1);
    for (TFlatEdit *e : {edtname, edttype}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    cbxuse = new QCheckBox(QString::fromUtf8("是否使用连接"), params);
    cbxuse->setObjectName(QStringLiteral("cbxuse"));
    cbxuse->setGeometry(92, 24 + 2 * 34, 200, 24);
    cbxuse->setEnabled(false);
    lbldbname = label("lbldbname", "数据库名：", 3);
    edtdbname = edit("edtdbname", 3);
    lblip = label("lblip", "主机名：", 4);
    edtip = edit("edtip", 4);
    lbluser = label("lbluser", "用户：", 5);
    edtuser = edit("edtuser", 5);
    lblpass = label("lblpass", "密码：", 6);
    edtpass = edit("edtpass", 6);
    edtpass->setEchoMode(QLineEdit::Password);
    for (TFlatEdit *e : {edtdbname, edtip, edtuser, edtpass})
        e->OnExit = [this, e] { edtdbnameExit(e); };
    details_ = {lblname, edtname, lbltype, edttype, cbxuse, lbldbname, edtdbname,
                lblip,   edtip,   lbluser, edtuser, lblpass, edtpass};

    auto *bottom = new QHBoxLayout(pnl_bottom);
    bottom->addStretch();
    BtnSave = new QPushButton(QString::fromUtf8("确定"), pnl_bottom);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    bottom->addWidget(BtnSave);
    bottom->setContentsMargins(10, 0, 16, 0);
    // The arrow keys raise only currentItemChanged and a click on the current node only
    // itemClicked, so both are needed; a click on another node runs tvClick twice.
    connect(tv, &QTreeWidget::itemClicked, this, [this] { tvClick(); });
    connect(tv, &QTreeWidget::currentItemChanged, this, [this] { tvClick(); });
}

Tfrm_DBConfig::~Tfrm_DBConfig() {
    // A newer dialog may have taken the place since; an older one going must not clear it.
    if (current == this)
        current = nullptr;
}

void Tfrm_DBConfig::FormCreate() {
    Tfrm_CustomDlgNew::FormCreate();
    current = this;
    fillTree();
}

void Tfrm_DBConfig::fillTree() {
    // Blocks the tree's signals to the end of the method: tvClick must not run on a half-built
    // tree, and is therefore called by hand below.
    QSignalBlocker quiet(tv);
    tv->clear();
    auto addApp = [this](host::SubAppInfo *info) {
        auto *node = new QTreeWidgetItem(tv);
        node->setText(0, QString::fromUtf8(info ? info->DisplayName : ""));
        node->setData(0, kAppRole, QVariant::fromValue(reinterpret_cast<quintptr>(info)));
        return node;
    };
    addApp(host::GetMainFrameInfo());
    for (const std::string &code : host::GetEnabledSubAppCodeList()) {
        host::SubAppInfo *info = host::GetpSubAppInfo(code);
        QTreeWidgetItem *node = addApp(info);
        const host::ValueObject list(info ? info->DBInfo : nullptr);
        // One or two entries get no children: tvClick then shows the first real connection for the
        // node itself. With ExtraVO and one connection the count is 2; with ExtraVO and two it is
        // 3, and two children appear.
        if (list.Count() <= 2)
            continue;
        for (int32_t i = 0; i < list.Count(); ++i) {
            if (list.NameAt(i) == kExtra)
                continue;
            host::ValueObjectHandle *connection = connectionAt(list, i);
            auto *child = new QTreeWidgetItem(node);
            child->setText(0, QString::fromStdString(
                                  host::ValueObject(connection).GetText("DISPLAY", "")));
            child->setData(0, kConnectionRole,
                           QVariant::fromValue(reinterpret_cast<quintptr>(connection)));
        }
    }
    tv->expandAll();
    if (tv->topLevelItemCount() > 0) {
        tv->setCurrentItem(tv->topLevelItem(0));
        tvClick();
    }
}

// A node with children shows no details, a child shows its own connection, and a childless
// top-level node shows its application's first connection. The main application's node is of the
// last kind.
void Tfrm_DBConfig::tvClick() {
    QTreeWidgetItem *node = tv->currentItem();
    if (!node)
        return;
    auto record = [](QTreeWidgetItem *item) {
        return reinterpret_cast<host::SubAppInfo *>(item->data(0, kAppRole).value<quintptr>());
    };
    if (node->childCount() > 0) {
        app_ = record(node);
        showConnection(nullptr);
    } else if (node->parent()) {
        app_ = record(node->parent());
        connection_ = reinterpret_cast<host::ValueObjectHandle *>(
            node->data(0, kConnectionRole).value<quintptr>());
        showConnection(connection_);
    } else {
        app_ = record(node);
        connection_ = nullptr;
        host::SubAppInfo *fresh = app_ ? host::GetpSubAppInfo(app_->Code) : nullptr;
        const host::ValueObject list(fresh ? fresh->DBInfo : nullptr);
        for (int32_t i = 0; i < list.Count() && !connection_; ++i)
            if (list.NameAt(i) != kExtra)
                connection_ = connectionAt(list, i);
        showConnection(connection_);
    }
}

// Looks up a kept value by application code, connection name and key. The name is read from
// edtname, so that edit must already show the connection meant. The pointer holds only until
// modified_ next grows.
const TDBModify *Tfrm_DBConfig::pendingFor(const std::string &key) const {
    const std::string code = app_ ? app_->Code : "";
    const std::string name = edtname->text().toStdString();
    auto found = std::find_if(modified_.begin(), modified_.end(), [&](const TDBModify &m) {
        return m.appCode == code && m.connectionName == name && m.key == key;
    });
    return found == modified_.end() ? nullptr : &*found;
}

void Tfrm_DBConfig::showConnection(host::ValueObjectHandle *connection) {
    for (QWidget *w : details_)
        w->setVisible(connection != nullptr);
    if (!connection)
        return;
    const host::ValueObject vo(connection);
    // Filled before the loop below, since pendingFor reads the name from here.
    edtname->setText(QString::fromStdString(vo.GetText("NAME", "")));
    edttype->setText(QString::fromStdString(vo.GetText("DBTYPE", "")));
    cbxuse->setChecked(equalsIgnoringCase(vo.GetText("ENABLE", ""), "true"));

    const std::string kind = edttype->text().toStdString();
    auto place = [](QWidget *w, int row) { w->move(w->x(), 24 + row * 34); };
    auto show = [](std::initializer_list<QWidget *> widgets, bool visible) {
        for (QWidget *w : widgets)
            w->setVisible(visible);
    };
    if (kind == "MSACCESS") {
        show({lbldbname, edtdbname, lblip, edtip, lbluser, edtuser, lblpass, edtpass}, false);
    } else if (kind == "MYSQL") {
        lbldbname->setText(QString::fromUtf8("服务名:"));
        edtdbname->setProperty(kKeyProperty, "DATASOURCE");
        show({lbldbname, edtdbname}, true);
        show({lblip, edtip, lbluser, edtuser, lblpass, edtpass}, false);
    } else if (kind == "MSSQLSERVER") {
        lbldbname->setText(QString::fromUtf8("数据库名:"));
        edtdbname->setProperty(kKeyProperty, "INITIAL_CATALOG");
        // Here DATASOURCE is the host; for MYSQL and ORACLE the same key belongs to edtdbname.
        edtip->setProperty(kKeyProperty, "DATASOURCE");
        edtuser->setProperty(kKeyProperty, "USERID");
        edtpass->setProperty(kKeyProperty, "PASSWORD");
        show({lbldbname, edtdbname, lblip, edtip, lbluser, edtuser, lblpass, edtpass}, true);
        // An ORACLE connection shown before may have moved these up, so they are put back to y =
        // 194 and 228.
        for (QWidget *w : {static_cast<QWidget *>(lbluser), static_cast<QWidget *>(edtuser)})
            place(w, 5);
        for (QWidget *w : {static_cast<QWidget *>(lblpass), static_cast<QWidget *>(edtpass)})
            place(w, 6);
    } else if (kind == "ORACLE") {
        lbldbname->setText(QString::fromUtf8("服务名:"));
        edtdbname->setProperty(kKeyProperty, "DATASOURCE");
        edtuser->setProperty(kKeyProperty, "USERID");
        edtpass->setProperty(kKeyProperty, "PASSWORD");
        show({lbldbname, edtdbname, lbluser, edtuser, lblpass, edtpass}, true);
        show({lblip, edtip}, false);
        // The host row is hidden, and user and password close the gap: y = 160 and 194 in place of
        // 194 and 228.
        for (QWidget *w : {static_cast<QWidget *>(lbluser), static_cast<QWidget *>(edtuser)})
            place(w, 4);
        for (QWidget *w : {static_cast<QWidget *>(lblpass), static_cast<QWidget *>(edtpass)})
            place(w, 5);
    } else {
        return;
    }
    for (TFlatEdit *e : {edtdbname, edtip, edtuser, edtpass}) {
        // isHidden reflects the setVisible calls above even while the dialog is not on screen,
        // when isVisible would be false for every edit.
        if (e->isHidden())
            continue;
        const std::string key = keyOf(e);
        std::string value = vo.GetText(key, "");
        if (e != edtdbname)
            value = trimmed(value);
        // A value retyped earlier wins over the stored one, so it survives moving about the tree.
        if (const TDBModify *pending = pendingFor(key))
            value = pending->value;
        e->setText(QString::fromStdString(value));
    }
}

// Keeps at most one entry per application, connection and key: an existing one is overwritten,
// even by the stored value, and a new one is added only if the trimmed text differs from the
// record.
void Tfrm_DBConfig::edtdbnameExit(TFlatEdit *edit) {
    if (!connection_ || edit->isHidden())
        return;
    const std::string key = keyOf(edit);
    const std::string value = trimmed(edit->text().toStdString());
    if (const TDBModify *pending = pendingFor(key)) {
        // Allowed because modified_ itself is not const in this non-const method.
        const_cast<TDBModify *>(pending)->value = value;
        return;
    }
    if (value != host::ValueObject(connection_).GetText(key, ""))
        modified_.push_back({app_ ? app_->Code : "", edtname->text().toStdString(), key, value});
}

void Tfrm_DBConfig::showEvent(QShowEvent *event) {
    Tfrm_CustomDlgNew::showEvent(event);
    tv->setFocus();
}

} // namespace paramset::dialogs
