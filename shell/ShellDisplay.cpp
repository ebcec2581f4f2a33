#include "ShellDisplay.h"

#include <QtGlobal>

#ifdef CV_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace ShellDisplay {

bool Available(QByteArray *why)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wantsX = platform.isEmpty() || platform.startsWith("xcb");
    const bool wantsWayland = platform.isEmpty() || platform.startsWith("wayland");
    if (!wantsX && !wantsWayland)
        return true;
    if (wantsWayland && !qgetenv("WAYLAND_DISPLAY").isEmpty())
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    if (wantsX && !display.isEmpty()) {
#ifdef CV_HAVE_X11
        if (Display *connection = XOpenDisplay(nullptr)) {
            XCloseDisplay(connection);
            return true;
        }
        *why = "the X display \"" + display + "\" cannot be reached";
        return false;
#else
        return true;
#endif
    }
    *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

} // namespace ShellDisplay
