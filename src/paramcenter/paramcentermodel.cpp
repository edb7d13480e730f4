/*
 * Keeps the state of a parameter centre and exchanges it with pages as text. RunFunction hands a
 * page the parameters, two callbacks and a buffer; the callbacks change PageParams, and the text
 * left in the buffer is the answer from which ApplyWindowParams works out the window. CanLeavePage
 * asks the LeaveQuery given to that run, and ResetLeaveCheck drops an earlier consent. The free
 * functions settle which channels are hidden, how many fit the bar and which background file is
 * used.
 */
#include "paramcenter/paramcentermodel.h"

#include "host/hostbuffer.h"
#include "host/paramstring.h"
#include "host/valueobject.h"
#include "platform/codec.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

namespace paramset::paramcenter {

namespace {

// A page calls these from its own module: nothing may escape back into it.
// Items that are not code page 936 text are left out, and logged.
void TESSEL_CALL setPageParamsCallback(void *centre, const char *items) {
    try {
        static_cast<TParamCenterModel *>(centre)->SetPageParams(items ? items : "");
    } catch (const std::exception &e) {
        host::WriteDebugLog(std::string("Tfrm_ParamCenter.SetPageParams: ") + e.what());
    }
}

void TESSEL_CALL removePageParamsCallback(void *centre, const char *items) {
    try {
        static_cast<TParamCenterModel *>(centre)->RemovePageParams(items ? items : "");
    } catch (const std::exception &e) {
        host::WriteDebugLog(std::string("Tfrm_ParamCenter.RemovePageParams: ") + e.what());
    }
}

// StrToIntDef: a value that is not a whole number gives the default.
int integerOr(const std::string &text, int defaultValue) {
    try {
        size_t used = 0;
        // The whole text must be used up: "12px" stops after 2 of 4 characters and gives the
        // default. Empty text and numbers too large for int throw, with the same result.
        const int value = std::stoi(text, &used);
        return used == text.size() ? value : defaultValue;
    } catch (const std::exception &) {
        return defaultValue;
    }
}

// The value of the page's answer, or of the incoming string when the answer
// gives 0 or the default itself.
int pageDimension(const std::string &answer, const std::string &params, const char *name,
                  int defaultValue) {
    // With a default of 900, an answer of 700 wins, while 0, 900 or text that is no number hands
    // over to the incoming string. A 0 found there is returned as it is.
    const int value = integerOr(host::GetParamValue(answer, name), defaultValue);
    if (value != 0 && value != defaultValue)
        return value;
    return integerOr(host::GetParamValue(params, name), defaultValue);
}

// The least window a page can be used in.
constexpr int kLeastPageWidth = 200, kLeastPageHeight = 100;

// A size a page asked for, as the window can take it: the screen wins over
// the least size on a screen smaller than that.
int fittedDimension(const char *name, int asked, int least, int most) {
    // The order matters: 50 asked with a least of 200 and a screen of 150 rises to 200, then drops
    // to 150.
    const int used = std::min(std::max(asked, least), most);
    if (used != asked)
        host::WriteDebugLog(std::string("Tfrm_ParamCenter: the page's ") + name + " " +
                            std::to_string(asked) + " does not fit; " + std::to_string(used) +
                            " is used");
    return used;
}

} // namespace

TFrameRules CurrentFrameRules() {
    TFrameRules rules;
    bool flagged = false;
    // One sub-application with a nonzero Flag is enough; without it neither a01 nor a02 holds,
    // whatever the frame code contains.
    for (const std::string &code : host::GetALLSubAppCodeList()) {
        const host::SubAppInfo *info = host::GetpSubAppInfo(code);
        if (info && info->Flag != 0) {
            flagged = true;
            break;
        }
    }
    const std::string frame = host::gsFrameAppCode();
    rules.a01 = flagged && frame.find("A01") != std::string::npos;
    rules.a02 = flagged && frame.find("A02") != std::string::npos;
    rules.hideThirdParty =
        host::GetSysConfigParam("SysCofig", "NeedHideThridPartInNSGL", "1") == "1";
    return rules;
}

bool ChannelHiddenByFrame(const std::string &channelId, const TFrameRules &rules) {
    return (rules.a02 && channelId == "00-0005" && rules.hideThirdParty) ||
           (rules.a01 && channelId == "00-0004");
}

TChannelBarLayout LayoutChannelBar(int itemCount, int slot, int stripWidth) {
    TChannelBarLayout layout;
    // The 5 taken off here is added back to the bar: 10 items of 60 in a strip of 305 leave 5
    // visible, a bar of 305 and moreVisible set.
    const int limit = stripWidth - 5;
    int count = itemCount;
    while (count > 0 && slot * count > limit)
        --count;
    layout.visibleCount = count;
    layout.barWidth = slot * count + 5;
    layout.moreVisible = count < itemCount;
    return layout;
}

std::string SkinBackgroundFile(const std::string &value) {
    if (value.empty())
        return "";
    const std::string asIs = platform::nativePath(value);
    if (platform::fileExists(asIs))
        return asIs;
    // The second try looks below the application's path, extended by the portal's folder if there
    // is a portal. The parts are joined without adding a separator.
    std::string base = host::GetAppPath();
    if (const host::MicroPortalInfo *portal = host::GetMicroPortalInfo())
        base += platform::nativePath(portal->Folder);
    const std::string inBase = base + asIs;
    return platform::fileExists(inBase) ? inBase : "";
}

std::string PageBufferText(const std::string &params, size_t size) {
    std::string bytes = platform::toCp936(params);
    // One byte is kept for the terminator, so size must be at least 1. A plain cut could split a
    // two-byte character, which is why cp936CutLength picks the length.
    bytes.resize(platform::cp936CutLength(bytes, size - 1));
    return bytes;
}

TParamCenterModel::TParamCenterModel(std::string params) : ParamStr(std::move(params)) {
    TrackingEnabled = host::GetSysConfigParam("SysCofig", "NeedInstallerZvEnvUpdate", "0") == "1";
    ConfigFuncCode = host::GetParamValue(ParamStr, "ConfigFuncCode");
    SingleMode = !ConfigFuncCode.empty();
}

void TParamCenterModel::SetPageParams(const std::string &items) {
    std::vector<std::string> list;
    host::SplitParams(platform::fromCp936(items), ";", list);
    for (const std::string &item : list) {
        // The name ends at the first '=', so the value may hold more of them: a=b=c sets a to b=c.
        // Unescaping comes after both splits, so a separator it brings back stays part of the
        // value.
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            continue;
        PageParams = host::SetParamValue(PageParams, item.substr(0, eq),
                                         host::UnescapeParamValue(item.substr(eq + 1)));
    }
}

void TParamCenterModel::RemovePageParams(const std::string &items) {
    std::vector<std::string> list;
    host::SplitParams(platform::fromCp936(items), ";", list);
    // Without an '=', find gives npos and substr takes the whole item, so a and a=1 both remove a.
    for (const std::string &item : list)
        PageParams = host::RemoveParam(PageParams, item.substr(0, item.find('=')));
}

bool TParamCenterModel::CanLeavePage(bool pageAlive) {
    if (!LeaveChecked) {
        bool answer = true;
        if (LeaveQuery.proc && pageAlive) {
            char message[256] = {};
            answer = LeaveQuery.proc(LeaveQuery.page, message, sizeof message) != 0;
        }
        LeaveAllowed = answer;
        // Only a consent is remembered; after a refusal the next call asks the page again.
        LeaveChecked = answer;
    }
    return LeaveAllowed;
}

void TParamCenterModel::ResetLeaveCheck() {
    // RunFunction replaces LeaveQuery but not these two, so a consent to leave one page would hold
    // for the next if this were not called between them.
    LeaveAllowed = true;
    LeaveChecked = false;
}

void TParamCenterModel::PrepareSubApplication(const std::string &code) const {
    if (const host::FuncConfig *function = host::GetFuncConfig(host::FetchHeadstrTrim(code, "^")))
        host::ExecuteFuncEx(function->SubAppCode);
}

TPageRun TParamCenterModel::RunFunction(void *container, const std::string &code,
                                        uint64_t centreHandle) {
    host::RawHostBuffer buffer(host::kPageBufferSize);
    // Cleared first, so that a page that sets no query does not leave the previous page's in
    // force.
    LeaveQuery = {};
    ParamStr = host::SetParamValue(ParamStr, "ConfigCenterHandle", std::to_string(centreHandle));
    const std::string bytes = PageBufferText(ParamStr, buffer.size());
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    TPageRun run;
    // The callbacks get this model's address, so it must stay alive and in place while a page can
    // still call them.
    run.ran =
        host::ExecuteFuncCfg(container, code, removePageParamsCallback, this, setPageParamsCallback,
                             this, &SaveProc, &LeaveQuery, buffer.data());
    // The page may have filled the buffer to its end; without this the read below could run past
    // it.
    buffer.data()[buffer.size() - 1] = '\0';
    run.answer = platform::fromCp936(buffer.data());
    return run;
}

void TParamCenterModel::RegsterTrackEvent(const std::string &code, TrackKind kind) const {
    if (!TrackingEnabled || code.empty())
        return;
    try {
        const std::string taxpayer =
            host::ValueObject(host::GetCompanyInfoVO()).GetText("QYSBH", "");
        std::string product;
        std::string attributes;
        if (const host::FuncConfig *function =
                host::GetFuncConfig(host::FetchHeadstrTrim(code, "^"))) {
            product = host::GetSubAppProductCode(function->SubAppCode);
            attributes = host::SetParamValue("", "AuthModule", function->AuthModule);
            attributes = host::SetParamValue(attributes, "PageCaption", function->PageCaption);
        }
        host::EnvUpdateObject updater(attributes, code);
        if (kind == TrackKind::open)
            updater.PageOpened(taxpayer, product);
        else
            updater.PageClosed(taxpayer, product);
    } catch (const std::exception &) {
        // The line is the system's own, kept letter for letter (the
        // bracketed text included) for whoever reads the host's log.
        host::WriteDebugLog("Tfrm_ParamCenter.RegsterTrackEvent err..[e.message]");
    }
}

TWindowParams TParamCenterModel::ApplyWindowParams(const std::string &answer,
                                                   const std::string &incoming,
                                                   const TScreenArea &area) {
    PageWidth = pageDimension(answer, incoming, "width", kCenterWidth);
    PageHeight = pageDimension(answer, incoming, "height", kCenterHeight);
    const std::string caption = host::GetParamValue(answer, "caption");
    if (!caption.empty())
        WindowCaption = caption;
    std::string resize = host::GetParamValue(answer, "canResize");
    // An answer of 1 or none defers to the incoming value; another answer, such as 0, stands. When
    // this leaves nothing, CanResize keeps its earlier value.
    if (resize == "1" || resize.empty())
        resize = host::GetParamValue(incoming, "canResize");
    if (!resize.empty())
        CanResize = host::StrToBoolFormat(resize);

    TWindowParams window;
    window.width = PageWidth == 0
                       ? kCenterWidth
                       : fittedDimension("width", PageWidth, kLeastPageWidth, area.width);
    // A height of 0 means the centre's own, which counts the title bar; a page's height is for the
    // client area alone.
    window.heightIncludesTitle = PageHeight == 0;
    window.clientHeight = PageHeight == 0 ? kCenterHeight
                                          : fittedDimension("height", PageHeight, kLeastPageHeight,
                                                            area.clientHeight);
    window.caption = WindowCaption;
    window.canResize = CanResize;
    return window;
}

} // namespace paramset::paramcenter
