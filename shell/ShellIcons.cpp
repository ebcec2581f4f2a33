/*
 * Builds each icon from resource PNGs at fixed sizes, so that QIcon can choose among them for the
 * size requested.
 */
#include "ShellIcons.h"

namespace ShellIcons {

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/corvanta/corvanta-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon TabIcon()
{
    QIcon icon;
    for (int size : {16, 32})
        icon.addFile(QStringLiteral(":/corvanta/tab-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ShellIcons
