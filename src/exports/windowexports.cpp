// The window exports: a thin layer that converts the arguments and shows the
// window. Nothing may end the host's process: an error raised while a window
// is created or shown is reported in the host's log and on stderr, and the
// export returns.
#include <paramset.h>

#include "frames/applicationwindow.h"
#include "frames/mainthread.h"
#include "host/hostlib.h"
#include "pages/frm_certconfiginner.h"
#include "pages/frm_dbconfig.h"
#include "pages/frm_netconfiginner.h"
#include "pages/frm_netconfignew.h"
#include "pages/frm_sysrunparaminner.h"
#include "paramcenter/frm_paramcenter.h"
#include "paramcenter/paramcentermodel.h"
#include "platform/codec.h"

#include <QLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace {

namespace frames = paramset::frames;
namespace pages = paramset::pages;

// The host's log may be what failed, and stderr is all that is left then.
void report(const char *exportName, const char *reason) noexcept {
    std::fprintf(stderr, "libparamset: %s: %s\n", exportName, reason);
    try {
        paramset::host::WriteDebugLog(std::string(exportName) + ": " + reason);
    } catch (...) {
    }
}

// Runs the body of a window export: not at all when no window can be made in
// this process, and never letting an error reach the host.
template <typename Body> void guarded(const char *exportName, Body body) noexcept {
    try {
        const std::string missing = frames::windowsUnavailable();
        if (!missing.empty()) {
            report(exportName, missing.c_str());
            return;
        }
        body();
    } catch (const std::exception &e) {
        report(exportName, e.what());
    } catch (...) {
        report(exportName, "unknown error");
    }
}

// A null string reference or a null address is an empty string. Bytes that
// are not code page 936 must not keep the window from opening: they read as
// "?", and the log says where they stood.
std::string parameters(const char *exportName, char **params) {
    if (!params || !*params)
        return "";
    std::vector<size_t> undecoded;
    std::string text = paramset::platform::fromCp936Leniently(*params, undecoded);
    if (!undecoded.empty()) {
        std::string offsets;
        for (size_t offset : undecoded)
            offsets += (offsets.empty() ? "" : ", ") + std::to_string(offset);
        paramset::host::WriteDebugLog(std::string(exportName) + ": 参数中第 " + offsets +
                                      " 字节不是 CP936 文字，按“?”读取");
    }
    return text;
}

// Makes the frame a plain child filling its parent and shows it. With a null parent it becomes a
// window of its own.
void dock(QWidget *window, QWidget *parent) {
    window->setParent(parent);
    // A dialog stays a separate window even with a parent; the Widget type is what places it
    // inside the container.
    window->setWindowFlags(Qt::Widget);
    if (parent) {
        // The parent's rect is in the parent's own coordinates, which a child's geometry uses. If
        // there is a layout, it takes over the geometry from here.
        window->setGeometry(parent->rect());
        if (parent->layout())
            parent->layout()->addWidget(window);
    }
    // Comes last, because changing the parent or the window flags hides a widget.
    window->show();
}

// A frame freed when the export returns, also after an error.
template <typename T> using OwnedFrame = std::unique_ptr<T, void (*)(T *)>;

template <typename T> OwnedFrame<T> createOwnedFrame(QWidget *owner) {
    return OwnedFrame<T>(frames::createFrame<T>(owner),
                         [](T *frame) { frames::destroyFrame(frame); });
}

// A frame owned by the host's container and docked into it; it lives until
// the container goes or it closes itself.
template <typename T> T *createDocked(void *parent) {
    auto *container = static_cast<QWidget *>(parent);
    T *frame = frames::createFrame<T>(container);
    dock(frame, container);
    return frame;
}

// A page handed to the host's show routine, which owns it from then on; the
// module frees it if anything fails before.
template <typename T, typename Prepare>
void showThroughHost(const char *exportName, void *hostValue, char **params, Prepare prepare) {
    const std::string text = parameters(exportName, params);
    OwnedFrame<T> page = createOwnedFrame<T>(nullptr);
    prepare(*page);
    QWidget *shown = page.release();
    paramset::host::ModuleFormShowProc(hostValue, shown, text);
}

