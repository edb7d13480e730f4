/*
 * Loads the user's run parameters into a page and writes them back on save. FormCreate calls load,
 * which fills the widgets and sets up the radio buttons from the configured skin schemes. Choosing
 * a scheme other than the loaded one makes rbnQCClick store it at once and ask the host to
 * restyle, as a preview, while the other widgets' values are stored only by tbtSaveClick.
 * tbtnCloseClick writes the loaded scheme back when the chosen one, scheme_, differs from it.
 */
#include "frm_sysrunparaminner.h"

#include "flatedit.h"
#include "skinstyle.h"

#include "host/hostlib.h"
#include "platform/inputmethods.h"
#include "platform/windowmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace paramset::dialogs {

namespace {

const char *const kSection = "RunParameter";
// Entry 0 of cbxIME. Saving with it chosen stores this text itself, which load finds again at
// index 0.
const char *const kNoChoice = "-请选择-";
// Holds "key|picture file" on a radio button, written by load and split by rbnQCClick.
const char *const kSchemeProperty = "scheme";

std::string setting(const char *name, const char *defaultValue = "") {
    return host::GetUserConfigParam(kSection, name, defaultValue);
}

void write(const char *name, const QString &value) {
    host::SetUserConfigParam(kSection, name, value.toStdString());
}

QString flag(const QCheckBox *box) { return box->isChecked() ? "1" : "0"; }

int clamp(int n, int lo, int hi) { return n > hi ? hi : n < lo ? lo : n; }

// The number an edit holds, or `fallback` when it holds none.
int numberOr(const QString &text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // toInt gives 0 on failure, so only `ok` tells an empty edit from a typed 0: with limits 1 to
    // 12 and fallback 12, "" ends as 12 and "0" as 1.
    return ok ? n : fallback;
}

} // namespace

Tfrm_SysRunParamInner::Tfrm_SysRunParamInner(QWidget *owner) : Tfrm_CustomEx(owner) {
    setObjectName(QStringLiteral("Tfrm_SysRunParamInner"));
    tbtSave = addToolButton("tbtSave", "保存");
    tbtnClose = addToolButton("tbtnClose", "关闭");
    connect(tbtSave, &QToolButton::clicked, this, &Tfrm_SysRunParamInner::tbtSaveClick);
    connect(tbtnClose, &QToolButton::clicked, this, &Tfrm_SysRunParamInner::tbtnCloseClick);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setAutoFillBackground(true);
    // The cast is unchecked: the base class must have installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(pnlMain, 1);

    grpSystem = new QGroupBox(QString::fromUtf8(" 系统 "), pnlMain);
    grpSystem->setObjectName(QStringLiteral("grpSystem"));
    grpSystem->setGeometry(16, 12, 520, 150);
    chkGetFK = new QCheckBox(QString::fromUtf8("系统启动时获取反馈信息"), grpSystem);
    chkGetFK->setObjectName(QStringLiteral("chkGetFK"));
    chkGetFK->setGeometry(20, 24, 300, 24);
    chkShowHelpWindow = new QCheckBox(QString::fromUtf8("业务窗口打开时显示帮助信息"), grpSystem);
    chkShowHelpWindow->setObjectName(QStringLiteral("chkShowHelpWindow"));
    chkShowHelpWindow->setGeometry(20, 52, 300, 24);
    // Hidden, yet load fills it and tbtSaveClick writes it, so a stored "1" survives a save.
    chkShowHelpWindow->hide();
    auto *lblIME = new QLabel(QString::fromUtf8("默认输入法："), grpSystem);
    lblIME->setObjectName(QStringLiteral("lblIME"));
    lblIME->setGeometry(20, 56, 90, 26);
    cbxIME = new QComboBox(grpSystem);
    cbxIME->setObjectName(QStringLiteral("cbxIME"));
    cbxIME->setGeometry(110, 56, 220, 26);
    chkStartupVelmoraIM = new QCheckBox(grpSystem);
    chkStartupVelmoraIM->setObjectName(QStringLiteral("chkStartupVelmoraIM"));
    chkStartupVelmoraIM->setGeometry(20, 92, 400, 24);

    grpScheme = new QGroupBox(QString::fromUtf8(" 界面方案 "), pnlMain);
    grpScheme->setObjectName(QStringLiteral("grpScheme"));
    grpScheme->setGeometry(16, 172, 520, 160);
    auto radio = [this](const char *name, const char *caption, int row) {
        auto *button = new QRadioButton(QString::fromUtf8(caption), grpScheme);
        button->setObjectName(QString::fromUtf8(name));
        button->setGeometry(20, 26 + row * 30, 200, 24);
        button->hide();
        // toggled also fires for the button being switched off and for setChecked in load, not
        // only for a click.
        connect(button, &QRadioButton::toggled, this, [this, button] { rbnQCClick(button); });
        return button;
    };
    rbnQC = radio("rbnQC", "青春方案", 0);
    rbnYG = radio("rbnYG", "阳光方案", 1);
    rbnCT = radio("rbnCT", "传统方案", 2);
    rbnXC = radio("rbnXC", "新潮方案", 3);
    imgSheme = new QLabel(grpScheme);
    imgSheme->setObjectName(QStringLiteral("imgSheme"));
    imgSheme->setGeometry(300, 24, 180, 120);
    imgSheme->setScaledContents(true);

    grpNotice = new QGroupBox(QString::fromUtf8("公告"), pnlMain);
    grpNotice->setObjectName(QStringLiteral("grpNotice"));
    grpNotice->setGeometry(16, 342, 520, 90);
    grpNotice->hide();
    auto limit = [this](const char *name, const char *caption, const char *unit, int row) {
        auto *label = new QLabel(QString::fromUtf8(caption), grpNotice);
        label->setGeometry(20, 24 + row * 32, 200, 26);
        auto *edit = new TFlatEdit(grpNotice);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setGeometry(220, 24 + row * 32, 40, 26);
        edit->setMaxLength(2);
        // Digits only; an empty edit is allowed while typing.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
        auto *unitLabel = new QLabel(QString::fromUtf8(unit), grpNotice);
        unitLabel->setGeometry(266, 24 + row * 32, 40, 26);
        return edit;
    };
    edtMaxMonths = limit("edtMaxMonths", "显示最近月份(范围1..12)：", "个月", 0);
    edtMaxItems = limit("edtMaxItems", "最大显示条数(范围1..20)：", "条", 1);
    // Two digits still allow 0 to 99, so leaving the edit brings the number into range: 45 months
    // become 12.
    edtMaxMonths->OnExit = [this] { clampEdit(edtMaxMonths, 12, 1, 12); };
    edtMaxItems->OnExit = [this] { clampEdit(edtMaxItems, 20, 1, 20); };
}

