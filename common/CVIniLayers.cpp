/*
 * Keeps for the whole run a set of installation files whose save has failed, keyed by absolute
 * path behind a mutex. From that set and from file and folder permissions, it decides whether a
 * settings file's writes and first reads go to the user's copy.
 */
#include "CVIniLayers.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

namespace {

QMutex &failedLock()
{
    static QMutex lock;
    return lock;
}

QSet<QString> &failedFiles()
{
    static QSet<QString> files;
    return files;
}

QString key(const QString &installedFile)
{
    return QFileInfo(installedFile).absoluteFilePath();
}

} // namespace

namespace CVIniLayers {

QString UserFile(const QString &installedFile)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Only the file name is kept, so installed files of the same name in different folders share
    // one user file.
    return QDir(config).filePath(QStringLiteral("Corvanta/") + QFileInfo(installedFile).fileName());
}

bool UserLayerActive(const QString &installedFile)
{
    {
        QMutexLocker locked(&failedLock());
        if (failedFiles().contains(key(installedFile)))
            return true;
    }
    const QFileInfo file(installedFile);
    if (file.exists())
        return !file.isWritable() || !QFileInfo(file.absolutePath()).isWritable();
    // A file not yet made: the folder decides.
    return !QFileInfo(file.absolutePath()).isWritable();
}

void MarkInstallationUnwritable(const QString &installedFile)
{
    QMutexLocker locked(&failedLock());
    failedFiles().insert(key(installedFile));
}

void Reset()
{
    QMutexLocker locked(&failedLock());
    failedFiles().clear();
}

} // namespace CVIniLayers
