#pragma once
// Helpers of the tests that run a real window in an X server (under Xvfb):
// the folder their photographs go to, the whole screen photographed into
// it, and xdotool to drive a program from outside.

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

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

// Whether a real X server and xdotool are there to drive it.
inline bool HaveRealScreen()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        && QGuiApplication::platformName() == QLatin1String("xcb");
}

// A window that counts the presses that reach it, to tell whether a window
// above it lets clicks through.
class ClickTarget : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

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