void Tfrm_SysRunParamInner::FormCreate() {
    Tfrm_CustomEx::FormCreate();
    load();
}

void Tfrm_SysRunParamInner::load() {
    cbxIME->clear();
    for (const std::string &name : platform::installedInputMethods())
        cbxIME->addItem(QString::fromStdString(name));
    cbxIME->insertItem(0, QString::fromUtf8(kNoChoice));
    const int ime = cbxIME->findText(QString::fromStdString(setting("SysIME")),
                                     Qt::MatchFixedString); // letter case ignored
    // findText gives -1 for a method not in the list; that and index 0 both select the no-choice
    // entry.
    cbxIME->setCurrentIndex(ime > 0 ? ime : 0);

    chkGetFK->setChecked(setting("GetFKAtStartup") == "1");
    chkShowHelpWindow->setChecked(setting("ShowHelpInfo") == "1");

    const bool offered =
        host::GetSysConfigParam("individuation", "StartupVelmoraIMCtrl", "") == "1" &&
        host::gsFrameAppCode() == "A01";
    chkStartupVelmoraIM->setVisible(offered);
    if (offered) {
        chkStartupVelmoraIM->setText(QString::fromStdString(
            host::GetSysConfigParam("individuation", "StartupVelmoraIMHint", "")));
        // A user without a stored choice starts with the box checked, as the default here is "1".
        chkStartupVelmoraIM->setChecked(setting("StartupVelmoraIM", "1") == "1");
    }

    // Both are set before the buttons, since setChecked below runs rbnQCClick, which would write
    // and restyle if the two differed.
    scheme_ = loadedScheme_ = QString::fromStdString(setting("CurrentSkinScheme"));
    const QStringList kinds =
        QString::fromStdString(host::GetSysConfigParam("SysCofig", "SkinSchemeKind", ""))
            .split(QLatin1Char('|'));
    QList<QRadioButton *> buttons{rbnQC, rbnYG, rbnCT, rbnXC};
    int position = 0;
    for (const QString &piece : kinds) {
        const QString key = piece.trimmed();
        if (key.isEmpty())
            continue;
        // Blank pieces use up no button: "A||B" puts A on rbnQC and B on rbnYG. The index stops at
        // 3, so a fifth key takes over the last button.
        QRadioButton *button = buttons[std::min(position, 3)];
        ++position;
        button->setVisible(true);
        button->setText(QString::fromStdString(
            host::GetSysSkinConfigParam(key.toStdString(), "SkinSchemeName", "")));
        button->setProperty(
            kSchemeProperty,
            key + "|" +
                QString::fromStdString(
                    host::GetSysSkinConfigParam(key.toStdString(), "SkinSchemeJPEG", "")));
        // Must follow setProperty: rbnQCClick takes scheme_ from that property, and an unset one
        // would make it empty.
        if (key == scheme_)
            button->setChecked(true);
    }

    edtMaxMonths->setText(QString::fromStdString(setting("MaxMonths")));
    // An unset limit loads as "" and becomes the default, 12 here and 20 below.
    clampEdit(edtMaxMonths, 12, 1, 12);
    edtMaxItems->setText(QString::fromStdString(setting("MaxItems")));
    clampEdit(edtMaxItems, 20, 1, 20);
}

