// The window exports: a thin layer that converts the arguments and shows the
// window. Errors raised while a window is created or shown reach the caller.
#include <paramset.h>

#include "dialogs/applicationwindow.h"
#include "dialogs/frm_certconfiginner.h"
#include "dialogs/frm_dbconfig.h"
#include "dialogs/frm_netconfiginner.h"
#include "dialogs/frm_netconfignew.h"
#include "dialogs/frm_sysrunparaminner.h"
#include "dialogs/mainthread.h"
#include "host/hostlib.h"
#include "paramcenter/frm_paramcenter.h"
#include "paramcenter/paramcentermodel.h"
#include "platform/codec.h"

#include <QLayout>
#include <QWidget>

#include <cstring>
#include <memory>

namespace {

namespace dialogs = paramset::dialogs;

// A null string reference or a null address is an empty string.
std::string parameters(char **params) {
    if (!params || !*params)
        return "";
    return paramset::platform::fromCp936(*params);
}

void dock(QWidget *window, QWidget *parent) {
    window->setParent(parent);
    window->setWindowFlags(Qt::Widget);
    if (parent) {
        window->setGeometry(parent->rect());
        if (parent->layout())
            parent->layout()->addWidget(window);
    }
    window->show();
}

// A frame freed when the export returns, also after an error.
template <typename T> using OwnedFrame = std::unique_ptr<T, void (*)(T *)>;

template <typename T> OwnedFrame<T> createOwnedFrame(QWidget *owner) {
    return OwnedFrame<T>(dialogs::createFrame<T>(owner), [](T *frame) {
        dialogs::destroyFrame(frame);
    });
}

// A frame owned by the host's container and docked into it; it lives until
// the container goes or it closes itself.
template <typename T> T *createDocked(void *parent) {
    auto *container = static_cast<QWidget *>(parent);
    T *frame = dialogs::createFrame<T>(container);
    dock(frame, container);
    return frame;
}

} // namespace

extern "C" {

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmDBConfig(uintptr_t appHandle, uintptr_t, char **) {
    dialogs::setApplicationWindow(appHandle);
    createOwnedFrame<dialogs::Tfrm_DBConfig>(dialogs::applicationWindow())->exec();
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNew(uintptr_t appHandle, uintptr_t, char **) {
    dialogs::setApplicationWindow(appHandle);
    createOwnedFrame<dialogs::Tfrm_NetConfignew>(dialogs::applicationWindow())->exec();
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNewEx(uintptr_t appHandle, void *parent,
                                                         uintptr_t, uintptr_t, uintptr_t,
                                                         uintptr_t, uintptr_t, uintptr_t,
                                                         uintptr_t) {
    dialogs::setApplicationWindow(appHandle);
    auto *dialog = createDocked<dialogs::Tfrm_NetConfignew>(parent);
    dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmSysRunParam(uintptr_t appHandle, void *hostValue,
                                                      char **params) {
    dialogs::setApplicationWindow(appHandle);
    auto *page = dialogs::createFrame<dialogs::Tfrm_SysRunParamInner>(nullptr);
    paramset::host::ModuleFormShowProc(hostValue, static_cast<QWidget *>(page),
                                       parameters(params));
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmSysRunParamCenter(uintptr_t appHandle, void *parent,
                                                            uintptr_t, uintptr_t, uintptr_t,
                                                            uintptr_t, uintptr_t, uintptr_t,
                                                            uintptr_t) {
    dialogs::setApplicationWindow(appHandle);
    createDocked<dialogs::Tfrm_SysRunParamInner>(parent);
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmCertConfig(uintptr_t appHandle, void *hostValue,
                                                     char **params) {
    dialogs::setApplicationWindow(appHandle);
    auto *page = dialogs::createFrame<dialogs::Tfrm_CertConfigInner>(nullptr);
    page->Prepare();
    paramset::host::ModuleFormShowProc(hostValue, static_cast<QWidget *>(page),
                                       parameters(params));
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfig(uintptr_t appHandle, void *hostValue,
                                                    char **params) {
    dialogs::setApplicationWindow(appHandle);
    auto *page = dialogs::createFrame<dialogs::Tfrm_NetConfigInner>(nullptr);
    paramset::host::ModuleFormShowProc(hostValue, static_cast<QWidget *>(page),
                                       parameters(params));
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigEx(uintptr_t appHandle, void *parent, uintptr_t,
                                                      uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                                      uintptr_t, uintptr_t) {
    dialogs::setApplicationWindow(appHandle);
    auto *container = static_cast<QWidget *>(parent);
    auto *page = dialogs::createFrame<dialogs::Tfrm_NetConfigInner>(container);
    page->setWindowState(page->windowState() | Qt::WindowMaximized);
    dock(page, container);
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmParamConfigCenter(uintptr_t appHandle, void *owner,
                                                            char **params) {
    namespace pc = paramset::paramcenter;
    dialogs::setApplicationWindow(appHandle);
    const std::string text = parameters(params);
    paramset::host::WriteDebugLog("ShowFrmParamConfigCenter := " + text);
    QWidget *parent = owner ? static_cast<QWidget *>(owner) : dialogs::applicationWindow();
    std::unique_ptr<pc::Tfrm_ParamCenter, void (*)(pc::Tfrm_ParamCenter *)> centre(
        dialogs::createFrame<pc::Tfrm_ParamCenter>(parent, text),
        [](pc::Tfrm_ParamCenter *c) { dialogs::destroyFrame(c); });
    centre->exec();
    if (params && *params) {
        const std::string back = pc::PageBufferText(centre->ParamStr(), PARAMSET_RESULT_CAPACITY);
        std::memcpy(*params, back.c_str(), back.size() + 1);
    }
}

} // extern "C"
