#pragma once
// The real map files of other programs, read where they lie (CV_CORPUS_DIR,
// a CMake cache variable). A clone without that folder skips the tests that
// read it, saying which folder is missing; under CI (the environment
// variable CI set) a missing folder fails them, so that it is never missed.

#include <QDir>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

inline QString CorpusDir()
{
    return QDir::cleanPath(QStringLiteral(CV_CORPUS_DIR));
}

// Real maps waiting to join the corpus lie beside it, in "corpus-pending";
// the tests of the real maps read both folders.
inline QString PendingCorpusDir()
{
    return QDir::cleanPath(QStringLiteral(CV_CORPUS_DIR "/../corpus-pending"));
}

// The files of both folders in one kind's sub-folder ("freemind"), with
// their paths, the corpus's first; each folder's by name.
inline QStringList CorpusFiles(const QString &kind, const QStringList &patterns = {})
{
    QStringList files;
    for (const QString &root : {CorpusDir(), PendingCorpusDir()}) {
        const QDir dir(root + QLatin1Char('/') + kind);
        for (const QString &name : dir.entryList(patterns, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

inline bool HaveCorpus()
{
    return QDir(CorpusDir()).exists();
}

// Why the tests of the real maps cannot run here; empty when they can.
inline std::string CorpusMissing()
{
    if (HaveCorpus())
        return std::string();
    return "the folder of real map files " + CorpusDir().toStdString()
         + " is missing (set the CMake cache variable CV_CORPUS_DIR to where it lies)";
}

// Leaves the running test when the corpus is missing: skipped, or failed
// under CI. Steps before it have run and count.
#define CV_REQUIRE_CORPUS()                                                                   \
    do {                                                                                      \
        const std::string cvCorpusMissing = CorpusMissing();                                  \
        if (!cvCorpusMissing.empty()) {                                                       \
            if (qEnvironmentVariableIsSet("CI"))                                              \
                FAIL() << cvCorpusMissing;                                                    \
            GTEST_SKIP() << cvCorpusMissing;                                                  \
        }                                                                                     \
    } while (false)
