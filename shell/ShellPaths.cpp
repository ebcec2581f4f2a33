/*
 * Wraps AppPath and SetAppPath; the program file is the folder plus a fixed name.
 */
#include "ShellPaths.h"

#include "ORBFuncUtils.h"

namespace ShellPaths {

QString ProgramFolder()
{
    return AppPath();
}

QString ProgramFile()
{
    return ProgramFolder() + QStringLiteral("Corvanta");
}

void SetProgramFolder(const QString &folder)
{
    SetAppPath(folder);
}

} // namespace ShellPaths
