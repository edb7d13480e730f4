#include "platform/compositor.h"

#include "platform/dynlib.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace paramset::platform {

namespace {

// X11: a compositing manager owns the selection _NET_WM_CM_S<screen>. The
// functions come from the libxcb that Qt's X11 platform has loaded already;
// the module does not link it.
bool x11ComposesWindows() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    struct Xcb {
        decltype(&xcb_intern_atom) internAtom = nullptr;
        decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
        decltype(&xcb_get_selection_owner) selectionOwner = nullptr;
        decltype(&xcb_get_selection_owner_reply) selectionOwnerReply = nullptr;
        bool bound = false;
    };
    static const Xcb xcb = [] {
        Xcb x;
        std::string error;
        if (DynamicLibrary *lib = DynamicLibrary::openForProcess("libxcb.so.1", error))
            x.bound = lib->bind("xcb_intern_atom", x.internAtom) &&
                      lib->bind("xcb_intern_atom_reply", x.internAtomReply) &&
                      lib->bind("xcb_get_selection_owner", x.selectionOwner) &&
                      lib->bind("xcb_get_selection_owner_reply", x.selectionOwnerReply);
        return x;
    }();
    if (!xcb.bound)
        return false;
    // The screen of DISPLAY ("host:0.1" is screen 1), as the connection has it.
    int screen = 0;
    if (const char *display = std::getenv("DISPLAY")) {
        const std::string d(display);
        const auto colon = d.rfind(':');
        const auto dot = d.find('.', colon == std::string::npos ? 0 : colon);
        if (dot != std::string::npos)
            screen = std::atoi(d.c_str() + dot + 1);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t *atom = xcb.internAtomReply(
        connection, xcb.internAtom(connection, 1, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb.selectionOwnerReply(connection, xcb.selectionOwner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool desktopComposesWindows() {
    const QString platform = QGuiApplication::platformName();
    // Their window systems always compose.
    if (platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("windows") ||
        platform == QLatin1String("cocoa"))
        return true;
    if (platform == QLatin1String("xcb"))
        return x11ComposesWindows();
    // Off screen, frame buffers, VNC: nothing composes.
    return false;
}

} // namespace paramset::platform
