#include "frm_dbconfig.h"

#include "controlkit/fieldname.h"
#include "controlkit/flatedit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace paramset::pages {

namespace {

constexpr int kAppRole = Qt::UserRole;
constexpr int kConnectionRole = Qt::UserRole + 1;

QVariant pointer(const void *p) { return QVariant::fromValue(reinterpret_cast<quintptr>(p)); }

template <typename T> T *pointerOf(const QTreeWidgetItem *item, int role) {
    return reinterpret_cast<T *>(item->data(0, role).value<quintptr>());
}

} // namespace

Tfrm_DBConfig::Tfrm_DBConfig(QWidget *owner) : frames::Tfrm_CustomDlgNew(owner) {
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
    tv->setAccessibleName(controlkit::FieldName(items->title()));
    itemsLayout->addWidget(tv);
    layout->addWidget(items);
    auto *params = new QGroupBox(QString::fromUtf8("参数"), pnl_client);
    layout->addWidget(params, 1);

    auto label = [&](const char *name, const char *text, int row) {
        auto *l = new QLabel(QString::fromUtf8(text), params);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(12, 24 + row * 34, 80, 24);
        return l;
    };
    auto edit = [&](const char *name, int row) {
        auto *e = new controlkit::TFlatEdit(params);
        e->setObjectName(QString::fromUtf8(name));
        e->setGeometry(92, 24 + row * 34, 200, 26);
        return e;
    };
    QLabel *lblname = label("lblname", "连接名称：", 0);
    edtname = edit("edtname", 0);
    QLabel *lbltype = label("lbltype", "连接类型：", 1);
    edttype = edit("edttype", 1);
    for (controlkit::TFlatEdit *e : {edtname, edttype}) {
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
    for (auto [caption, field] :
         {std::pair{lblname, edtname}, std::pair{lbltype, edttype}, std::pair{lbldbname, edtdbname},
          std::pair{lblip, edtip}, std::pair{lbluser, edtuser}, std::pair{lblpass, edtpass}})
        controlkit::NameByLabel(caption, field);
    fields_ = {edtdbname, edtip, edtuser, edtpass};
    for (controlkit::TFlatEdit *e : fields_)
        e->OnExit = [this, e] { edtdbnameExit(e); };
    details_ = {lblname, edtname, lbltype, edttype, cbxuse,  lbldbname, edtdbname,
                lblip,   edtip,   lbluser, edtuser, lblpass, edtpass};

    auto *bottom = new QHBoxLayout(pnl_bottom);
    bottom->addStretch();
    BtnSave = new QPushButton(QString::fromUtf8("确定"), pnl_bottom);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    bottom->addWidget(BtnSave);
    bottom->setContentsMargins(10, 0, 16, 0);
    connect(tv, &QTreeWidget::itemClicked, this, [this] { tvClick(); });
    connect(tv, &QTreeWidget::currentItemChanged, this, [this] { tvClick(); });
}

Tfrm_DBConfig::~Tfrm_DBConfig() = default;

void Tfrm_DBConfig::FormCreate() {
    Tfrm_CustomDlgNew::FormCreate();
    fillTree();
}

void Tfrm_DBConfig::fillTree() {
    model_.load();
    QSignalBlocker quiet(tv);
    tv->clear();
    for (const settings::DBApplicationNode &app : model_.applications()) {
        auto *node = new QTreeWidgetItem(tv);
        node->setText(0, QString::fromStdString(app.display));
        node->setData(0, kAppRole, pointer(app.info));
        for (const settings::DBConnectionNode &c : app.connections) {
            auto *child = new QTreeWidgetItem(node);
            child->setText(0, QString::fromStdString(c.display));
            child->setData(0, kConnectionRole, pointer(c.connection));
        }
        // Expanded at the tree's first layout; expandAll would lay it out now.
        node->setExpanded(true);
    }
    if (tv->topLevelItemCount() > 0) {
        tv->setCurrentItem(tv->topLevelItem(0));
        tvClick();
    }
}

void Tfrm_DBConfig::tvClick() {
    QTreeWidgetItem *node = tv->currentItem();
    if (!node)
        return;
    if (node->childCount() > 0) {
        app_ = pointerOf<host::SubAppInfo>(node, kAppRole);
        showConnection(nullptr);
    } else if (node->parent()) {
        app_ = pointerOf<host::SubAppInfo>(node->parent(), kAppRole);
        connection_ = pointerOf<host::ValueObjectHandle>(node, kConnectionRole);
        showConnection(connection_);
    } else {
        app_ = pointerOf<host::SubAppInfo>(node, kAppRole);
        connection_ = app_ ? settings::DBConfigModel::firstConnection(app_->Code) : nullptr;
        showConnection(connection_);
    }
}

std::string Tfrm_DBConfig::appCode() const { return app_ ? app_->Code : ""; }

void Tfrm_DBConfig::showConnection(host::ValueObjectHandle *connection) {
    for (QWidget *w : details_)
        w->setVisible(connection != nullptr);
    if (!connection)
        return;
    const settings::DBConnectionView view = model_.view(appCode(), connection);
    edtname->setText(QString::fromStdString(view.name));
    edttype->setText(QString::fromStdString(view.type));
    cbxuse->setChecked(view.enabled);
    if (!view.knownType)
        return;

    const std::array<QLabel *, settings::kDBFieldCount> labels{lbldbname, lblip, lbluser, lblpass};
    for (size_t f = 0; f < settings::kDBFieldCount; ++f) {
        const settings::DBConnectionView::Detail &d = view.details[f];
        labels[f]->setVisible(d.visible);
        fields_[f]->setVisible(d.visible);
        if (!d.visible)
            continue;
        keys_[f] = d.key;
        fields_[f]->setText(QString::fromStdString(d.value));
    }
    if (view[settings::DBField::DatabaseName].visible)
        lbldbname->setText(QString::fromStdString(view.databaseLabel));
    // User and password sit on their own rows below the host name, or move up
    // to its row when it is hidden.
    const int userRow = view.userOnHostRow ? 4 : 5;
    for (QWidget *w : {static_cast<QWidget *>(lbluser), static_cast<QWidget *>(edtuser)})
        w->move(w->x(), 24 + userRow * 34);
    for (QWidget *w : {static_cast<QWidget *>(lblpass), static_cast<QWidget *>(edtpass)})
        w->move(w->x(), 24 + (userRow + 1) * 34);
}

void Tfrm_DBConfig::edtdbnameExit(controlkit::TFlatEdit *edit) {
    const auto field = std::find(fields_.begin(), fields_.end(), edit);
    if (!connection_ || edit->isHidden() || field == fields_.end())
        return;
    model_.edit(appCode(), connection_, keys_[size_t(field - fields_.begin())],
                edit->text().toStdString());
}

void Tfrm_DBConfig::showEvent(QShowEvent *event) {
    Tfrm_CustomDlgNew::showEvent(event);
    tv->setFocus();
}

} // namespace paramset::pages
