// The real program in a real X server (run under Xvfb): started from a
// temporary copy of the installation with an empty plug-in list, its main
// window is found and driven from outside, photographed and quit through its
// own menu. Also: without a display the program explains and leaves.

#include "CVOwnership.h"
#include "CVPrompt.h"
#include "CVScriptedPrompt.h"
#include "RealWindowKit.h"
#include "ShellDisplay.h"
#include "ShellTestSupport.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "frmSettings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A copy of the installation's program and library in a folder of its own.
class Installation
{
public:
    // Only the program and its common library are copied from CV_INSTALL_DIR. The empty
    // CVPlugin.ini means no plug-in is listed, and the settings turn off the start-up checks and
    // the quit question that would otherwise stop an unattended run.
    Installation()
    {
        m_folder = m_dir.path() + QStringLiteral("/Corvanta/");
        QDir().mkpath(m_folder);
        for (const char *file : {"Corvanta", "libCVCommon.so"}) {
            const QString name = QLatin1String(file);
            QFile::copy(QStringLiteral(CV_INSTALL_DIR "/") + name, m_folder + name);
        }
        // Owner read, write and execute are set, so the copy can be started whatever permissions
        // it arrived with.
        QFile::setPermissions(m_folder + QStringLiteral("Corvanta"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Write(QStringLiteral("CVPlugin.ini"), "");
        Write(QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVExt=0\nCVUpdate=0\n");
    }
    void Write(const QString &name, const QByteArray &content) const
    {
        QFile file(m_folder + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    QString Program() const { return m_folder + QStringLiteral("Corvanta"); }
    QString Folder() const { return m_folder; }
    // Data and settings go under the temporary folder, never the user's own. QT_QPA_PLATFORM is
    // removed so the program chooses its platform itself, as it would on a user's start.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

} // namespace

TEST(RealWindow, StartsShowsItsSixMenusAndQuitsThroughTheFileMenu)
{
    // The window is driven through xdotool, so the test stops at once without it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    Installation install;
    const QString report = install.Folder() + QStringLiteral("report.txt");
    QProcessEnvironment env = install.Environment();
    // The test expects the program to write key=value lines about its main window into this file;
    // the file's appearance is taken as the sign that the window is up.
    env.insert(QStringLiteral("CORVANTA_WINDOW_REPORT"), report);

    QProcess program;
    program.setProcessEnvironment(env);
    // The program's error output goes straight into the test's, so a crash message shows beside
    // the failure.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(install.Program(), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms for up to 30 s and stops early if the program exits, so a crash fails at
    // once instead of waiting out the time.
    while (!QFile::exists(report) && timer.elapsed() < 30000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(report)) << "the main window never came on screen";

    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString windowId;
    QStringList menus;
    // window= gives the X window id. Each menu= line gives one menu as name|caption, and the lines
    // keep the report's order, which the comparison below checks.
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("window=")))
            windowId = line.mid(7);
        else if (line.startsWith(QLatin1String("menu=")))
            menus << line.mid(5);
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("title=Corvanta (Corvanta )")));
    EXPECT_TRUE(lines.contains(QStringLiteral("maximized=1")));
    EXPECT_EQ(menus, QStringList({"mnuFile|文件(&F)", "mnuEdit|编辑(&E)", "mnuView|视图(&V)", "mnuTools|工具(&T)",
                                  "mnuWindow|窗口(&W)", "mnuHelp|帮助(&H)"}));
    ASSERT_FALSE(windowId.isEmpty());

    // The X server knows the window by that id and caption.
    EXPECT_EQ(Xdotool({QStringLiteral("getwindowname"), windowId}), QStringLiteral("Corvanta (Corvanta )"));
    // The half-second pause lets the window finish painting before the screen is saved.
    QThread::msleep(500);
    SaveScreen(QStringLiteral("shell-main-window.png"));

    // Keyboard into the window: Alt+F opens the file menu, X is its exit.
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    // --sync waits until the focus has arrived; the short pause after it lets the program react
    // before any key is sent.
    QThread::msleep(300);
    // --clearmodifiers releases any held modifiers, so the program receives exactly Alt+F.
    Xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")});
    QThread::msleep(500);
    SaveScreen(QStringLiteral("shell-main-window-file-menu.png"));
    Xdotool({QStringLiteral("key"), QStringLiteral("x")});

    // Choosing X in the menu must end the process within 15 s, with a normal exit and code 0.
    ASSERT_TRUE(EndsWithin(program, 15000)) << "the program did not quit through its menu";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(NoDisplay, TheProgramSaysSoAndLeavesWithoutCrashing)
{
    Installation install;
    struct Case { const char *display; const char *reason; };
    // In the first case DISPLAY is unset; in the second it names a display that cannot be reached.
    // Both must print the common message plus their own reason.
    for (const Case &c : {Case{nullptr, "DISPLAY"}, Case{":987", "cannot be reached"}}) {
        QProcessEnvironment env = install.Environment();
        // WAYLAND_DISPLAY goes too, so no other platform can give the program a screen.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (c.display)
            env.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(install.Program(), {});
        // Without a display the program must end by itself; a timeout here means it hung.
        ASSERT_TRUE(program.waitForFinished(20000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        // A normal exit with code 1 means the program left by returning an error, not by crashing.
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_TRUE(err.contains(QLatin1String("no display available"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.reason))) << err.toStdString();
    }
}

TEST(DisplayCheck, FollowsThePlatformsQtWouldTry)
{
    // Available is called inside the test process, so the process's own variables are changed here
    // and put back at the end.
    const QByteArray realDisplay = qgetenv("DISPLAY");
    ASSERT_FALSE(realDisplay.isEmpty()) << "runs in an X server";
    const char *const names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    // std::optional tells an unset variable from one that is set but empty, so each is restored
    // exactly as it was.
    QList<std::optional<QByteArray>> saved;
    for (const char *name : names)
        saved << (qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);

    struct Case
    {
        const char *title;
        const char *platform;
        const char *display; // nullptr: unset
        QList<QByteArray> args;
        bool available;
        const char *reason;
    };
    // Each case sets QT_QPA_PLATFORM and DISPLAY and may add arguments. With "wayland;xcb" and the
    // real DISPLAY the answer is available through xcb. "-platform offscreen" on the command line
    // wins over an environment of xcb with no DISPLAY. "--platform xcb" counts as the argument
    // too, so offscreen in the environment loses and the reason is the missing DISPLAY.
    const Case cases[] = {
        {"fallback list under X", "wayland;xcb", realDisplay.constData(), {}, true, ""},
        {"fallback list, X unreachable", "wayland;xcb", ":987", {}, false, "cannot be reached"},
        {"Wayland only", "wayland", realDisplay.constData(), {}, false, "WAYLAND_DISPLAY is not set"},
        {"offscreen to fall back on", "xcb;offscreen", nullptr, {}, true, ""},
        {"argument over the environment", "xcb", nullptr, {"-platform", "offscreen"}, true, ""},
        {"double-dash argument", "offscreen", nullptr, {"--platform", "xcb"}, false, "DISPLAY is not set"},
    };
    for (const Case &c : cases) {
        qputenv("QT_QPA_PLATFORM", c.platform);
        qunsetenv("WAYLAND_DISPLAY");
        if (c.display)
            qputenv("DISPLAY", c.display);
        else
            qunsetenv("DISPLAY");
        // argv[0] is the program's name, as in a real start, so only the entries after it are read
        // as options.
        QList<QByteArray> args = {"Corvanta"};
        args += c.args;
        // argv points into the buffers of args, so args must stay alive and unchanged while
        // Available reads it.
        std::vector<char *> argv;
        for (QByteArray &arg : args)
            argv.push_back(arg.data());
        QByteArray why;
        EXPECT_EQ(ShellDisplay::Available(int(argv.size()), argv.data(), &why), c.available) << c.title;
        EXPECT_TRUE(why.contains(c.reason)) << c.title << ": " << why.constData();
    }

    // Restores the three variables in the order of names, unsetting those that were unset before
    // the test.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            qputenv(names[i], *saved[i]);
        else
            qunsetenv(names[i]);
    }
}

TEST(Dialogs, SettingsAndAboutOnScreen)
{
    TempProgramFolder folder;
    folder.WriteQuietSettings();
    folder.CopyPlugin('A');
    folder.WriteFile(QStringLiteral("CVPlugin.ini"),
                     "[Engine]\nName=libTestPluginA.so\nIsPackaged=0\nDescription=测试用插件模块\n");
    // The program file is copied into the folder as well, as the installation would have it.
    QFile::copy(QStringLiteral(CV_INSTALL_DIR "/Corvanta"), folder.File(QStringLiteral("Corvanta")));
    // Data paths go into the folder; the variable is removed again at the end of the test.
    qputenv("XDG_DATA_HOME", folder.File(QStringLiteral("data")).toUtf8());
    // The check at the end requires this prompt's request list to stay empty, so neither dialog
    // may put a question to the user.
    CVScriptedPrompt prompt;

    auto *w = new TfrmMain;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Shows the dialog and waits until it is exposed, then 200 ms more for painting. It grabs the
    // dialog's own window by id, saves the picture to the test output folder, and rejects the
    // dialog as Cancel would.
    auto photograph = [](QDialog *dialog, const QString &name) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(200);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(dialog->winId());
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(TestOutputDir() + QLatin1Char('/') + name));
        dialog->reject();
    };
    {
        // Each dialog has its own scope, so it is destroyed before the next one is made.
        TfrmSettings settings(w->ConfigManager(), w);
        photograph(&settings, QStringLiteral("shell-settings-dialog.png"));
    }
    {
        TfrmAbout about(w->PluginManager(), w);
        photograph(&about, QStringLiteral("shell-about-dialog.png"));
    }
    EXPECT_TRUE(prompt.requests.isEmpty());
    CVOwnership::DestroyAll();
    qunsetenv("XDG_DATA_HOME");
}

// Under a C locale (a fresh system), what Qt draws for the program speaks
// Chinese: a message box's buttons, a file dialog's buttons and columns,
// the status bar's date. Each is photographed for review.
TEST(Dialogs, MessageBoxFileDialogAndStatusBarSpeakChineseUnderACLocale)
{
    TempProgramFolder folder;
    folder.WriteQuietSettings();
    folder.WriteFile(QStringLiteral("CVPlugin.ini"), "");
    folder.WriteFile(QStringLiteral("plan.cv"), "<doc/>");
    // A subfolder with a Chinese name gives the file dialog's list a folder entry beside plan.cv.
    QDir().mkpath(folder.File(QStringLiteral("子文件夹")));
    auto *w = new TfrmMain;
    w->resize(1000, 600);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // One tick by hand fills panel 3 with the date and time without waiting for the timer.
    w->tmrTimeTimer();
    QTest::qWait(200);

    // A four-digit year, a month and day of one or two digits separated by slashes, then three
    // two-digit time fields separated by colons.
    static const QRegularExpression chineseDate(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{2}:\\d{2}:\\d{2}$"));
    EXPECT_TRUE(chineseDate.match(w->Panel(3)->text()).hasMatch()) << w->Panel(3)->text().toStdString();
    // Cuts the status bar out of a grab of the whole window, using the bar's geometry inside the
    // window.
    const QPixmap bar = QGuiApplication::primaryScreen()->grabWindow(w->winId()).copy(w->StatusBar()->geometry());
    EXPECT_TRUE(bar.save(TestOutputDir() + QStringLiteral("/shell-status-bar.png")));

    // Photographs the modal box when it shows, reads its buttons, closes it.
    auto inspect = [](const QString &name, QStringList *buttons) {
        QTimer::singleShot(400, [name, buttons] {
            QWidget *box = QApplication::activeModalWidget();
            // If no modal widget is up at that moment, nothing is read or closed.
            if (!box)
                return;
            // Only visible buttons are counted, so hidden buttons in a dialog do not enter the
            // Chinese check.
            for (auto *button : box->findChildren<QPushButton *>())
                if (button->isVisible())
                    *buttons << button->text();
            QGuiApplication::primaryScreen()->grabWindow(box->winId()).save(TestOutputDir() + u'/' + name);
            // Rejecting the box ends the blocking call, and the test continues after it.
            qobject_cast<QDialog *>(box)->reject();
        });
    };
    // True only when at least one text is given and no text contains two Latin letters in a row;
    // "是(&Y)" passes because its Y stands alone, while "Cancel" fails.
    auto allChinese = [](const QStringList &texts) {
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
        for (const QString &text : texts)
            if (text.contains(latinWord))
                return false;
        return !texts.isEmpty();
    };

    QStringList boxButtons;
    inspect(QStringLiteral("shell-message-box.png"), &boxButtons);
    CVPrompt::MessageBox(w, QStringLiteral("无法打开文件 [ /tmp/例子.cv ]：文件内容已损坏或不完整。\n请确认该文件完整无损。"),
                         QStringLiteral("提示"), CVPrompt::MB_YESNOCANCEL, CVPrompt::MB_ICONQUESTION);
    // MB_YESNOCANCEL must show exactly three visible buttons.
    EXPECT_EQ(boxButtons.size(), 3);
    EXPECT_TRUE(allChinese(boxButtons)) << boxButtons.join(u'|').toStdString();

    QStringList dialogButtons;
    inspect(QStringLiteral("shell-file-dialog.png"), &dialogButtons);
    CVPrompt::GetSaveFileName(w, QStringLiteral("保存"), folder.File(QStringLiteral("新主题1.cv")),
                              QStringLiteral("*.cv|*.cv"), QStringLiteral("cv"));
    EXPECT_TRUE(allChinese(dialogButtons)) << dialogButtons.join(u'|').toStdString();
    CVOwnership::DestroyAll();
}
