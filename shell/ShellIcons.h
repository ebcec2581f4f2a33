#pragma once
// The program icon and the document tab icon, drawn for this program and
// kept in the shell's resources at several sizes.

#include <QIcon>

namespace ShellIcons {
QIcon ProgramIcon();
QIcon TabIcon();
} // namespace ShellIcons
