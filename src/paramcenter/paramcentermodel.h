// paramcentermodel.h: what the parameter centre window knows and decides
// without a widget: its parameter strings, the page it runs and whether that
// page may be left, the window size a single function asks for, which
// channels the frame hides and how many fit the strip, and the page-tracking
// reports. Tfrm_ParamCenter binds its controls to one of these.
#pragma once

#include "host/hostlib.h"

#include <climits>
#include <cstdint>
#include <string>

namespace paramset::paramcenter {

// The opening size of the centre and the fallback of a page's answer.
constexpr int kCenterWidth = 820;
constexpr int kCenterHeight = 560;
// The function the centre itself is tracked under in channel mode.
constexpr const char *kCenterFuncCode = "01010-01-09";

enum class TrackKind { open, close };

// The frames that hide a channel (their application code holds "A01" or
// "A02" and a sub-application record has its frame flag set).
struct TFrameRules {
    bool a01 = false;
    bool a02 = false;
    bool hideThirdParty = true; // [SysCofig] NeedHideThridPartInNSGL
};
TFrameRules CurrentFrameRules();
bool ChannelHiddenByFrame(const std::string &channelId, const TFrameRules &rules);

// The channel strip: how many items of `slot` pixels fit in `stripWidth`.
struct TChannelBarLayout {
    int visibleCount = 0;
    int barWidth = 0;
    bool moreVisible = false;
};
TChannelBarLayout LayoutChannelBar(int itemCount, int slot, int stripWidth);

// The window a single function asks for (ApplyWindowParams).
struct TWindowParams {
    int width = kCenterWidth;
    int clientHeight = kCenterHeight; // without the title bar
    bool heightIncludesTitle = false; // a page height of 0 gives the whole window 560
    std::string caption;
    bool canResize = true;
};

// Where the window must fit: the screen's free area, the client height
// without the title bar.
struct TScreenArea {
    int width = INT_MAX;
    int clientHeight = INT_MAX;
};

// A background the skin names: a path as it stands if such a file exists,
// else relative to the installation (and the micro portal's folder); empty
// when neither exists.
std::string SkinBackgroundFile(const std::string &value);

// The result of running a page.
struct TPageRun {
    bool ran = false;
    std::string answer; // the parameter string the page left in the buffer
};

class TParamCenterModel {
public:
    explicit TParamCenterModel(std::string params);
    TParamCenterModel(const TParamCenterModel &) = delete;
    TParamCenterModel &operator=(const TParamCenterModel &) = delete;

    // The host calls these back with items "name=value;..." (code page 936).
    void SetPageParams(const std::string &items);
    void RemovePageParams(const std::string &items);

    // Asks the page's leave query once until the next ResetLeaveCheck; after
    // a refusal it asks again every time. A page that is gone (`pageAlive`
    // false) has nothing to ask.
    bool CanLeavePage(bool pageAlive);
    void ResetLeaveCheck();

    // ExecuteFuncEx for the function's sub-application, when the host knows it.
    void PrepareSubApplication(const std::string &code) const;
    // Runs the page of `code` in `container`, ParamStr going in with
    // "ConfigCenterHandle" set to `centreHandle`, cut to the buffer.
    TPageRun RunFunction(void *container, const std::string &code, uint64_t centreHandle);
    void RegsterTrackEvent(const std::string &code, TrackKind kind) const;
    // The window size, caption and resizability of a page's answer; where
    // the answer gives the default or nothing, the parameters the centre was
    // opened with (`incoming`) decide. A size a page asks for is held to
    // what `area` can show, and to a usable least size; a change is logged.
    TWindowParams ApplyWindowParams(const std::string &answer, const std::string &incoming,
                                    const TScreenArea &area = {});

    std::string ParamStr;
    std::string ConfigFuncCode;
    bool SingleMode = false;
    std::string PageParams;
    std::string CurrentFuncCode;
    host::SaveProcSlot SaveProc{};
    host::LeaveQuerySlot LeaveQuery{};
    bool LeaveAllowed = true;
    bool LeaveChecked = true;
    bool TrackingEnabled = false;
    int PageWidth = 0;
    int PageHeight = 0;
    std::string WindowCaption;
    bool CanResize = true;
};

// The buffer a page runs with: `params` in code page 936, cut so that it
// and its zero fit in `size` bytes without tearing a character.
std::string PageBufferText(const std::string &params, size_t size);

} // namespace paramset::paramcenter
