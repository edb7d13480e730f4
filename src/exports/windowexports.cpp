// The window exports: a thin layer that converts the arguments and shows the
// window. Errors raised while a window is created or shown reach the caller.
#include <paramset.h>

#include "dialogs/applicationwindow.h"
#include "dialogs/frm_certconfiginner.h"
#include "dialogs/frm_dbconfig.h"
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

} // namespace

extern "C" {

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmDBConfig(uintptr_t appHandle, uintptr_t, char **) {
    dialogs::setApplicationWindow(appHandle);
    std::unique_ptr<dialogs::Tfrm_DBConfig, void (*)(dialogs::Tfrm_DBConfig *)> dialog(
        dialogs::createFrame<dialogs::Tfrm_DBConfig>(dialogs::applicationWindow()),
        [](dialogs::Tfrm_DBConfig *d) { dialogs::destroyFrame(d); });
    dialog->exec();
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNew(uintptr_t appHandle, uintptr_t, char **) {
    dialogs::setApplicationWindow(appHandle);
    std::unique_ptr<dialogs::Tfrm_NetConfignew, void (*)(dialogs::Tfrm_NetConfignew *)> dialog(
        dialogs::createFrame<dialogs::Tfrm_NetConfignew>(dialogs::applicationWindow()),
        [](dialogs::Tfrm_NetConfignew *d) { dialogs::destroyFrame(d); });
    dialogs::setCurrentNetConfignew(dialog.get());
    dialog->exec();
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmNetConfigNewEx(uintptr_t appHandle, void *parent,
                                                         uintptr_t, uintptr_t, uintptr_t,
                                                         uintptr_t, uintptr_t, uintptr_t,
                                                         uintptr_t) {
    dialogs::setApplicationWindow(appHandle);
    auto *container = static_cast<QWidget *>(parent);
    auto *dialog = dialogs::createFrame<dialogs::Tfrm_NetConfignew>(container);
    dialogs::setCurrentNetConfignew(dialog);
    dock(dialog, container);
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
    auto *container = static_cast<QWidget *>(parent);
    auto *page = dialogs::createFrame<dialogs::Tfrm_SysRunParamInner>(container);
    dock(page, container);
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmCertConfig(uintptr_t appHandle, void *hostValue,
                                                     char **params) {
    dialogs::setApplicationWindow(appHandle);
    auto *page = dialogs::createFrame<dialogs::Tfrm_CertConfigInner>(nullptr);
    page->Prepare();
    paramset::host::ModuleFormShowProc(hostValue, static_cast<QWidget *>(page),
                                       parameters(params));
}

PARAMSET_EXPORT void PARAMSET_CALL ShowFrmParamConfigCenter(uintptr_t appHandle, void *owner,
                                                            char **params) {
    namespace pc = paramset::paramcenter;
    dialogs::setApplicationWindow(appHandle);
    const std::string text = parameters(params);
    paramset::host::WriteDebugLog("ShowFrmParamConfigCenter := " + text);
    QWidget *parent = owner ? static_cast<QWidget *>(owner) : dialogs::applicationWindow();
    std::unique_ptr<pc::Tfrm_ParamCenter, void (*)(pc::Tfrm_ParamCenter *)> centre(
        dialogs::createFrame<pc::Tfrm_ParamCenter>(parent, text), [](pc::Tfrm_ParamCenter *c) {
            pc::SetCurrentParamCenter(nullptr);
            dialogs::destroyFrame(c);
        });
    pc::SetCurrentParamCenter(centre.get());
    centre->exec();
    if (params && *params) {
        const std::string back = pc::PageBufferText(centre->ParamStr(), PARAMSET_RESULT_CAPACITY);
        std::memcpy(*params, back.c_str(), back.size() + 1);
    }
}

} // extern "C"
