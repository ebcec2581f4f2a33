/*
 * Decides, before Qt starts, whether an X or Wayland display can be had. The platform setting
 * picks which ones to look for, and each is judged by its environment variable. When Xlib is built
 * in, X is also actually connected to.
 */
#include "ShellDisplay.h"

#include <QList>
#include <QtGlobal>

#ifdef CV_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace {

// The platform list Qt will use: "-platform" (or "--platform") wins over
// the environment.
QByteArray platformSetting(int argc, char **argv)
{
    // Stopping at argc - 1 means the flag always has a value after it; a trailing "-platform" is
    // ignored and the environment is read instead.
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform")
            return argv[i + 1];
    }
    return qgetenv("QT_QPA_PLATFORM");
}

} // namespace

namespace ShellDisplay {

bool Available(int argc, char **argv, QByteArray *why)
{
    bool wantsX = false;
    bool wantsWayland = false;
    // "wayland;xcb" marks both. In "xcb;offscreen", the unknown "offscreen" returns true at once.
    for (const QByteArray &entry : platformSetting(argc, argv).split(';')) {
        const QByteArray name = entry.trimmed();
        if (name.startsWith("xcb"))
            wantsX = true;
        else if (name.startsWith("wayland"))
            wantsWayland = true;
        else if (!name.isEmpty())
            return true; // Qt can fall back on it
    }
    if (!wantsX && !wantsWayland)
        wantsX = wantsWayland = true; // Qt's default choice
    // Wayland is trusted on its variable alone; no connection is tried.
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
    if (wantsX && wantsWayland)
        *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else
        *why = wantsX ? "DISPLAY is not set" : "WAYLAND_DISPLAY is not set";
    return false;
}

} // namespace ShellDisplay
