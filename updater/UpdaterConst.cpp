/*
 * Finds the updater's own folder and the main program's version there, each worked out once and
 * then kept for the whole process, and installs Qt's Chinese texts. AppDir reads the running file
 * through /proc/self/exe and falls back to Qt's path; CurrentVersion reads the version record
 * found in that folder.
 */
#include "UpdaterConst.h"

#include "CVVersionRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace CVUpdater {

QString AppDir()
{
    static const QString folder = [] {
        QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        // The kernel marks a program file replaced while running (an update).
        const QLatin1String deleted(" (deleted)");
        // A running file replaced by an update reads as "/opt/cv/CVUpdate (deleted)"; cutting the
        // suffix still yields the folder "/opt/cv/".
        if (program.endsWith(deleted))
            program.chop(deleted.size());
        if (program.isEmpty())
            program = QCoreApplication::applicationFilePath();
        QString path = QFileInfo(program).absolutePath();
        if (!path.endsWith(u'/'))
            path += u'/';
        return path;
    }();
    return folder;
}

QString ReadCurrentVersion(const QString &appDir)
{
    return CVReadVersionRecord(appDir + QLatin1String(MainProgramName), QStringLiteral("FileVersion"));
}

QString CurrentVersion()
{
    static const QString version = ReadCurrentVersion(AppDir());
    return version;
}

bool LoadQtChineseTexts()
{
    auto *texts = new QTranslator(QCoreApplication::instance());
    if (texts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(texts))
        return true;
    // When installing fails, the translator is freed here; otherwise the application object, its
    // parent, keeps it.
    delete texts;
    qWarning("CVUpdate: Qt's Chinese translations (qtbase_zh_CN) are not installed");
    return false;
}

} // namespace CVUpdater
