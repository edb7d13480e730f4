/*
 * Builds the run parameters page in code, fills it from model_ and writes the user's choices back.
 * FormCreate loads the model and showModel copies it into the controls. The check boxes and the
 * input method stay in the controls until tbtSaveClick gathers them with takeControls, while a
 * scheme choice is stored as soon as it is made, as a live preview. tbtnCloseClick therefore has
 * to write the loaded scheme back when a different one was previewed. Both buttons leave through
 * spToolPageFormClick, and a failed write keeps the page open.
 */
#include "frm_sysrunparaminner.h"

#include "controlkit/fieldname.h"
#include "controlkit/flatedit.h"
#include "controlkit/scrollpanel.h"
#include "frames/skinstyle.h"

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
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace paramset::pages {

namespace {

// Dynamic property that ties a radio button to its index in model_.schemes; showModel sets it and
// rbnQCClick reads it.
const char *const kSchemeProperty = "scheme";

QString text(const std::string &utf8) { return QString::fromStdString(utf8); }

} // namespace

// Only creates, places and connects the controls. They hold no settings until FormCreate has
// loaded the model.
Tfrm_SysRunParamInner::Tfrm_SysRunParamInner(QWidget *owner) : frames::Tfrm_CustomEx(owner) {
    setObjectName(QStringLiteral("Tfrm_SysRunParamInner"));
    tbtSave = addToolButton("tbtSave", "保存");
    tbtnClose = addToolButton("tbtnClose", "关闭");
    connect(tbtSave, &QToolButton::clicked, this, &Tfrm_SysRunParamInner::tbtSaveClick);
    connect(tbtnClose, &QToolButton::clicked, this, &Tfrm_SysRunParamInner::tbtnCloseClick);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    // A plain child widget does not paint its own background by default, so without this the
    // Window colour set in ApplySkinScheme would not show on the panel.
    pnlMain->setAutoFillBackground(true);

    grpSystem = new QGroupBox(QString::fromUtf8(" 系统 "), pnlMain);
    grpSystem->setObjectName(QStringLiteral("grpSystem"));
    grpSystem->setGeometry(16, 12, 520, 150);
    chkGetFK = new QCheckBox(QString::fromUtf8("系统启动时获取反馈信息"), grpSystem);
    chkGetFK->setObjectName(QStringLiteral("chkGetFK"));
    chkGetFK->setGeometry(20, 24, 300, 24);
    chkShowHelpWindow = new QCheckBox(QString::fromUtf8("业务窗口打开时显示帮助信息"), grpSystem);
    chkShowHelpWindow->setObjectName(QStringLiteral("chkShowHelpWindow"));
    chkShowHelpWindow->setGeometry(20, 52, 300, 24);
    // Hidden, with the input method row laid over its place, but showModel and takeControls still
    // carry its value, so the model's flag survives a save.
    chkShowHelpWindow->hide();
    auto *lblIME = new QLabel(QString::fromUtf8("默认输入法："), grpSystem);
    lblIME->setObjectName(QStringLiteral("lblIME"));
    lblIME->setGeometry(20, 56, 90, 26);
    cbxIME = new QComboBox(grpSystem);
    cbxIME->setObjectName(QStringLiteral("cbxIME"));
    cbxIME->setGeometry(110, 56, 220, 26);
    controlkit::NameByLabel(lblIME, cbxIME);
    chkStartupVelmoraIM = new QCheckBox(grpSystem);
    chkStartupVelmoraIM->setObjectName(QStringLiteral("chkStartupVelmoraIM"));
    chkStartupVelmoraIM->setGeometry(20, 92, 400, 24);

    grpScheme = new QGroupBox(QString::fromUtf8(" 界面方案 "), pnlMain);
    grpScheme->setObjectName(QStringLiteral("grpScheme"));
    grpScheme->setGeometry(16, 172, 520, 160);
    // Rows are 30 apart: row 3 starts at 26 + 3 * 30 = 116 and ends at 140, inside the group's
    // height of 160.
    auto radio = [this](const char *name, const char *caption, int row) {
        auto *button = new QRadioButton(QString::fromUtf8(caption), grpScheme);
        button->setObjectName(QString::fromUtf8(name));
        button->setGeometry(20, 26 + row * 30, 200, 24);
        // Stays hidden until showModel finds a scheme for it; with two schemes loaded, rbnCT and
        // rbnXC never appear.
        button->hide();
        // toggled also fires for setChecked, so the selection made in showModel runs rbnQCClick
        // too and brings up the scheme's picture.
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
    // The limits in this hidden group are still filled by showModel and passed through clampEdit
    // on saving.
    grpNotice->hide();
    auto limit = [this](const char *name, const char *caption, const char *unit, int row) {
        auto *label = new QLabel(QString::fromUtf8(caption), grpNotice);
        label->setGeometry(20, 24 + row * 32, 200, 26);
        auto *edit = new controlkit::TFlatEdit(grpNotice);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setGeometry(220, 24 + row * 32, 40, 26);
        controlkit::NameByLabel(label, edit);
        // An empty edit is allowed while typing.
        controlkit::AcceptDigitsOnly(edit, 2);
        auto *unitLabel = new QLabel(QString::fromUtf8(unit), grpNotice);
        unitLabel->setGeometry(266, 24 + row * 32, 40, 26);
        return edit;
    };
    edtMaxMonths = limit("edtMaxMonths", "显示最近月份(范围1..12)：", "个月", 0);
    edtMaxItems = limit("edtMaxItems", "最大显示条数(范围1..20)：", "条", 1);
    // Leaving an edit passes its text to the model and shows what the model made of it; typing
    // alone changes nothing there.
    edtMaxMonths->OnExit = [this] { clampEdit(edtMaxMonths, model_.maxMonths); };
    edtMaxItems->OnExit = [this] { clampEdit(edtMaxItems, model_.maxItems); };
    controlkit::keepControlsInside(pnlMain, 16);
    addPageBody(pnlMain);
}

void Tfrm_SysRunParamInner::FormCreate() {
    Tfrm_CustomEx::FormCreate();
    load();
}

void Tfrm_SysRunParamInner::load() {
    model_.load(platform::installedInputMethods());
    showModel();
}

void Tfrm_SysRunParamInner::showModel() {
    // Cleared first, so that loading again does not list the input methods twice.
    cbxIME->clear();
    for (const std::string &name : model_.inputMethods)
        cbxIME->addItem(text(name));
    cbxIME->setCurrentIndex(int(model_.inputMethod));

    chkGetFK->setChecked(model_.getFKAtStartup);
    chkShowHelpWindow->setChecked(model_.showHelpInfo);

    chkStartupVelmoraIM->setVisible(model_.instantMessagingOffered);
    if (model_.instantMessagingOffered) {
        chkStartupVelmoraIM->setText(text(model_.instantMessagingCaption));
        chkStartupVelmoraIM->setChecked(model_.startupInstantMessaging);
    }

    // Schemes past the fourth all land on the last button, the later one
    // overwriting the earlier.
    const QList<QRadioButton *> buttons{rbnQC, rbnYG, rbnCT, rbnXC};
    for (size_t i = 0; i < model_.schemes.size(); ++i) {
        const settings::RunParamScheme &s = model_.schemes[i];
        QRadioButton *button = buttons[int(std::min<size_t>(i, 3))];
        button->setVisible(true);
        button->setText(text(s.name));
        // Has to be set before setChecked, whose toggled signal runs rbnQCClick at once and reads
        // it. With six schemes, indices 3, 4 and 5 all go to rbnXC, which ends up carrying 5.
        button->setProperty(kSchemeProperty, qulonglong(i));
        if (s.key == model_.scheme)
            button->setChecked(true);
    }

    edtMaxMonths->setText(text(model_.maxMonths.text()));
    edtMaxItems->setText(text(model_.maxItems.text()));
}

// What the user set that the model does not follow as it happens.
void Tfrm_SysRunParamInner::takeControls() {
    // The scheme is not gathered here because rbnQCClick has already put it into the model.
    model_.getFKAtStartup = chkGetFK->isChecked();
    model_.showHelpInfo = chkShowHelpWindow->isChecked();
    // A combo box without a selection reports -1, which would turn into a huge size_t; it is
    // stored as 0 instead.
    model_.inputMethod = size_t(std::max(cbxIME->currentIndex(), 0));
    model_.startupInstantMessaging = chkStartupVelmoraIM->isChecked();
    // An edit still being typed in is taken as if it had been left.
    clampEdit(edtMaxMonths, model_.maxMonths);
    clampEdit(edtMaxItems, model_.maxItems);
}

// An edit left empty has no number to clamp: it takes the limit's default.
void Tfrm_SysRunParamInner::clampEdit(controlkit::TFlatEdit *edit, settings::RunParamLimit &limit) {
    // The text goes through the limit and is read back, so the edit and the model agree
    // afterwards.
    limit.set(edit->text().toStdString());
    edit->setText(text(limit.text()));
}

// Callers use the result to stop before they restyle, confirm or leave the page.
bool Tfrm_SysRunParamInner::written(const settings::SaveResult &result) {
    if (result.ok())
        return true;
    host::InfoMsgBox(result.message);
    return false;
}

void Tfrm_SysRunParamInner::ApplySkinScheme() {
    Tfrm_CustomEx::ApplySkinScheme();
    const QColor back = frames::skinColour(host::gclModuleBackColor());
    for (QWidget *w :
         {pnlMain, static_cast<QWidget *>(grpSystem), static_cast<QWidget *>(grpScheme)}) {
        // Starts from the widget's own palette so that only the Window role changes.
        QPalette p = w->palette();
        p.setColor(QPalette::Window, back);
        w->setPalette(p);
    }
}

// Called only after a scheme has been written successfully, both for a preview and when it is
// undone.
void Tfrm_SysRunParamInner::restyleFrames() {
    host::SendFramesSkinChange(platform::windowHandle(this));
}

void Tfrm_SysRunParamInner::rbnQCClick(QRadioButton *button) {
    // Moving from one button to another fires toggled twice, once for the button going off and
    // once for the one going on; only the latter counts.
    if (!button->isChecked())
        return;
    const size_t index = button->property(kSchemeProperty).toULongLong();
    // A property that was never set reads as 0, so this also covers an empty scheme list.
    if (index >= model_.schemes.size())
        return;
    const settings::RunParamScheme &chosen = model_.schemes[index];
    model_.scheme = chosen.key;
    const QString file = text(model_.picturePath(chosen));
    // A scheme without a picture file leaves the previous picture in place.
    if (!chosen.picture.empty() && QFileInfo(file).isFile())
        imgSheme->setPixmap(QPixmap(file));
    // The order matters: the write is tried only when the scheme differs, and the frames are
    // restyled only if it succeeded.
    if (model_.schemeDiffersFromLoaded() && written(model_.writeChosenScheme()))
        restyleFrames();
}

void Tfrm_SysRunParamInner::tbtSaveClick() {
    // Clicking a tool button does not normally take the focus from an edit, so its OnExit may not
    // have run; takeControls applies the limits before the model is saved.
    takeControls();
    if (!written(model_.save()))
        return;
    host::InforMsg(105001);
    spToolPageFormClick();
}

void Tfrm_SysRunParamInner::tbtnCloseClick() {
    if (model_.schemeDiffersFromLoaded()) {
        // Undoes the preview, which is already stored. If this fails, the page stays open after
        // the message; other changes still in the controls are simply dropped.
        if (!written(model_.writeLoadedScheme()))
            return;
        restyleFrames();
    }
    spToolPageFormClick();
}

void Tfrm_SysRunParamInner::FormKeyDown(QKeyEvent *event) {
    Tfrm_CustomEx::FormKeyDown(event);
    // Set after the base class has handled the key; callers read it through cancelled(), and
    // nothing here resets it.
    if (event->key() == Qt::Key_Escape)
        cancelled_ = true;
}

} // namespace paramset::pages
