#include "ShellPaths.h"

#include "ORBFuncUtils.h"

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

namespace ShellPaths {

QString ProgramFolder()
{
    const QString &folder = overrideFolder();
    return folder.isEmpty() ? AppPath() : folder;
}

QString ProgramFile()
{
    return ProgramFolder() + QStringLiteral("Corvanta");
}

void SetProgramFolder(const QString &folder)
{
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    overrideFolder() = f;
}

} // namespace ShellPaths
