/*
 * Asks the X server, over Qt's own display connection, who owns the compositing selection; a
 * missing application, X11 interface or display counts as no.
 */
#include "mainwindow/tray/window_opacity.h"

#include <string>

#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

namespace tray {

bool WindowOpacityShows()
{
    const auto* app = qGuiApp;
    const auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    // False lets the server create an atom nobody has named yet; its selection then simply has no
    // owner.
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return atom != None && XGetSelectionOwner(display, atom) != None;
}

} // namespace tray