template <typename T> void showThroughHost(const char *exportName, void *hostValue, char **params) {
    showThroughHost<T>(exportName, hostValue, params, [](T &) {});
}

} // namespace

extern "C" {

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmDBConfig(uintptr_t appHandle, uintptr_t, char **) {
    guarded(__func__, [&] {
        frames::setApplicationWindow(appHandle);
        createOwnedFrame<pages::Tfrm_DBConfig>(frames::applicationWindow())->exec();
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNew(uintptr_t appHandle, uintptr_t, char **) {
    guarded(__func__, [&] {
        frames::setApplicationWindow(appHandle);
        createOwnedFrame<pages::Tfrm_NetConfignew>(frames::applicationWindow())->exec();
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNewEx(uintptr_t appHandle, void *parent,
                                                         uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                                         uintptr_t, uintptr_t, uintptr_t) {
    guarded(__func__, [&] {
        frames::setApplicationWindow(appHandle);
        auto *dialog = createDocked<pages::Tfrm_NetConfignew>(parent);
        dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmSysRunParam(uintptr_t appHandle, void *hostValue,
                                                      char **params) {
    guarded(__func__, [&, name = __func__] {
        frames::setApplicationWindow(appHandle);
        showThroughHost<pages::Tfrm_SysRunParamInner>(name, hostValue, params);
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmSysRunParamCenter(uintptr_t appHandle, void *parent,
                                                            uintptr_t, uintptr_t, uintptr_t,
                                                            uintptr_t, uintptr_t, uintptr_t,
                                                            uintptr_t) {
    guarded(__func__, [&] {
        frames::setApplicationWindow(appHandle);
        createDocked<pages::Tfrm_SysRunParamInner>(parent);
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmCertConfig(uintptr_t appHandle, void *hostValue,
                                                     char **params) {
    guarded(__func__, [&, name = __func__] {
        frames::setApplicationWindow(appHandle);
        showThroughHost<pages::Tfrm_CertConfigInner>(
            name, hostValue, params, [](pages::Tfrm_CertConfigInner &page) { page.Prepare(); });
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfig(uintptr_t appHandle, void *hostValue,
                                                    char **params) {
    guarded(__func__, [&, name = __func__] {
        frames::setApplicationWindow(appHandle);
        showThroughHost<pages::Tfrm_NetConfigInner>(name, hostValue, params);
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigEx(uintptr_t appHandle, void *parent, uintptr_t,
                                                      uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                                      uintptr_t, uintptr_t) {
    guarded(__func__, [&] {
        frames::setApplicationWindow(appHandle);
        auto *container = static_cast<QWidget *>(parent);
        auto *page = frames::createFrame<pages::Tfrm_NetConfigInner>(container);
        page->setWindowState(page->windowState() | Qt::WindowMaximized);
        dock(page, container);
    });
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmParamConfigCenter(uintptr_t appHandle, void *owner,
                                                            char **params) {
    namespace pc = paramset::paramcenter;
    guarded(__func__, [&, name = __func__] {
        frames::setApplicationWindow(appHandle);
        const std::string text = parameters(name, params);
        paramset::host::WriteDebugLog("ShowFrmParamConfigCenter := " + text);
        QWidget *parent = owner ? static_cast<QWidget *>(owner) : frames::applicationWindow();
        std::unique_ptr<pc::Tfrm_ParamCenter, void (*)(pc::Tfrm_ParamCenter *)> centre(
            frames::createFrame<pc::Tfrm_ParamCenter>(parent, text),
            [](pc::Tfrm_ParamCenter *c) { frames::destroyFrame(c); });
        centre->exec();
        if (params && *params) {
            const std::string back =
                pc::PageBufferText(centre->ParamStr(), PARAMSET_RESULT_CAPACITY);
            std::memcpy(*params, back.c_str(), back.size() + 1);
        }
    });
}

} // extern "C"
