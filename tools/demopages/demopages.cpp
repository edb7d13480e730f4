// The demo sub-applications' pages. Every page speaks the whole page
// protocol of the parameter centre: it answers its window size and caption,
// hands the centre the items it saved, keeps the user on the page while an
// edit is unsaved, and can close a centre that shows it alone.
//
// Entries (the catalogue's Entry):
//  - ShowDemoPage: a page with one setting, stored in the user's settings
//    under [DemoPages] <function code>. A suffix after "^" in the function
//    code sets the answer: "^width=640,height=420,caption=...,canResize=0".
//  - ShowUnavailablePage: a function whose service is not running: it
//    answers "ExecuteMsg" and opens nothing.
#include "host/paramstring.h"
#include "platform/codec.h"
#include "platform/windowmessages.h"

#include <tessel.h>
#include <tessel_messages.h>

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace host = paramset::host;
namespace platform = paramset::platform;

std::string userSetting(const std::string &name) {
    std::vector<char> out(1024, '\0');
    GetUserConfigParam("DemoPages", name.c_str(), "", out.data(), static_cast<int32_t>(out.size()));
    return out.data();
}

std::string caption(const std::string &code) {
    const TesselFuncConfig *function = GetFuncConfig(code.c_str());
    return function ? function->PageCaption : code;
}

// The buffer holds code page 936 text: the answer is set item by item.
void answer(char *buffer, const std::vector<std::pair<std::string, std::string>> &items) {
    std::string text = platform::fromCp936(buffer);
    for (const auto &[name, value] : items)
        text = host::SetParamValue(text, name, value);
    const std::string bytes = platform::toCp936(text);
    const size_t n = platform::cp936CutLength(bytes, TESSEL_PAGE_BUFFER_SIZE - 1);
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = '\0';
}

// "^a=1,b=2" after the function code.
std::string suffixValue(const std::string &code, const std::string &name,
                        const std::string &defaultValue) {
    const auto caret = code.find('^');
    if (caret == std::string::npos)
        return defaultValue;
    std::vector<std::string> items;
    host::SplitParams(code.substr(caret + 1), ",", items);
    for (const std::string &item : items) {
        const auto eq = item.find('=');
        if (eq != std::string::npos && item.substr(0, eq) == name)
            return item.substr(eq + 1);
    }
    return defaultValue;
}

class DemoPage : public QWidget {
public:
    DemoPage(QWidget *container, std::string code, const std::string &pageCaption,
             std::string centreHandle, TesselPageParamsProc removeParams, void *removeObject,
             TesselPageParamsProc setParams, void *setObject)
        : QWidget(container), code_(std::move(code)), head_(code_.substr(0, code_.find('^'))),
          centreHandle_(std::move(centreHandle)), removeParams_(removeParams),
          removeObject_(removeObject), setParams_(setParams), setObject_(setObject) {
        setObjectName(QStringLiteral("Tfrm_DemoPage"));
        // The centre's white container shows through.
        setAttribute(Qt::WA_DeleteOnClose);
        // Rows of fixed heights placed by resizeEvent: a layout would measure
        // every caption and button text at each opening to learn sizes that
        // never change.
        title = new QLabel(QString::fromStdString(pageCaption), this);
        title->setObjectName(QStringLiteral("lblCaption"));
        QFont font = title->font();
        font.setPixelSize(17);
        font.setBold(true);
        title->setFont(font);
        hint = new QLabel(QString::fromUtf8("功能 %1").arg(QString::fromStdString(code_)), this);
        hint->setObjectName(QStringLiteral("lblCode"));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtValue"));
        edit->setPlaceholderText(QString::fromUtf8("设置值"));
        // No label beside it: a reader hears the hint, and the page it is on.
        edit->setAccessibleName(edit->placeholderText());
        edit->setAccessibleDescription(title->text());
        // A fresh edit is empty already: setting it empty would only report
        // a change.
        if (const std::string saved = userSetting(head_); !saved.empty())
            edit->setText(QString::fromStdString(saved));
        btnSave = addButton("btnSave", "保存");
        btnDiscard = addButton("btnDiscard", "放弃修改");
        btnClose = addButton("btnClose", "关闭");
        connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
        connect(btnDiscard, &QPushButton::clicked, this, [this] { Discard(); });
        connect(btnClose, &QPushButton::clicked, this, [this] { CloseCentre(); });
        // Below it the centre's page area scrolls.
        setMinimumSize(kMargin * 2 + kNarrowButton * 2 + kWideButton + kSpacing * 2,
                       kTop * 2 + kTitleHeight + kHintHeight + kEditHeight + kButtonHeight +
                           kSpacing * 3);
    }

    bool Modified() const { return edit->text().toStdString() != userSetting(head_); }

    void Save() {
        const std::string value = edit->text().toStdString();
        SetUserConfigParam("DemoPages", head_.c_str(), value.c_str());
        std::string items = host::SetParamValue("", "DemoSaved", head_);
        items = host::SetParamValue(items, "DemoValue", value);
        if (setParams_)
            setParams_(setObject_, platform::toCp936(items).c_str());
    }

