#pragma once
// Whether the program has a display to open its windows on. Qt aborts when
// its platform cannot start; the program block asks first and explains.

#include <QByteArray>

namespace ShellDisplay {
// false, with the reason in why, when the X or Wayland platform that Qt would
// use has no reachable display. A platform chosen explicitly other than X or
// Wayland (offscreen, vnc...) is left to Qt.
bool Available(QByteArray *why);
} // namespace ShellDisplay
