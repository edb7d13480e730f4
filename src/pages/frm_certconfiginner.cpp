#include "frm_certconfiginner.h"

#include "controlkit/fieldname.h"
#include "controlkit/flatedit.h"
#include "controlkit/scrollpanel.h"

#include "host/hostlib.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace paramset::pages {

namespace {

using settings::CertConfigModel;

QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

} // namespace

Tfrm_CertConfigInner::Tfrm_CertConfigInner(QWidget *owner) : frames::Tfrm_CustomEx(owner) {
    setObjectName(QStringLiteral("Tfrm_CertConfigInner"));
    setWindowTitle(QString::fromUtf8("证书设置"));
    tbtnSave = addToolButton("tbtnSave", "保存");
    tbtnClose = addToolButton("tbtnClose", "关闭");
    tbtnClose->setEnabled(false);
    setToolButtonVisible(tbtnClose, false);
    connect(tbtnSave, &QToolButton::clicked, this, &Tfrm_CertConfigInner::tbtnSaveClick);
    connect(tbtnClose, &QToolButton::clicked, this, &Tfrm_CertConfigInner::tbtnSaveClick);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("pnlMain"));
    auto *line1 = new QLabel(QString::fromUtf8("您可以在这里设置证书信息。"), body);
    line1->setGeometry(20, 14, 500, 22);
    auto *line2 =
        new QLabel(QString::fromUtf8("您可以根据所持有的证书来源对证书的相关信息进行设置。"), body);
    line2->setGeometry(20, 38, 500, 22);
    lblCertType = new QLabel(QString::fromUtf8("证书类型："), body);
    lblCertType->setObjectName(QStringLiteral("lblCertType"));
    lblCertType->setGeometry(20, 74, 80, 26);
    cbxCertType = new QComboBox(body);
    cbxCertType->setObjectName(QStringLiteral("cbxCertType"));
    cbxCertType->setGeometry(100, 74, 220, 26);
    controlkit::NameByLabel(lblCertType, cbxCertType);
    cbxCertType->setEnabled(false);
    lblCertFrom = new QLabel(QString::fromUtf8("证书来源："), body);
    lblCertFrom->setObjectName(QStringLiteral("lblCertFrom"));
    lblCertFrom->setGeometry(20, 108, 80, 26);
    cbxCertFrom = new QComboBox(body);
    cbxCertFrom->setObjectName(QStringLiteral("cbxCertFrom"));
    cbxCertFrom->setGeometry(100, 108, 220, 26);
    controlkit::NameByLabel(lblCertFrom, cbxCertFrom);
    pcCertInfo = new QTabWidget(body);
    pcCertInfo->setObjectName(QStringLiteral("pcCertInfo"));
    pcCertInfo->setGeometry(20, 146, 500, 150);
    // The tab row is where the focus stops, not the frame around it.
    pcCertInfo->setFocusPolicy(Qt::NoFocus);
    pcCertInfo->tabBar()->setAccessibleName(QString::fromUtf8("证书信息"));
    tsSignCert = new QWidget;
    tsSignCert->setObjectName(QStringLiteral("tsSignCert"));
    tsEncryptCert = new QWidget;
    tsEncryptCert->setObjectName(QStringLiteral("tsEncryptCert"));
    pcCertInfo->addTab(tsSignCert, QString::fromUtf8("证书设置"));
    pcCertInfo->addTab(tsEncryptCert, QString::fromUtf8("加密证书设置"));
    sign = buildTab(tsSignCert, model_.sign, "Sign");
    encrypt = buildTab(tsEncryptCert, model_.encrypt, "Encrypt");
    connect(cbxCertType, &QComboBox::activated, this, [this] { cbxCertTypeChange(); });
    connect(cbxCertFrom, &QComboBox::activated, this, [this] { cbxCertFromChange(); });
    controlkit::keepControlsInside(body, 16);
    addPageBody(body);
}

Tfrm_CertConfigInner::~Tfrm_CertConfigInner() = default;