    void Discard() {
        edit->setText(QString::fromStdString(userSetting(head_)));
        if (removeParams_)
            removeParams_(removeObject_, "DemoSaved;DemoValue");
    }

    // The centre's own window goes: only a centre that shows this page alone
    // obeys.
    void CloseCentre() {
        if (QWidget *centre = platform::findWindow(std::stoull("0" + centreHandle_)))
            platform::sendMessage(centre, WM_CLOSECENTER, 0, 0);
    }

    QLineEdit *edit;
    QPushButton *btnSave;
    QPushButton *btnDiscard;
    QPushButton *btnClose;

protected:
    // Caption, code and edit across the page, the buttons under them: save
    // and discard at the left, close at the right.
    void resizeEvent(QResizeEvent *) override {
        const int width = std::max(0, this->width() - 2 * kMargin);
        int top = kTop;
        title->setGeometry(kMargin, top, width, kTitleHeight);
        top += kTitleHeight + kSpacing;
        hint->setGeometry(kMargin, top, width, kHintHeight);
        top += kHintHeight + kSpacing;
        edit->setGeometry(kMargin, top, width, kEditHeight);
        top += kEditHeight + kSpacing;
        btnSave->setGeometry(kMargin, top, kNarrowButton, kButtonHeight);
        btnDiscard->setGeometry(kMargin + kNarrowButton + kSpacing, top, kWideButton,
                                kButtonHeight);
        btnClose->setGeometry(std::max(kMargin + kNarrowButton + kWideButton + 2 * kSpacing,
                                       kMargin + width - kNarrowButton),
                              top, kNarrowButton, kButtonHeight);
    }

private:
    static constexpr int kMargin = 24, kTop = 20, kSpacing = 6;
    static constexpr int kTitleHeight = 26, kHintHeight = 20, kEditHeight = 26;
    static constexpr int kButtonHeight = 28, kNarrowButton = 72, kWideButton = 88;

    QPushButton *addButton(const char *name, const char *text) {
        auto *button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    }

    QLabel *title;
    QLabel *hint;

    std::string code_;
    std::string head_;
    std::string centreHandle_;
    TesselPageParamsProc removeParams_;
    void *removeObject_;
    TesselPageParamsProc setParams_;
    void *setObject_;
};

void TESSEL_CALL saveDemoPage(void *page) { static_cast<DemoPage *>(page)->Save(); }

uint8_t TESSEL_CALL leaveDemoPage(void *page, char *message, int32_t size) {
    auto *demo = static_cast<DemoPage *>(page);
    if (!demo->Modified())
        return 1;
    const std::string why = "页面有未保存的修改，请先保存或放弃修改。";
    InfoMsgBox(why.c_str(), 0);
    if (message && size > 0) {
        const std::string bytes = platform::toCp936(why);
        const size_t n = platform::cp936CutLength(bytes, static_cast<size_t>(size) - 1);
        std::memcpy(message, bytes.data(), n);
        message[n] = '\0';
    }
    return 0;
}

} // namespace

extern "C" {

TESSEL_API uint8_t TESSEL_CALL ShowDemoPage(void *container, const char *code,
                                            TesselPageParamsProc removeParams, void *removeObject,
                                            TesselPageParamsProc setParams, void *setObject,
                                            TesselSaveProc *saveProc, TesselLeaveQuery *leaveQuery,
                                            char *buffer) {
    auto *parent = static_cast<QWidget *>(container);
    const std::string whole = code ? code : "";
    const std::string incoming = platform::fromCp936(buffer);
    const std::string head = whole.substr(0, whole.find('^'));
    const std::string title = caption(head);
    auto *page =
        new DemoPage(parent, whole, title, host::GetParamValue(incoming, "ConfigCenterHandle"),
                     removeParams, removeObject, setParams, setObject);
    if (parent->layout())
        parent->layout()->addWidget(page);
    else
        page->setGeometry(parent->rect());
    // In a window not shown yet the page appears with it; laying it out now
    // would only be done again at the window's own size.
    if (parent->isVisible())
        page->show();
    if (saveProc)
        *saveProc = {saveDemoPage, page};
    if (leaveQuery)
        *leaveQuery = {leaveDemoPage, page};
    answer(buffer, {{"caption", suffixValue(whole, "caption", title)},
                    {"width", suffixValue(whole, "width", "640")},
                    {"height", suffixValue(whole, "height", "420")},
                    {"canResize", suffixValue(whole, "canResize", "1")}});
    return 1;
}

TESSEL_API uint8_t TESSEL_CALL ShowUnavailablePage(void *, const char *code, TesselPageParamsProc,
                                                   void *, TesselPageParamsProc, void *,
                                                   TesselSaveProc *, TesselLeaveQuery *,
                                                   char *buffer) {
    const std::string whole = code ? code : "";
    const std::string head = whole.substr(0, whole.find('^'));
    answer(buffer, {{"ExecuteMsg", "“" + caption(head) + "”的服务尚未启动，暂时无法打开。"}});
    return 0;
}

} // extern "C"
