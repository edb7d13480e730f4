// Message boxes: recorded, answered from the queue first, shown by the
// presenter that the host program sets (a Qt message box in paramhost), or
// printed when there is none.
#include "outtext.h"

#include "tessel_control.h"

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

struct MessageState {
    TesselMessagePresenter presenter = nullptr;
    std::deque<int32_t> queuedAnswers;
    std::vector<std::string> shown;
};

MessageState &state() {
    static MessageState messages;
    return messages;
}

// 1 for yes, 0 for no; an information box's answer is ignored.
int32_t present(const char *text, int32_t kind, bool confirm) {
    MessageState &s = state();
    const std::string message = text ? text : "";
    s.shown.push_back(message);
    int32_t queued = -1;
    if (!s.queuedAnswers.empty()) {
        queued = s.queuedAnswers.front();
        s.queuedAnswers.pop_front();
    }
    if (s.presenter) {
        int32_t answer = s.presenter(message.c_str(), kind, confirm ? 1 : 0, queued);
        return queued >= 0 ? queued : (answer == 1 ? 1 : 0);
    }
    std::fprintf(stderr, "[消息] %s\n", message.c_str());
    return queued >= 0 ? queued : 0;
}

} // namespace

void TESSEL_CALL InfoMsgBox(const char *text, int32_t kind) { present(text, kind, false); }

uint8_t TESSEL_CALL ConfirmMsgBoxA(const char *text, int32_t kind) {
    return present(text, kind, true) == 1 ? 1 : 0;
}

void TESSEL_CALL TesselSetMessagePresenter(TesselMessagePresenter presenter) {
    state().presenter = presenter;
}

// A negative answer drops every answer still queued.
void TESSEL_CALL TesselQueueAnswer(int32_t yes) {
    if (yes < 0)
        state().queuedAnswers.clear();
    else
        state().queuedAnswers.push_back(yes ? 1 : 0);
}

int32_t TESSEL_CALL TesselShownMessageCount(void) {
    return static_cast<int32_t>(state().shown.size());
}

int32_t TESSEL_CALL TesselShownMessage(int32_t index, char *out, int32_t size) {
    const std::vector<std::string> &shown = state().shown;
    if (index < 0 || static_cast<size_t>(index) >= shown.size())
        return tessel::putNoValue(out, size);
    return tessel::putText(shown[static_cast<size_t>(index)], out, size);
}

void TESSEL_CALL TesselClearShownMessages(void) { state().shown.clear(); }
