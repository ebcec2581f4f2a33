// The real program in a real X server (run under Xvfb), from a temporary
// copy of the installation that loads a stand-in for the editor module,
// which installs the toolbar, and then the sharing module. The share button
// must be the toolbar's last entry, after a separator; hovering shows its
// hint and clicking hands the share page to the desktop.

#include "NetTestSupport.h"
#include "RealWindowKit.h"
#include "frmShareLogin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QStringList ReadLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Waits until a line starting with prefix is in the file.
QStringList WaitForLines(const QString &fileName, const QString &prefix, const QProcess &program)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000 && program.state() == QProcess::Running) {
        const QStringList lines = ReadLines(fileName).filter(QRegularExpression(QLatin1Char('^') + prefix));
        if (!lines.isEmpty())
            return lines;
        QThread::msleep(50);
    }
    return {};
}

struct Entry
{
    QString name, tip;
    bool separator = false;
    QRect place;
};

Entry ParseEntry(const QString &line)
{
    const QStringList fields = line.mid(QStringLiteral("action=").size()).split(QLatin1Char('|'));
    const QStringList numbers = fields.value(3).split(QLatin1Char(','));
    return {fields.value(0), fields.value(1), fields.value(2) == QLatin1String("1"),
            QRect(numbers.value(0).toInt(), numbers.value(1).toInt(), numbers.value(2).toInt(),
                  numbers.value(3).toInt())};
}

} // namespace

TEST(RealWindow, ShareButtonIsTheToolbarsLastEntryShowsItsHintAndOpensTheSharePage)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is missing";
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Corvanta/");
    QDir().mkpath(folder);
    for (const char *file : {"Corvanta", "libCVCommon.so", "libCVNet.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(CV_INSTALL_DIR "/") + QLatin1String(file), folder + QLatin1String(file)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CV_TOOLBAR_PLUGIN), folder + QStringLiteral("libTestToolbarPlugin.so")));
    QFile::setPermissions(folder + QStringLiteral("Corvanta"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(QStringLiteral("Corvanta.ini"), "[Normal]\nCloseAppTip=0\nCVExt=0\nCVUpdate=0\n");
    // The toolbar's owner first, the sharing module last, as in the real list.
    write(QStringLiteral("CVPlugin.ini"),
          "[Toolbar]\nName=libTestToolbarPlugin.so\nIsPackaged=1\nDescription=测试工具栏\n\n"
          "[CVNet]\nName=libCVNet.so\nIsPackaged=1\nDescription=Corvanta 分享\n");

    const QString windowReport = folder + QStringLiteral("window.txt");
    const QString toolbarReport = folder + QStringLiteral("toolbar.txt");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("CORVANTA_WINDOW_REPORT"), windowReport);
    env.insert(QStringLiteral("CV_TEST_TOOLBAR_REPORT"), toolbarReport);
    env.insert(QStringLiteral("CORVANTA_SITE_URL"), QStringLiteral("https://share.test.invalid"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(folder + QStringLiteral("Corvanta"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QStringList windowLines = WaitForLines(windowReport, QStringLiteral("window="), program);
    ASSERT_FALSE(windowLines.isEmpty()) << "the main window never came on screen";
    const QString windowId = windowLines.first().mid(7);
    const QStringList actionLines = WaitForLines(toolbarReport, QStringLiteral("action="), program);
    ASSERT_GE(actionLines.size(), 4) << "the toolbar never came on screen";

    QList<Entry> entries;
    for (const QString &line : actionLines)
        entries << ParseEntry(line);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("actNew"));
    EXPECT_EQ(entries.at(1).name, QStringLiteral("actOpen"));
    EXPECT_TRUE(entries.at(2).separator);
    const Entry share = entries.at(3);
    EXPECT_EQ(share.name, QStringLiteral("btnShare"));
    EXPECT_EQ(share.tip, QStringLiteral("分享"));
    ASSERT_TRUE(share.place.isValid());
    EXPECT_GT(share.place.left(), entries.at(1).place.right()) << "to the right of the other buttons";

    // Hover over the active window: the hint shows; then the photograph.
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    QThread::msleep(300);
    const QPoint centre = share.place.center();
    Xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    QThread::msleep(1500);
    SaveScreen(QStringLiteral("net-share-button.png"));

    // Click: the share page goes to the desktop.
    Xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const QStringList opened = WaitForLines(toolbarReport, QStringLiteral("opened="), program);
    EXPECT_EQ(opened, QStringList{QStringLiteral("opened=https://share.test.invalid/share.aspx")});

    // Quit through the file menu.
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    QThread::msleep(300);
    Xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+f")});
    QThread::msleep(500);
    Xdotool({QStringLiteral("key"), QStringLiteral("x")});
    ASSERT_TRUE(EndsWithin(program, 15000)) << "the program did not quit through its menu";
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(RealWindow, LoginDialogOnScreen)
{
    TfrmShareLogin dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("edtUser"))->setText(QStringLiteral("张三"));
    dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->setText(QStringLiteral("secret"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    // Centred on the screen. Without a window manager Qt allows for a title
    // bar it cannot measure, which moves the window up a little.
    const QPoint offset = dialog.frameGeometry().center() - dialog.screen()->geometry().center();
    EXPECT_LE(qAbs(offset.x()), 20);
    EXPECT_LE(qAbs(offset.y()), 60);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(dialog.winId());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(TestOutputDir() + QStringLiteral("/net-login-dialog.png")));
}
