#pragma once
// Whether the program has a display to open its windows on. Qt aborts when
// its platform cannot start; the program block asks first and explains.

#include <QByteArray>

namespace ShellDisplay {
// false, with the reason in why, when every X or Wayland platform that Qt
// would try has no reachable display. The platforms are Qt's own choice: the
// program's "-platform" argument, else QT_QPA_PLATFORM, either of which may
// list several to try in turn ("wayland;xcb"); neither means X or Wayland.
// A list naming any other platform (offscreen, vnc...) is left to Qt.
bool Available(int argc, char **argv, QByteArray *why);
} // namespace ShellDisplay