Tfrm_CertConfigInner::CertFields
Tfrm_CertConfigInner::buildTab(QWidget *tab, settings::CertFiles &files, const char *suffix) {
    CertFields f{};
    // Both tabs have the same fields: the tab's caption tells them apart.
    const QString tabCaption = pcCertInfo->tabText(pcCertInfo->indexOf(tab));
    auto row = [&](const char *caption, int y, QLabel *&label, controlkit::TFlatEdit *&edit,
                   const char *name) {
        label = new QLabel(QString::fromUtf8(caption), tab);
        label->setGeometry(12, y, 80, 26);
        edit = new controlkit::TFlatEdit(tab);
        edit->setObjectName(QString::fromUtf8(name) + QString::fromUtf8(suffix));
        edit->setGeometry(92, y, 300, 26);
        controlkit::NameByLabel(label, edit);
        edit->setAccessibleDescription(tabCaption);
    };
    row("证书文件：", 10, f.lblCertFile, f.edtCertFile, "edtCertFile");
    row("私钥文件：", 44, f.lblKeyFile, f.edtKeyFile, "edtKeyFile");
    row("私钥密码：", 78, f.lblPassword, f.edtPassword, "edtPassword");
    f.edtCertFile->setReadOnly(true);
    f.edtKeyFile->setReadOnly(true);
    f.edtPassword->setEchoMode(QLineEdit::Password);
    connect(f.edtPassword, &QLineEdit::textEdited, this,
            [&files](const QString &typed) { files.password = typed.toStdString(); });
    auto browseButton = [&](int y, controlkit::TFlatEdit *edit, std::string &file,
                            const char *filter) {
        auto *button = new QPushButton(QString::fromUtf8("浏览"), tab);
        button->setGeometry(400, y, 72, 26);
        button->setAccessibleDescription(tabCaption + QLatin1Char(' ') + edit->accessibleName());
        connect(button, &QPushButton::clicked, this,
                [this, edit, &file, filter] { browse(edit, file, filter); });
        return button;
    };
    f.btnCertFile =
        browseButton(10, f.edtCertFile, files.certFile, "证书文件 (*.xml);;所有文件 (*.*)");
    f.btnKeyFile =
        browseButton(44, f.edtKeyFile, files.keyFile, "私钥文件 (*.txt);;所有文件 (*.*)");
    return f;
}

void Tfrm_CertConfigInner::browse(controlkit::TFlatEdit *edit, std::string &file,
                                  const char *filter) {
    // QFileDialog::getOpenFileName accepts existing files only.
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), QString(), QString::fromUtf8(filter));
    if (chosen.isEmpty())
        return;
    file = chosen.toStdString();
    edit->setText(chosen);
}

void Tfrm_CertConfigInner::Prepare() {
    cbxCertFrom->clear();
    for (const char *source : CertConfigModel::kSources)
        cbxCertFrom->addItem(QString::fromUtf8(source));
    cbxCertType->clear();
    for (const char *type : CertConfigModel::kTypes)
        cbxCertType->addItem(QString::fromUtf8(type));
    model_.prepare();
    showModel();
}

void Tfrm_CertConfigInner::cbxCertTypeChange() {
    model_.typeChanged(cbxCertType->currentIndex());
    showModel();
}

void Tfrm_CertConfigInner::cbxCertFromChange() {
    model_.sourceChanged(cbxCertFrom->currentIndex());
    showModel();
}

void Tfrm_CertConfigInner::showModel() {
    cbxCertType->setCurrentIndex(model_.type);
    cbxCertFrom->setCurrentIndex(model_.source);
    lblCertFrom->setVisible(model_.sourceVisible);
    cbxCertFrom->setVisible(model_.sourceVisible);
    pcCertInfo->setVisible(model_.detailVisible);
    pcCertInfo->setTabVisible(1, model_.secondTabVisible);
    pcCertInfo->setTabText(0, text(model_.firstTabCaption));
    for (auto [f, files] : {std::pair{&sign, &model_.sign}, std::pair{&encrypt, &model_.encrypt}}) {
        for (QWidget *w :
             {static_cast<QWidget *>(f->lblCertFile), static_cast<QWidget *>(f->lblKeyFile),
              static_cast<QWidget *>(f->btnCertFile), static_cast<QWidget *>(f->btnKeyFile)})
            w->setEnabled(model_.fileChoosersEnabled);
        f->edtCertFile->setEnabled(model_.fileFieldsEnabled);
        f->edtKeyFile->setEnabled(model_.fileFieldsEnabled);
        f->lblPassword->setEnabled(model_.passwordsEnabled);
        f->edtPassword->setEnabled(model_.passwordsEnabled);
        f->edtCertFile->setText(text(files->certFile));
        f->edtKeyFile->setText(text(files->keyFile));
        f->edtPassword->setText(text(files->password));
    }
}

void Tfrm_CertConfigInner::tbtnSaveClick() {
    if (const settings::SaveResult saved = model_.save(); !saved.ok()) {
        host::InfoMsgBox(saved.message);
        return;
    }
    spToolPageFormClick();
}

} // namespace paramset::pages
