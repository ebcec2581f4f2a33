#pragma once
// The real map files of other programs, read where they lie (CV_CORPUS_DIR,
// a CMake cache variable). A clone without that folder skips the tests that
// read it, saying which folder is missing; under CI (the environment
// variable CI set) a missing folder fails them, so that it is never missed.

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

inline QString CorpusDir()
{
    return QDir::cleanPath(QStringLiteral(CV_CORPUS_DIR));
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
