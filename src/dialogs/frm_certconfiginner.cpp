/*
 * Builds a certificate settings page of fixed-place controls and keeps it in step with two
 * choices, the certificate's type and its source. Prepare() fills both boxes and calls the change
 * handlers itself, since they are connected to a signal that only a user's pick emits. The type
 * handler decides whether the tabs and the source box show; the source handler decides which
 * fields can be used. Saving writes one fixed setting, whatever the boxes hold.
 */
#include "frm_certconfiginner.h"

#include "flatedit.h"

#include "host/hostlib.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace paramset::dialogs {

namespace {

// The page that last ran FormCreate(), or null. It is not owned: the destructor clears it.
Tfrm_CertConfigInner *current = nullptr;

// The handlers work by row number, so the order of both lists matters: kBureauType is a row of
// kTypes, and cbxCertFromChange() tests rows 0 to 2 of kSources. A row put in between means
// changing those too.
const char *const kTypes[] = {"－请选择证书类型－", "CA单证书", "CA双证书", "总局加密算法"};
const char *const kSources[] = {"－请选择证书来源－", "USB棒", "介质"};
constexpr int kBureauType = 3;

} // namespace

Tfrm_CertConfigInner *currentCertConfig() { return current; }

Tfrm_CertConfigInner::Tfrm_CertConfigInner(QWidget *owner) : Tfrm_CustomEx(owner) {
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
    // The cast is unchecked: the base class must already have set a QVBoxLayout. The stretch of 1
    // gives the body the spare height.
    static_cast<QVBoxLayout *>(layout())->addWidget(body, 1);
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
    // The user cannot open this box; its row is set from code.
    cbxCertType->setEnabled(false);
    lblCertFrom = new QLabel(QString::fromUtf8("证书来源："), body);
    lblCertFrom->setObjectName(QStringLiteral("lblCertFrom"));
    lblCertFrom->setGeometry(20, 108, 80, 26);
    cbxCertFrom = new QComboBox(body);
    cbxCertFrom->setObjectName(QStringLiteral("cbxCertFrom"));
    cbxCertFrom->setGeometry(100, 108, 220, 26);
    pcCertInfo = new QTabWidget(body);
    pcCertInfo->setObjectName(QStringLiteral("pcCertInfo"));
    pcCertInfo->setGeometry(20, 146, 500, 150);
    tsSignCert = new QWidget;
    tsSignCert->setObjectName(QStringLiteral("tsSignCert"));
    tsEncryptCert = new QWidget;
    tsEncryptCert->setObjectName(QStringLiteral("tsEncryptCert"));
    // The two pages were made without a parent; addTab() hands them to the tab widget, which then
    // owns them.
    pcCertInfo->addTab(tsSignCert, QString::fromUtf8("证书设置"));
    pcCertInfo->addTab(tsEncryptCert, QString::fromUtf8("加密证书设置"));
    sign = buildTab(tsSignCert, "Sign");
    encrypt = buildTab(tsEncryptCert, "Encrypt");
    // activated comes from a user's pick, not from setCurrentIndex(). With currentIndexChanged,
    // the handlers' own setCurrentIndex() calls could run them again.
    connect(cbxCertType, &QComboBox::activated, this, [this] { cbxCertTypeChange(); });
    connect(cbxCertFrom, &QComboBox::activated, this, [this] { cbxCertFromChange(); });
}

Tfrm_CertConfigInner::~Tfrm_CertConfigInner() {
    // Another page may have become current meanwhile; its pointer must stay.
    if (current == this)
        current = nullptr;
}

// Makes one tab's three rows and returns their pointers; the widgets belong to the tab. The suffix
// keeps the object names of the two tabs apart: "edtCertFile" with "Sign" gives edtCertFileSign.
Tfrm_CertConfigInner::CertFields Tfrm_CertConfigInner::buildTab(QWidget *tab, const char *suffix) {
    CertFields f{};
    auto row = [&](const char *caption, int y, QLabel *&label, TFlatEdit *&edit,
                   const char *name) {
        label = new QLabel(QString::fromUtf8(caption), tab);
        label->setGeometry(12, y, 80, 26);
        edit = new TFlatEdit(tab);
        edit->setObjectName(QString::fromUtf8(name) + QString::fromUtf8(suffix));
        edit->setGeometry(92, y, 300, 26);
    };
    row("证书文件：", 10, f.lblCertFile, f.edtCertFile, "edtCertFile");
    row("私钥文件：", 44, f.lblKeyFile, f.edtKeyFile, "edtKeyFile");
    row("私钥密码：", 78, f.lblPassword, f.edtPassword, "edtPassword");
    // The two paths are filled by the browse buttons, not typed; the password is typed and shown
    // masked.
    f.edtCertFile->setReadOnly(true);
    f.edtKeyFile->setReadOnly(true);
    f.edtPassword->setEchoMode(QLineEdit::Password);
    auto browseButton = [&](int y, TFlatEdit *edit, const char *filter) {
        auto *button = new QPushButton(QString::fromUtf8("浏览"), tab);
        button->setGeometry(400, y, 72, 26);
        // Captured by value, because the click comes long after buildTab() has returned. The
        // filter pointer stays good as the callers pass string literals.
        connect(button, &QPushButton::clicked, this, [this, edit, filter] { browse(edit, filter); });
        return button;
    };
    f.btnCertFile = browseButton(10, f.edtCertFile, "证书文件 (*.xml);;所有文件 (*.*)");
    f.btnKeyFile = browseButton(44, f.edtKeyFile, "私钥文件 (*.txt);;所有文件 (*.*)");
    return f;
}