// An edit left empty has no number to clamp: it takes the limit's default.
void Tfrm_SysRunParamInner::clampEdit(TFlatEdit *edit, int fallback, int lo, int hi) {
    edit->setText(QString::number(clamp(numberOr(edit->text(), fallback), lo, hi)));
}

void Tfrm_SysRunParamInner::ApplySkinScheme() {
    Tfrm_CustomEx::ApplySkinScheme();
    const QColor back = skinColour(host::gclModuleBackColor());
    for (QWidget *w : {pnlMain, static_cast<QWidget *>(grpSystem), static_cast<QWidget *>(grpScheme)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, back);
        w->setPalette(p);
    }
}

// Passes the host no scheme, only this window, so callers write CurrentSkinScheme first.
void Tfrm_SysRunParamInner::restyleFrames() {
    host::SendFramesSkinChange(platform::windowHandle(this));
}

void Tfrm_SysRunParamInner::rbnQCClick(QRadioButton *button) {
    // Choosing another button toggles two, the old one off and the new one on; only the latter
    // counts.
    if (!button->isChecked())
        return;
    const QString stored = button->property(kSchemeProperty).toString();
    // The keys were split at '|' in load, so the first bar ends the key: "blue|b.jpg" has it at 4,
    // giving scheme "blue" and picture "b.jpg".
    const qsizetype bar = stored.indexOf(QLatin1Char('|'));
    scheme_ = bar < 0 ? stored : stored.left(bar);
    const QString picture = bar < 0 ? QString() : stored.mid(bar + 1);
    const QString file = QString::fromStdString(host::GetAppPath()) + "Image/" + picture;
    // Without a usable picture the previous one stays. No separator is added after GetAppPath, so
    // that path must end in one.
    if (!picture.isEmpty() && QFileInfo(file).isFile())
        imgSheme->setPixmap(QPixmap(file));
    if (scheme_ != loadedScheme_) {
        write("CurrentSkinScheme", scheme_);
        restyleFrames();
    }
}

void Tfrm_SysRunParamInner::tbtSaveClick() {
    write("GetFKAtStartup", flag(chkGetFK));
    write("ShowHelpInfo", flag(chkShowHelpWindow));
    // The text and not the index is stored, as the index depends on the methods installed.
    write("SysIME", cbxIME->currentText());
    write("StartupVelmoraIM", flag(chkStartupVelmoraIM));
    write("CurrentSkinScheme", scheme_);
    write("MaxMonths", edtMaxMonths->text());
    write("MaxItems", edtMaxItems->text());
    host::InforMsg(105001);
    spToolPageFormClick();
}

void Tfrm_SysRunParamInner::tbtnCloseClick() {
    // The preview is already in the user's settings, so closing without saving has to write the
    // old scheme back, and before the restyle.
    if (scheme_ != loadedScheme_) {
        write("CurrentSkinScheme", loadedScheme_);
        restyleFrames();
    }
    spToolPageFormClick();
}

void Tfrm_SysRunParamInner::FormKeyDown(QKeyEvent *event) {
    Tfrm_CustomEx::FormKeyDown(event);
    // Set after the base class has handled the key and not reset here; cancelled() reports it.
    if (event->key() == Qt::Key_Escape)
        cancelled_ = true;
}

} // namespace paramset::dialogs
