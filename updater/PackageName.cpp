/*
 * Turns a download URL into the file name the package is saved under in the program folder. It
 * refuses any name that could stand for something the installation runs or holds. PackageFileName
 * checks the name's form, then isProgramOrModule checks what the name means inside appDir.
 */
#include "PackageName.h"

#include "UpdaterConst.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

bool isProgramOrModule(const QString &name, const QString &appDir)
{
    if (name == QLatin1String(CVUpdater::MainProgramName) || name == QLatin1String("CVUpdate"))
        return true;
    if (name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so.")))
        return true;
    const QFileInfo existing(appDir + name);
    if (existing.isSymLink() || existing.isDir())
        return true;
    if (!existing.exists())
        return false;
    if (existing.isExecutable())
        return true;
    QFile file(existing.filePath());
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7F" "ELF");
}

} // namespace

QString PackageFileName(const QUrl &url, const QString &appDir)
{
    const QString path = url.path(QUrl::FullyDecoded);
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // A leading '.' also refuses "." and "..", and a path ending in '/' leaves name empty.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return {};
    if (name.startsWith(QLatin1String("Old_"), Qt::CaseInsensitive))
        return {};
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return {};
    // A name that is a link, folder, executable or library, or whose file starts with the four
    // bytes compared there, is refused.
    if (isProgramOrModule(name, appDir))
        return {};
    return name;
}
