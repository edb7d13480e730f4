// Window hosting: the handles and hooks the host program gives, the page
// presenter, the current function code, and the record of what the host
// main window received.
#include "installation.h"
#include "outtext.h"
#include "pagehosting.h"

#include "tessel_control.h"

#include <string>
#include <vector>

namespace {

// Handles stay 0 and hooks null until the host sets them; each hook is tested before it is called,
// so a host may leave some out.
struct WindowState {
    uintptr_t mainFrame = 0;
    uintptr_t app = 0;
    TesselPagePresenter pagePresenter = nullptr;
    TesselContainerPresenter containerPresenter = nullptr;
    void *showingContainer = nullptr;
    bool presentedInContainer = false;
    TesselFormHook skinControls = nullptr;
    TesselSkinChangeHook skinChange = nullptr;
    std::string curFuncCode;
    std::vector<std::string> notices;
};

// A function-local static is built on first use, so a call made while other globals are still
// being constructed finds a ready state.
WindowState &state() {
    static WindowState windows;
    return windows;
}

} // namespace

namespace tessel {

// Opens one container show, which endContainerShow closes. The flag is reset here, so a result
// left by an earlier show is not reported for this one.
void beginContainerShow(void *container) {
    state().showingContainer = container;
    state().presentedInContainer = false;
}

// Forgets the container, so later pages go to the page presenter, but keeps the flag until the
// next beginContainerShow.
bool endContainerShow() {
    state().showingContainer = nullptr;
    return state().presentedInContainer;
}

} // namespace tessel

uintptr_t TESSEL_CALL GetMainFrameHandle(void) { return state().mainFrame; }

uintptr_t TESSEL_CALL GetAppHandle(void) { return state().app; }

void TESSEL_CALL ModuleFormShowProc(void *value, void *page, const char *params, int32_t, int32_t,
                                    int32_t, int32_t) {
    if (!page)
        return;
    WindowState &windows = state();
    if (windows.showingContainer && value == windows.showingContainer) {
        if (windows.containerPresenter) {
            windows.containerPresenter(value, page, params ? params : "");
            windows.presentedInContainer = true;
        }
        return;
    }
    if (windows.pagePresenter)
        windows.pagePresenter(value, page, params ? params : "");
}

int32_t TESSEL_CALL GetCurFuncCode(char *out, int32_t size) {
    return tessel::putText(state().curFuncCode, out, size);
}

int32_t TESSEL_CALL gsFrameAppCode(char *out, int32_t size) {
    const tessel::Installation *installation = tessel::currentInstallation();
    // Both the installation and its main frame may be absent; either case yields no value instead
    // of a read through null.
    if (!installation || !installation->mainFrame)
        return tessel::putNoValue(out, size);
    return tessel::putText(installation->mainFrame->info.Code, out, size);
}

void TESSEL_CALL InforMsg(int32_t number, const char *params) {
    std::vector<char> text(4096, '\0');
    // GetMsg's result is taken as the full text length. At 4096 or more there is no room for the
    // terminating zero, so a length of 5000 leads to a buffer of 5001 and a second call.
    int32_t length = GetMsg(number, params, text.data(), static_cast<int32_t>(text.size()));
    if (length >= static_cast<int32_t>(text.size())) {
        text.assign(static_cast<size_t>(length) + 1, '\0');
        GetMsg(number, params, text.data(), static_cast<int32_t>(text.size()));
    }
    InfoMsgBox(text.data(), 0);
}

void TESSEL_CALL SetSkinSchemeCtrls(void *form) {
    if (state().skinControls && form)
        state().skinControls(form);
}

void TESSEL_CALL SendFramesSkinChange(uintptr_t sender) {
    if (state().skinChange)
        state().skinChange(sender);
}

void TESSEL_CALL TesselSetWindowHandles(uintptr_t mainFrame, uintptr_t app) {
    state().mainFrame = mainFrame;
    state().app = app;
}

void TESSEL_CALL TesselSetPagePresenter(TesselPagePresenter presenter) {
    state().pagePresenter = presenter;
}

void TESSEL_CALL TesselSetContainerPresenter(TesselContainerPresenter presenter) {
    state().containerPresenter = presenter;
}

void TESSEL_CALL TesselSetSkinControlsHook(TesselFormHook hook) { state().skinControls = hook; }

void TESSEL_CALL TesselSetSkinChangeHook(TesselSkinChangeHook hook) { state().skinChange = hook; }

void TESSEL_CALL TesselSetCurFuncCode(const char *code) { state().curFuncCode = code ? code : ""; }

// A null notice is stored as empty text, so it still counts and keeps its place in the order
// received.
void TESSEL_CALL TesselRecordMainFrameNotice(const char *notice) {
    state().notices.emplace_back(notice ? notice : "");
}

int32_t TESSEL_CALL TesselMainFrameNoticeCount(void) {
    return static_cast<int32_t>(state().notices.size());
}

int32_t TESSEL_CALL TesselMainFrameNotice(int32_t index, char *out, int32_t size) {
    const std::vector<std::string> &notices = state().notices;
    if (index < 0 || static_cast<size_t>(index) >= notices.size())
        return tessel::putNoValue(out, size);
    return tessel::putText(notices[static_cast<size_t>(index)], out, size);
}

void TESSEL_CALL TesselClearMainFrameNotices(void) { state().notices.clear(); }
