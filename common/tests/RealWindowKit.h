#pragma once
// Helpers of the tests that run a real window in an X server (under Xvfb):
// the folder their photographs go to, the whole screen photographed into
// it, and xdotool to drive a program from outside.

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStringList>

#include <gtest/gtest.h>

// CV_TEST_OUTPUT_DIR of the test's environment, else of the build; made
// when missing.
inline QString TestOutputDir()
{
    QString dir = qEnvironmentVariable("CV_TEST_OUTPUT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(CV_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

// The whole screen into the output folder as name.
inline void SaveScreen(const QString &name)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QPixmap shot = screen->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(TestOutputDir() + QLatin1Char('/') + name));
}

// Runs xdotool with args; answers what it printed.
inline QString Xdotool(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), args);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Waits up to msecs for program to end; kills it when it does not, so no
// test leaves a program behind. Answers whether it ended by itself.
inline bool EndsWithin(QProcess &program, int msecs)
{
    if (program.waitForFinished(msecs))
        return true;
    program.kill();
    program.waitForFinished(5000);
    return false;
}