void Tfrm_CertConfigInner::browse(TFlatEdit *edit, const char *filter) {
    // QFileDialog::getOpenFileName accepts existing files only.
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), QString(), QString::fromUtf8(filter));
    // An empty name means the user cancelled: the earlier path stays.
    if (!file.isEmpty())
        edit->setText(file);
}

void Tfrm_CertConfigInner::FormCreate() {
    Tfrm_CustomEx::FormCreate();
    current = this;
}

// Resets the page and can be run again, since both boxes are cleared before they are filled. It
// first passes through the prompt rows, which turns the fields off and hides the tabs, then
// settles on kBureauType. The end state is type row 3, source row 0, with the source box and the
// tabs hidden.
void Tfrm_CertConfigInner::Prepare() {
    cbxCertFrom->clear();
    for (const char *s : kSources)
        cbxCertFrom->addItem(QString::fromUtf8(s));
    cbxCertFrom->setCurrentIndex(0);
    cbxCertFromChange();
    cbxCertType->clear();
    for (const char *t : kTypes)
        cbxCertType->addItem(QString::fromUtf8(t));
    cbxCertType->setCurrentIndex(0);
    // Called a second time because the handler also looks at the type box, which has only now
    // reached row 0.
    cbxCertFromChange();
    pcCertInfo->hide();
    cbxCertType->setCurrentIndex(kBureauType);
    cbxCertTypeChange();
    cbxCertFromChange();
}

void Tfrm_CertConfigInner::cbxCertTypeChange() {
    // Paths and passwords of both tabs belong to the previous type, so they go first, whichever
    // row was chosen.
    for (CertFields *f : {&sign, &encrypt}) {
        f->edtPassword->clear();
        f->edtCertFile->clear();
        f->edtKeyFile->clear();
    }
    switch (cbxCertType->currentIndex()) {
    case 0:
        lblCertFrom->show();
        cbxCertFrom->show();
        cbxCertFrom->setCurrentIndex(0);
        if (cbxCertFrom->currentIndex() == 0)
            pcCertInfo->hide();
        break;
    case 1:
        pcCertInfo->show();
        // A single certificate needs one tab. Row 2 brings the second back and renames the first,
        // so each case has to set both the visibility and the caption.
        pcCertInfo->setTabVisible(1, false);
        pcCertInfo->setTabText(0, QString::fromUtf8("证书设置"));
        lblCertFrom->show();
        cbxCertFrom->show();
        break;
    case 2:
        pcCertInfo->show();
        pcCertInfo->setTabVisible(1, true);
        pcCertInfo->setTabText(0, QString::fromUtf8("签名证书设置"));
        lblCertFrom->show();
        cbxCertFrom->show();
        break;
    case kBureauType:
        pcCertInfo->hide();
        lblCertFrom->hide();
        cbxCertFrom->hide();
        break;
    default:
        break;
    }
    // The switch has acted on the row held on entry; the box then goes back to kBureauType, which
    // emits no activated and so does not start the handler again.
    cbxCertType->setCurrentIndex(kBureauType);
}

// Sets both tabs by the source row. Row 0, the prompt, turns everything off; row 1 leaves just the
// password; row 2 allows the password and the browse buttons. Passwords are cleared on each call,
// so none carries over to another source.
void Tfrm_CertConfigInner::cbxCertFromChange() {
    for (CertFields *f : {&sign, &encrypt})
        f->edtPassword->clear();
    const int source = cbxCertFrom->currentIndex();
    for (CertFields *f : {&sign, &encrypt}) {
        const bool files = source == 2;
        const bool password = source == 1 || source == 2;
        // The file fields themselves stay as they were: only their labels
        // and browse buttons follow the source.
        for (QWidget *w : {static_cast<QWidget *>(f->lblCertFile),
                           static_cast<QWidget *>(f->lblKeyFile),
                           static_cast<QWidget *>(f->btnCertFile),
                           static_cast<QWidget *>(f->btnKeyFile)})
            w->setEnabled(files);
        if (source == 0) {
            f->edtCertFile->setEnabled(false);
            f->edtKeyFile->setEnabled(false);
        }
        f->lblPassword->setEnabled(password);
        f->edtPassword->setEnabled(password);
        // This source uses no files, so paths picked earlier are dropped.
        if (source == 1) {
            f->edtCertFile->clear();
            f->edtKeyFile->clear();
        }
    }
    // Both boxes on their prompts: nothing is chosen yet, so there are no tabs to show. Prepare()
    // passes through this state.
    if (source == 0 && cbxCertType->currentIndex() == 0)
        pcCertInfo->hide();
}

void Tfrm_CertConfigInner::tbtnSaveClick() {
    // The setting is written before spToolPageFormClick() runs, so whatever that call leads to
    // already finds the new value.
    host::SetUserConfigParam("SysCofig", "PKIType", "4");
    spToolPageFormClick();
}

} // namespace paramset::dialogs
