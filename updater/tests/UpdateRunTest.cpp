// Whole updater runs against a server of the test's own: the window, the
// worker on its thread and a temporary installation, compared file by file.

#include "UpdateTestInstallation.h"
#include "UpdateTestServer.h"
#include "ZipFixture.h"

#include "CVScriptedPrompt.h"
#include "../../shell/ShellCloseRequests.h"
#include "DeferredRemoval.h"
#include "Installation.h"
#include "ProgramEnder.h"
#include "UpdateRecovery.h"
#include "UpdateStatus.h"
#include "UpdateWorker.h"
#include "UpdaterConst.h"
#include "frmMain.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QCloseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct RunResult
{
    int exitCode = -1;
    QList<uint> reports;
    QString info;       // lblInfo at the end
    QStringList balloons;
    QStringList messages; // message boxes asked
    bool shownAtEnd = false; // the window showed the outcome
    bool endedByItself = false; // the updater ended without the user closing anything
    QString label4;          // the installed version shown at the end
    QString olderNote;       // the note beside an older offer ("" when none)
    QStringList started;     // the main programs started
};

// Runs the updater over installation with the list at /update.xml of server.
// prepare may set up the worker and window before the worker starts.
RunResult RunUpdate(UpdateTestInstallation &installation, UpdateTestServer &server,
                    const std::function<void(TfrmMain &, mTd &)> &prepare = {}, int timeoutMs = 15000,
                    CVScriptedPrompt *answers = nullptr)
{
    std::unique_ptr<CVScriptedPrompt> own;
    if (!answers) {
        own = std::make_unique<CVScriptedPrompt>();
        own->messageAnswers << CVPrompt::IDOK;
    }
    CVScriptedPrompt &prompt = answers ? *answers : *own;
    RunResult result;
    TfrmMain form(installation.AppDir(), CVUpdater::ReadCurrentVersion(installation.AppDir()));
    mTd &worker = *form.Worker();
    worker.Timings = CVUpdateTimings{0, 5000, 5000, 0, 0, 0, 2000, 0};
    worker.ListUrl = server.Url(QStringLiteral("/update.xml"));
    worker.EndMainProgram = [](const QString &, int *) { return CVEndResult::NotRunning; };
    worker.StartMainProgram = [&result](const QString &program) {
        result.started << program;
        return true;
    };
    QObject::connect(&worker, &mTd::UpdateChange, &form,
                     [&result](uint m) { result.reports << m; }, Qt::BlockingQueuedConnection);
    QSignalSpy quit(&form, &TfrmMain::Quit);
    // An outcome that stays in the window is read and closed by the user.
    bool observed = false;
    QObject::connect(&worker, &mTd::Finished, &form, [&form, &result, &quit, &observed] {
        // Runs after the window's own handler: an updater that ended by
        // itself has said so already.
        observed = true;
        result.endedByItself = !quit.isEmpty();
        result.shownAtEnd = form.isVisible();
        result.label4 = form.Label4->text();
        result.olderNote = form.lblOlder->isHidden() ? QString() : form.lblOlder->text();
        if (form.IsDone())
            form.Button1->click();
    }, Qt::QueuedConnection);
    if (prepare)
        prepare(form, worker);
    form.Start();
    if (quit.wait(timeoutMs))
        result.exitCode = quit.first().first().toInt();
    // The end may have come first: what the run ended with is looked at too.
    if (!QTest::qWaitFor([&observed] { return observed; }, timeoutMs))
        ADD_FAILURE() << "the update did not end";
    result.info = form.lblInfo->text();
    result.balloons = form.Balloons;
    result.messages = prompt.messages();
    // What the run moved aside is removed after it; the folder is looked at once that is done.
    CVDeferredRemoval::WaitForAll();
    return result;
}

// Two Corvanta run and agree to close for the update; none runs after it.
void CloseTwoCorvanta(mTd &worker)
{
    worker.EndMainProgram = [](const QString &, int *closed) {
        *closed = 2;
        return CVEndResult::Ended;
    };
    worker.IsMainProgramRunning = [](const QString &) { return false; };
}

// Stages package in the work folder of appDir, as the updater does, and
// swaps it until stop answers false, leaving everything as a killed updater
// would; with copies the links into the backup are refused. True when the
// swap stopped there.
bool SwapCutShort(const QString &appDir, const QByteArray &package, const CVSwapTransaction::StopPoint &stop,
                  bool copies = false)
{
    QTemporaryFile file;
    if (!file.open() || file.write(package) != package.size())
        return false;
    file.close();
    CVInstallation installation(appDir);
    QString why;
    if (!QDir().mkpath(CVUpdater::WorkDir(appDir)) || !installation.Stage(file.fileName(), &why)
        || !installation.CheckTargets({}, &why)) {
        ADD_FAILURE() << why.toStdString();
        return false;
    }
    if (copies)
        installation.SetLinkFunction([](const QString &, const QString &) { return EPERM; });
    installation.SetStopPoint(stop);
    return installation.Swap(&why) == CVInstallation::SwapResult::Stopped;
}

QString Failure(const char *reason)
{
    return QStringLiteral("更新失败：") + QString::fromUtf8(reason);
}

const char kUnreadableChecksum[] = "更新列表中的安装包校验值无效（应为 64 位十六进制数字）";

} // namespace

class UpdateRunTest : public ::testing::Test
{
protected:
    UpdateTestInstallation installation;
    UpdateTestServer server;

    void Offer(const QByteArray &package, const QString &sha256 = QStringLiteral("right"),
               const QString &edition = QStringLiteral("2.0.0.0"))
    {
        server.SetBody(QStringLiteral("/dl/Corvanta-2.0.zip"), package);
        const QString hash = sha256 == QLatin1String("right") ? Sha256Hex(package) : sha256;
        server.SetBody(QStringLiteral("/update.xml"),
                       UpdateListXml(edition, server.Url(QStringLiteral("/dl/Corvanta-2.0.zip")), hash));
    }
};

TEST_F(UpdateRunTest, GoodPackageReplacesAddsAndKeepsTheOldFiles)
{
    const FolderSnapshot before = Snapshot(installation.AppDir());
    const QByteArray package = installation.GoodPackage();
    Offer(package);
    QStringList unpackTexts; // the status line, the progress line and the bar while unpacking
    const RunResult run = RunUpdate(installation, server, [&unpackTexts](TfrmMain &form, mTd &worker) {
        QObject::connect(&worker, &mTd::UpdateChange, &form, [&](uint m) {
            if (m == ucUnpacking)
                unpackTexts << form.lblInfo->text() + QLatin1Char('|') + form.Label2->text() + QLatin1Char('|')
                                   + QString::number(form.PBar->value());
        }, Qt::BlockingQueuedConnection);
    });
    // The unpacking shows its own progress; the text and the bar agree.
    ASSERT_FALSE(unpackTexts.isEmpty());
    EXPECT_EQ(unpackTexts.last(), QStringLiteral("正在解压安装包...|已解压 3 / 3 个文件, 完成 100%|100"));

    EXPECT_EQ(run.exitCode, 0);
    QList<uint> stages = run.reports;
    stages.erase(std::unique(stages.begin(), stages.end()), stages.end());
    EXPECT_EQ(stages, QList<uint>({ucChecking, ucListLoaded, ucNewVersion, ucDownloadStart, ucVerifying, ucUnpacking,
                                   ucInstalling, ucSwapping, ucFinished}));
    EXPECT_EQ(run.info, QStringLiteral("恭喜，您已经成功完成更新."));
    EXPECT_EQ(run.label4, QStringLiteral("2.0.0.0")); // the version now installed
    // None was running: the new one is started.
    EXPECT_EQ(run.started, QStringList({installation.Path(QStringLiteral("Corvanta"))}));
    EXPECT_TRUE(run.messages.first().startsWith(QStringLiteral("更新包已经下载完成。")));
    EXPECT_EQ(CVUpdater::ReadCurrentVersion(installation.AppDir()), QStringLiteral("2.0.0.0"));

    FolderSnapshot expected;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() == QLatin1String("Corvanta") || it.key() == QLatin1String("CVPlugin.ini"))
            expected.insert(QStringLiteral("Old_Update/") + it.key(), it.value());
        else
            expected.insert(it.key(), it.value());
    }
    expected.insert(QStringLiteral("Old_Update/"), QByteArray());
    expected.insert(QStringLiteral("templates/new.cvt"), "644:template 2");
    expected.insert(QStringLiteral("CVPlugin.ini"), "644:[CVEngine]\nName=libCVEngine.so\n; 2\n");
    // The new program keeps the old one's permissions: it can still be run.
    expected.insert(QStringLiteral("Corvanta"), "755:" + StandInWithVersion("2.0.0.0"));
    // The package was downloaded into the work folder, which is gone.
    EXPECT_EQ(Snapshot(installation.AppDir()), expected);

    // A later update gives up the earlier backup only once it has succeeded.
    const QByteArray third = ZipBytes({{QStringLiteral("CVPlugin.ini"), "third", true, 0644}});
    Offer(third, QStringLiteral("right"), QStringLiteral("3.0.0.0"));
    ASSERT_EQ(RunUpdate(installation, server).exitCode, 0);
    EXPECT_EQ(Snapshot(installation.Path(QStringLiteral("Old_Update"))),
              FolderSnapshot({{QStringLiteral("CVPlugin.ini"), "644:[CVEngine]\nName=libCVEngine.so\n; 2\n"}}));
}

TEST_F(UpdateRunTest, RefusedListsAndPackagesLeaveTheFolderAsItWas)
{
    const QByteArray good = installation.GoodPackage();
    QByteArray corrupt = good;
    corrupt[corrupt.size() / 3] = char(corrupt.at(corrupt.size() / 3) ^ 0x55);
    const QByteArray slip = BuildZip({RawFile("templates/ok.cvt", "x"), RawFile("../escaped.txt", "x")});
    const QByteArray absolute = BuildZip({RawFile("/tmp/cvupdate-absolute.txt", "x")});
    const QByteArray intoBackup = BuildZip({RawFile("Old_Update/Corvanta", "x")});
    const QByteArray intoStaging = BuildZip({RawFile(".cvupdate-staging/x", "x")});
    const QByteArray fileOverFolder = BuildZip({RawFile("templates", "a file where a folder is")});
    const QByteArray folderOverFile = BuildZip({RawFile("libCVEngine.so/x", "a folder where a file is")});
    const QString current = StandInVersion();
    const QString pkg = QStringLiteral("/dl/Corvanta-2.0.zip");

    struct Case
    {
        const char *name;
        std::function<void()> serve;
        int exitCode;
        QString info;
        uint lastReport;
        int listTimeoutMs = 5000;
        QString box = QString(); // the box the list's reader's message is said in
    };
    auto offer = [this](const QByteArray &package, const QString &hash = QStringLiteral("right")) {
        return [this, package, hash] { Offer(package, hash); };
    };
    auto list = [this](const QByteArray &xml, int status = 200) {
        return [this, xml, status] { server.SetBody(QStringLiteral("/update.xml"), xml, status); };
    };
    const QString offered = server.Url(pkg);
    const QString kNotXml = QStringLiteral("无法获取最新版本信息：更新列表不是有效的 XML.");
    ASSERT_TRUE(CVUpdater::LoadQtChineseTexts()); // the reader's messages in Chinese
    const Case cases[] = {
        {"corrupt zip with its right hash", offer(corrupt), 1, Failure("解压失败"), ucFailed},
        {"hash mismatch", offer(good, QString(64, QLatin1Char('0'))), 1, Failure("安装包校验失败"), ucFailed},
        {"hash of another case is the same hash", offer(good, Sha256Hex(good).toUpper()), 0,
         QStringLiteral("恭喜，您已经成功完成更新."), ucFinished},
        // Without a checksum only what comes over HTTPS or from this machine.
        {"no hash, package from this machine", offer(good, QString()), 0, QStringLiteral("恭喜，您已经成功完成更新."),
         ucFinished},
        {"no hash, package over plain HTTP from another host",
         list(UpdateListXml("2.0.0.0", "http://192.0.2.1/dl/Corvanta-2.0.zip", QString())), 1,
         Failure("更新列表没有提供安装包的校验值，这样的安装包只能通过 HTTPS 下载，而安装包地址使用的是不安全的 HTTP"),
         ucFailed},
        {"no hash, redirected to plain HTTP on another host",
         [&] {
             Offer(good, QString());
             TestRoute route;
             route.status = 302;
             route.location = "http://192.0.2.1/dl/Corvanta-2.0.zip";
             server.Set(pkg, route);
         },
         1, Failure("下载安装包失败：网站把安装包转到了不安全的地址（http://192.0.2.1），已拒绝；没有校验值的安装包只能通过 HTTPS 下载"),
         ucFailed},
        {"zip slip", offer(slip), 1, Failure("解压失败"), ucFailed},
        {"absolute path", offer(absolute), 1, Failure("解压失败"), ucFailed},
        {"entry in the backup folder", offer(intoBackup), 1, Failure("安装包中的文件与程序文件夹冲突"), ucFailed},
        {"entry in the staging folder", offer(intoStaging), 1, Failure("安装包中的文件与程序文件夹冲突"), ucFailed},
        {"file over a folder", offer(fileOverFolder), 1, Failure("安装包中的文件与程序文件夹冲突"), ucFailed},
        {"folder over a file", offer(folderOverFile), 1, Failure("安装包中的文件与程序文件夹冲突"), ucFailed},
        {"truncated package",
         [&] {
             Offer(good);
             TestRoute route;
             route.body = good;
             route.behaviour = TestRoute::Truncate;
             server.Set(pkg, route);
         },
         1, Failure("下载安装包失败：安装包没有完整收到，连接中断"), ucFailed},
        {"package 404", [&] { Offer(good); server.SetBody(pkg, "gone", 404); }, 1,
         Failure("下载安装包失败：网站上没有找到安装包（HTTP 404）"), ucFailed},
        {"package 500", [&] { Offer(good); server.SetBody(pkg, "", 500); }, 1,
         Failure("下载安装包失败：网站服务器出错（HTTP 500）"), ucFailed},
        {"redirect to a file: address",
         [&] {
             Offer(good);
             TestRoute route;
             route.status = 302;
             route.location = "file:///etc/passwd";
             server.Set(pkg, route);
         },
         1, Failure("下载安装包失败：网站把安装包转到了不支持的地址，已拒绝"), ucFailed},
        {"package address not http", list(UpdateListXml("2.0.0.0", "file:///tmp/p.zip", Sha256Hex(good))), 1,
         Failure("安装包地址无效"), ucFailed},
        {"package address ending in /", list(UpdateListXml("2.0.0.0", server.Url("/dl/"), Sha256Hex(good))), 1,
         Failure("安装包文件名无效"), ucFailed},
        {"package named like the program", list(UpdateListXml("2.0.0.0", server.Url("/dl/Corvanta"), Sha256Hex(good))),
         1, Failure("安装包文件名无效"), ucFailed},
        {"list 404", list("", 404), 1, QStringLiteral("访问网络出错：网站上没有找到更新列表（HTTP 404）"), ucNetError},
        {"list 500", list("<update/>", 500), 1, QStringLiteral("访问网络出错：网站服务器出错（HTTP 500）"), ucNetError},
        {"list over 1 MiB", list(UpdateListXml("2.0.0.0", offered, Sha256Hex(good), QString(1100 * 1024, QLatin1Char('x')))),
         1, QStringLiteral("访问网络出错：更新列表过大，已拒绝"), ucNetError},
        {"stalled list",
         [&] {
             TestRoute route;
             route.behaviour = TestRoute::Stall;
             server.Set(QStringLiteral("/update.xml"), route);
         },
         1, QStringLiteral("访问网络出错：网站长时间没有响应"), ucNetError, 300},
        // What the reader found is said in a box, in Chinese, with its place.
        {"not XML", list("<update><newedition>"), 1, kNotXml, ucListLoaded, 5000,
         QStringLiteral("更新列表不是有效的 XML（第 1 行第 20 列）：文档过早的结束。")},
        {"empty answer", list(""), 1, kNotXml, ucListLoaded, 5000,
         QStringLiteral("更新列表不是有效的 XML：网站返回的内容是空的。")},
        {"a network's login page",
         list("<!DOCTYPE html>\n<html><head><title>Wi-Fi</title></head>\n<body><form>\n<input type=text name=room>"
              "</form></body></html>"),
         1, kNotXml, ucListLoaded, 5000,
         QStringLiteral("更新列表不是有效的 XML（第 4 行第 13 列）：应为 “'” 或“\"”，但得到了“[a-zA-Z]”。\n"
                        "收到的是一个网页，而不是更新列表：所在的网络可能要求先在浏览器中登录。")},
        // A checksum that is there but cannot be read is never taken for none.
        {"checksum of 63 digits", offer(good, Sha256Hex(good).left(63)), 1, Failure(kUnreadableChecksum), ucFailed},
        {"checksum of 65 digits", offer(good, Sha256Hex(good) + QLatin1Char('0')), 1, Failure(kUnreadableChecksum), ucFailed},
        {"checksum with a stray character", offer(good, Sha256Hex(good).replace(20, 1, QLatin1Char('x'))), 1,
         Failure(kUnreadableChecksum), ucFailed},
        {"blank checksum", offer(good, QStringLiteral(" ")), 1, Failure(kUnreadableChecksum), ucFailed},
        {"unreadable checksum, package over plain HTTP from another host",
         list(UpdateListXml("2.0.0.0", "http://192.0.2.1/dl/Corvanta-2.0.zip", Sha256Hex(good).left(63))), 1,
         Failure(kUnreadableChecksum), ucFailed},
        {"package redirected to plain HTTP on another host",
         [&] {
             Offer(good);
             TestRoute route;
             route.status = 302;
             route.location = "http://192.0.2.1/dl/Corvanta-2.0.zip";
             server.Set(pkg, route);
         },
         1, Failure("下载安装包失败：网站把安装包转到了不安全的地址（http://192.0.2.1），已拒绝"), ucFailed},
        {"package named after a file of the installation",
         [&] {
             server.SetBody(QStringLiteral("/dl/CVPlugin.ini"), good);
             server.SetBody(QStringLiteral("/update.xml"),
                            UpdateListXml("2.0.0.0", server.Url("/dl/CVPlugin.ini"), Sha256Hex(good)));
         },
         0, QStringLiteral("恭喜，您已经成功完成更新."), ucFinished},
        {"no Edition", list(UpdateListXml(QString(), offered, Sha256Hex(good))), 1,
         QStringLiteral("无法获取最新版本信息."), ucNoVersionInfo},
        {"Edition equal", list(UpdateListXml(current, offered, Sha256Hex(good))), 0,
         QStringLiteral("您的版本已经最新."), ucListLoaded},
        {"no package address", list(UpdateListXml("2.0.0.0", QString(), Sha256Hex(good))), 0,
         QStringLiteral("正在检查更新，请稍候..."), ucNewVersion},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTestInstallation fresh;
        server.Requests.clear();
        c.serve();
        const FolderSnapshot before = Snapshot(fresh.AppDir());
        const RunResult run = RunUpdate(fresh, server, [&c](TfrmMain &, mTd &worker) {
            worker.Timings.listTimeoutMs = c.listTimeoutMs;
        });
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.info, c.info);
        ASSERT_FALSE(run.reports.isEmpty());
        EXPECT_EQ(run.reports.last(), c.lastReport);
        if (c.exitCode != 0 || c.lastReport != ucFinished) {
            EXPECT_EQ(Snapshot(fresh.AppDir()), before);
        } else { // the installation's own file, never the package stored over it
            EXPECT_EQ(Snapshot(fresh.AppDir()).value(QStringLiteral("CVPlugin.ini")),
                      "644:[CVEngine]\nName=libCVEngine.so\n; 2\n");
        }
        // Balloons break lines with LF alone: no stray blank.
        if (c.lastReport == ucFailed) {
            EXPECT_EQ(run.balloons.last(), QStringLiteral("更新失败！\n") + c.info.mid(5));
        }
        for (const QString &balloon : run.balloons)
            EXPECT_FALSE(balloon.contains(QLatin1Char('\r'))) << balloon.toStdString();
        if (QLatin1String(c.name) == QLatin1String("Edition equal")) {
            EXPECT_EQ(server.Requests, QStringList({QStringLiteral("/update.xml")}));
        }
        // The check's own outcomes and a finished update end the updater (there
        // is no tray here); anything else stays in the window until it is closed.
        const bool ends = c.lastReport == ucNetError || c.lastReport == ucNoVersionInfo || c.lastReport == ucListLoaded
                          || c.lastReport == ucFinished || c.lastReport == ucNewVersion;
        EXPECT_EQ(run.endedByItself, ends);
        EXPECT_EQ(run.shownAtEnd, !ends);
        // Boxes: the reader's message of a list that is not XML, the
        // confirmation of an installation, and nothing else.
        if (!c.box.isEmpty()) {
            EXPECT_EQ(run.messages, QStringList{c.box});
        } else {
            for (const QString &message : run.messages)
                EXPECT_TRUE(message.startsWith(QStringLiteral("更新包已经下载完成。"))) << message.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/cvupdate-absolute.txt")));
}

TEST_F(UpdateRunTest, ListWithoutAVersionIsAFailureGivenItsMomentWithOrWithoutATray)
{
    // XML that names no version: an empty list, or a network's login page
    // that happens to be well-formed.
    const QByteArray lists[] = {
        "<update/>",
        "<html><head><title>Wi-Fi</title></head><body><form action=\"/login\"><input name=\"room\"/></form></body></html>",
    };
    constexpr int kMomentMs = 600;
    for (const QByteArray &list : lists) {
        for (const bool tray : {true, false}) {
            SCOPED_TRACE(list.left(20).toStdString() + (tray ? ", with a tray" : ", without a tray"));
            server.SetBody(QStringLiteral("/update.xml"), list);
            QElapsedTimer clock;
            qint64 saidAt = -1;
            qint64 endedAt = -1;
            bool windowShown = false;
            const RunResult run = RunUpdate(installation, server, [&](TfrmMain &form, mTd &worker) {
                worker.Timings.failedMs = kMomentMs;
                form.SetTrayAvailable(tray);
                if (tray)
                    form.hide();
                clock.start();
                // After the window's own handler.
                QObject::connect(&worker, &mTd::UpdateChange, &form, [&](uint m) {
                    if (m != ucNoVersionInfo)
                        return;
                    saidAt = clock.elapsed();
                    windowShown = form.isVisible();
                }, Qt::BlockingQueuedConnection);
                QObject::connect(&form, &TfrmMain::Quit, &form, [&] { endedAt = clock.elapsed(); });
            });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.reports.last(), uint(ucNoVersionInfo));
            EXPECT_EQ(run.info, QStringLiteral("无法获取最新版本信息."));
            EXPECT_EQ(run.balloons.last(), QStringLiteral("更新失败！\n无法获取最新版本信息."));
            EXPECT_EQ(windowShown, !tray);
            // Readable for the failure's moment, then the updater ends by itself.
            ASSERT_GE(saidAt, 0);
            EXPECT_GE(endedAt - saidAt, kMomentMs);
            EXPECT_TRUE(run.endedByItself);
        }
    }
}

TEST_F(UpdateRunTest, EveryOtherVersionTextIsOfferedAnOlderOneSaidToBeOlder)
{
    // The installed stand-in is 1.0.0.0; the list has no package address, so
    // an offer ends at ucNewVersion (or the note that it is older).
    const struct
    {
        const char *edition;
        uint last;
        int exitCode;
        const char *info;
        const char *olderNote;
    } cases[] = {
        {"1.0.0.1", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"1.0.10.0", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"2", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"1.0.0.0", ucListLoaded, 0, "您的版本已经最新.", ""},
        // The list written over several lines: the blanks around are no part of it.
        {"\n    1.0.0.0\n  ", ucListLoaded, 0, "您的版本已经最新.", ""},
        {"\r\n\t1.0.0.0 ", ucListLoaded, 0, "您的版本已经最新.", ""},
        {"1.0.\n0.0", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"\n  \n", ucNoVersionInfo, 1, "无法获取最新版本信息.", ""},
        // Texts, not numbers, decide what is offered.
        {"1.0", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"2.0 beta", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"1.0.0.B", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"1.0.0.0.1", ucNewVersion, 0, "正在检查更新，请稍候...", ""},
        {"0.9.9.9", ucOlderOffered, 0, "正在检查更新，请稍候...", "网站提供的版本 0.9.9.9 比当前版本旧"},
        {"0.10.0.0", ucOlderOffered, 0, "正在检查更新，请稍候...", "网站提供的版本 0.10.0.0 比当前版本旧"},
        {"", ucNoVersionInfo, 1, "无法获取最新版本信息.", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edition);
        server.SetBody(QStringLiteral("/update.xml"), UpdateListXml(QString::fromUtf8(c.edition), QString(), QString()));
        const RunResult run = RunUpdate(installation, server);
        EXPECT_EQ(run.reports.last(), c.last);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.info, QString::fromUtf8(c.info));
        EXPECT_EQ(run.olderNote, QString::fromUtf8(c.olderNote));
        EXPECT_EQ(run.label4, StandInVersion());
    }
}

TEST_F(UpdateRunTest, OlderReleaseIsInstalledOnlyWhenTheUserSaysSo)
{
    const QByteArray older = ZipBytes({{QStringLiteral("Corvanta"), StandInWithVersion("0.9.0.0"), true, 0755}});
    for (const int answer : {CVPrompt::IDNO, CVPrompt::IDYES}) {
        SCOPED_TRACE(answer == CVPrompt::IDYES ? "installed" : "declined");
        UpdateTestInstallation fresh;
        const FolderSnapshot before = Snapshot(fresh.AppDir());
        Offer(older, QStringLiteral("right"), QStringLiteral("0.9.0.0"));
        CVScriptedPrompt prompt;
        prompt.messageAnswers << answer << CVPrompt::IDOK;
        const RunResult run = RunUpdate(fresh, server, {}, 15000, &prompt);
        EXPECT_EQ(run.messages.first(), QStringLiteral("网站提供的版本 0.9.0.0 比当前版本 1.0.0.0 旧。\n确定要安装这个旧版本吗？"));
        // Enter keeps the installed version.
        EXPECT_EQ(prompt.requests.first().defaultButton, CVPrompt::MB_DEFBUTTON2);
        EXPECT_EQ(run.exitCode, 0);
        if (answer == CVPrompt::IDYES) {
            EXPECT_EQ(run.reports.last(), uint(ucFinished));
            EXPECT_EQ(run.label4, QStringLiteral("0.9.0.0"));
            EXPECT_EQ(CVUpdater::ReadCurrentVersion(fresh.AppDir()), QStringLiteral("0.9.0.0"));
        } else {
            EXPECT_EQ(run.info, QStringLiteral("更新没有安装：您选择不安装网站提供的旧版本 0.9.0.0，程序文件没有任何改动。"));
            EXPECT_EQ(run.messages.size(), 1);
            EXPECT_EQ(Snapshot(fresh.AppDir()), before);
        }
    }
}

TEST_F(UpdateRunTest, UnrepairedUpdateIsSaidInsteadOfUpToDate)
{
    // A swap cut short left its backup and a record that no longer reads;
    // the site offers the installed version.
    server.SetBody(QStringLiteral("/update.xml"), UpdateListXml(StandInVersion(), QString(), QString()));
    installation.Write(QStringLiteral(".cvupdate-work/backup/Corvanta"), "the original program");
    installation.Write(QStringLiteral(".cvupdate-work/journal"), "left by a swap cut short");
    const FolderSnapshot before = Snapshot(installation.AppDir());
    const RunResult run = RunUpdate(installation, server);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.info.startsWith(QStringLiteral("更新失败：上次的自动更新没有完成"))) << run.info.toStdString();
    EXPECT_FALSE(run.balloons.contains(QStringLiteral("您的版本已经最新.")));
    EXPECT_EQ(Snapshot(installation.AppDir()), before); // the record and what it keeps stay
}

TEST_F(UpdateRunTest, ListOnlyFromATrustedAddress)
{
    Offer(installation.GoodPackage());
    const FolderSnapshot before = Snapshot(installation.AppDir());
    // Plain HTTP to another machine: nothing is asked for at all.
    const RunResult run = RunUpdate(installation, server, [](TfrmMain &, mTd &worker) {
        worker.ListUrl = QStringLiteral("http://192.0.2.1/update.xml");
    });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.reports.last(), uint(ucNetError));
    EXPECT_EQ(run.info, QStringLiteral("访问网络出错：更新列表的地址不安全（不是 HTTPS），已拒绝"));

    // Nor may a redirect lead the list away from this machine over plain HTTP.
    TestRoute away;
    away.status = 302;
    away.location = "http://192.0.2.1/update.xml";
    server.Set(QStringLiteral("/moved.xml"), away);
    const RunResult redirected = RunUpdate(installation, server, [this](TfrmMain &, mTd &worker) {
        worker.ListUrl = server.Url(QStringLiteral("/moved.xml"));
    });
    EXPECT_EQ(redirected.exitCode, 1);
    EXPECT_EQ(redirected.reports.last(), uint(ucNetError));
    EXPECT_EQ(redirected.info, QStringLiteral("访问网络出错：网站把更新列表转到了不安全的地址（http://192.0.2.1），已拒绝"));
    EXPECT_EQ(Snapshot(installation.AppDir()), before);
}

TEST_F(UpdateRunTest, SwapFailingHalfWayRollsBackCompletelyHoweverTheOriginalsWereKept)
{
    Offer(installation.GoodPackage());
    const FolderSnapshot before = Snapshot(installation.AppDir());
    const QString program = installation.Path(QStringLiteral("Corvanta"));
    // The good package makes three moves into place, in this order; the two
    // files it replaces are kept in the backup first, by links or, where a
    // link is refused (a file system without links, an immutable file), by
    // copies. One path cannot be written: every move to it fails, the one
    // of the swap as well as any putting an original back.
    const QStringList moves{QStringLiteral("CVPlugin.ini"), QStringLiteral("templates/new.cvt"),
                            QStringLiteral("Corvanta")};
    for (const bool copies : {false, true}) {
        for (const QString &locked : moves) {
            SCOPED_TRACE(std::string(copies ? "copies, " : "links, ") + locked.toStdString() + " cannot be written");
            const RunResult run = RunUpdate(installation, server, [&](TfrmMain &, mTd &worker) {
                const QString target = installation.Path(locked);
                worker.MoveFile = [target](const QString &from, const QString &to) {
                    return to != target && CVInstallation::RenamePath(from, to);
                };
                if (copies)
                    worker.LinkFile = [](const QString &, const QString &) { return EPERM; };
                CloseTwoCorvanta(worker);
            });
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.info, Failure("替换文件失败（已恢复原文件）"));
            // Every file as it was, and nothing left behind (hidden folders included).
            EXPECT_EQ(Snapshot(installation.AppDir()), before);
            EXPECT_EQ(run.started, QStringList({program, program}));
            // The next start finds nothing to repair or to say.
            QString detail;
            const CVUpdateRecovery::Outcome next = CVUpdateRecovery::Recover(installation.AppDir(), false, &detail);
            CVUpdateRecovery::WaitForRepair();
            EXPECT_EQ(next, CVUpdateRecovery::Outcome::NothingToDo) << detail.toStdString();
            EXPECT_TRUE(CVUpdateRecovery::UserMessage(next, installation.AppDir()).isEmpty());
        }
    }
    // And the next update installs.
    const RunResult again = RunUpdate(installation, server, [](TfrmMain &, mTd &worker) {
        worker.LinkFile = [](const QString &, const QString &) { return EPERM; };
    });
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.reports.last(), uint(ucFinished));
}

// Sets or clears a file's immutable flag (chattr +i); false where the file
// system or the user may not.
static bool SetImmutable(const QString &path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST_F(UpdateRunTest, AnImmutableFileInThePackageLeavesEveryOriginalAndNothingElse)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the immutable flag needs root";
    // A file of the installation that nobody, root included, may replace.
    const QString locked = installation.Path(QStringLiteral("demo/入门指南.cv"));
    installation.Write(QStringLiteral("demo/入门指南.cv"), "<cv>the sample map</cv>");
    if (!SetImmutable(locked, true))
        GTEST_SKIP() << "the file system of " << installation.AppDir().toStdString() << " has no immutable flag";
    struct Unlock { QString path; ~Unlock() { SetImmutable(path, false); } } unlock{locked};
    const FolderSnapshot before = Snapshot(installation.AppDir());
    const QByteArray package = BuildZip({RawFile("CVPlugin.ini", "[CVEngine]\nName=libCVEngine.so\n; 2\n"),
                                         RawFile("demo/入门指南.cv", "<cv>the new sample map</cv>"),
                                         RawFile("templates/new.cvt", "template 2")});
    Offer(package);
    const QString program = installation.Path(QStringLiteral("Corvanta"));
    const RunResult run = RunUpdate(installation, server, [](TfrmMain &, mTd &worker) { CloseTwoCorvanta(worker); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.info, Failure("替换文件失败（已恢复原文件）"));
    EXPECT_EQ(Snapshot(installation.AppDir()), before);
    EXPECT_EQ(run.started, QStringList({program, program}));
    // The next start of Corvanta is quiet, and once the file may be replaced the update installs.
    QString message;
    EXPECT_EQ(CVUpdateRecovery::Recover(installation.AppDir(), false, &message), CVUpdateRecovery::Outcome::NothingToDo);
    ASSERT_TRUE(SetImmutable(locked, false));
    const RunResult again = RunUpdate(installation, server);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.reports.last(), uint(ucFinished));
    QFile installed(locked);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), QByteArray("<cv>the new sample map</cv>"));
}

TEST_F(UpdateRunTest, UpdateCutShortWhileItCopiesAnOriginalIsUndoneAndTheNextInstalls)
{
    // Where an original cannot be linked into the backup (an immutable file,
    // a file system without links such as exFAT) it is copied there. The
    // update is killed while it copies, or a power loss after a copy but
    // before the flush leaves that copy empty under its kept name.
    using Step = CVSwapTransaction::Step;
    const struct
    {
        const char *name;
        Step step;
        int occurrence; // the nth time the step is reached for CVPlugin.ini
        bool copyLost;
    } cuts[] = {
        {"inside the copy, before its first write", Step::Copying, 1, false},
        {"inside the copy, after part of it", Step::Copying, 2, false},
        {"after the copy, before the flush, the copy lost", Step::Kept, 1, true},
    };
    Offer(installation.GoodPackage());
    for (const auto &cut : cuts) {
        for (const bool corvantaStartsFirst : {true, false}) {
            SCOPED_TRACE(std::string(cut.name) + (corvantaStartsFirst ? ", Corvanta starts first" : ", the update runs first"));
            UpdateTestInstallation fresh;
            // Larger than one piece of the copy.
            fresh.Write(QStringLiteral("CVPlugin.ini"), "[CVEngine]\nName=libCVEngine.so\n" + QByteArray(200 * 1024, ';'));
            const QString appDir = fresh.AppDir();
            const FolderSnapshot before = Snapshot(appDir);

            int reached = 0;
            ASSERT_TRUE(SwapCutShort(appDir, installation.GoodPackage(), [&](Step step, const QString &path) {
                return !(step == cut.step && path == QLatin1String("CVPlugin.ini") && ++reached == cut.occurrence);
            }, true));
            const QString kept = CVUpdater::WorkPath(appDir, CVUpdater::BackupFolderInWork) + QStringLiteral("/CVPlugin.ini");
            if (cut.copyLost) {
                ASSERT_TRUE(QFile::resize(kept, 0));
            } else {
                // A copy cut short never bears the original's name.
                EXPECT_FALSE(QFileInfo::exists(kept));
            }

            if (corvantaStartsFirst) {
                QString detail;
                EXPECT_EQ(CVUpdateRecovery::Recover(appDir, false, &detail), CVUpdateRecovery::Outcome::RolledBack)
                    << detail.toStdString();
                CVUpdateRecovery::WaitForRepair();
                CVDeferredRemoval::WaitForAll();
                EXPECT_TRUE(CVUpdateRecovery::UserMessage(CVUpdateRecovery::Outcome::RolledBack, appDir).isEmpty());
                // Exactly the installation: no work folder, lock or copy left.
                EXPECT_EQ(Snapshot(appDir), before);
            }
            const RunResult run = RunUpdate(fresh, server);
            EXPECT_EQ(run.exitCode, 0) << run.info.toStdString();
            EXPECT_EQ(run.reports.last(), uint(ucFinished));
            const FolderSnapshot after = Snapshot(appDir);
            EXPECT_EQ(after.value(QStringLiteral("CVPlugin.ini")), "644:[CVEngine]\nName=libCVEngine.so\n; 2\n");
            EXPECT_EQ(after.value(QStringLiteral("Old_Update/CVPlugin.ini")), before.value(QStringLiteral("CVPlugin.ini")));
            EXPECT_FALSE(after.contains(QStringLiteral(".cvupdate-work/")));
        }
    }
}

TEST_F(UpdateRunTest, RepairThatCannotWriteIsSaidAsTheWriteNotAsAnUnfinishedUpdate)
{
    // An update cut short right after its record: every original is
    // installed, only the record and the work folder are left, and the work
    // folder cannot be written now.
    const QString appDir = installation.AppDir();
    ASSERT_TRUE(SwapCutShort(appDir, installation.GoodPackage(), [](CVSwapTransaction::Step step, const QString &) {
        return step != CVSwapTransaction::Step::Recorded;
    }));
    const QString work = CVUpdater::WorkDir(appDir);
    // The superuser writes anywhere, except into an immutable folder.
    const bool asRoot = ::geteuid() == 0;
    const bool locked = asRoot ? QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), work}) == 0
                               : QFile::setPermissions(work, QFile::ReadOwner | QFile::ExeOwner);
    Offer(installation.GoodPackage());
    const RunResult run = RunUpdate(installation, server);
    if (asRoot)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), work});
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!locked)
        GTEST_SKIP() << "no immutable folders here";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.info, Failure("无法写入程序文件夹"));

    // Once it can be written, the next update repairs and installs.
    const RunResult again = RunUpdate(installation, server);
    EXPECT_EQ(again.exitCode, 0) << again.info.toStdString();
    EXPECT_EQ(again.reports.last(), uint(ucFinished));
    EXPECT_FALSE(Snapshot(appDir).contains(QStringLiteral(".cvupdate-work/")));
}

TEST_F(UpdateRunTest, UnfinishedUpdateThatCannotBeRepairedIsSaidInsteadOfUpToDate)
{
    // A swap's backup holding an original, its record lost: nothing may be
    // given up, and the installed version proves nothing.
    installation.Write(QStringLiteral(".cvupdate-work/backup/Corvanta"), "the original program");
    installation.Write(QStringLiteral(".cvupdate-work/staging/templates/new.cvt"), "template 2");
    Offer(installation.GoodPackage(), QStringLiteral("right"), StandInVersion());
    const FolderSnapshot before = Snapshot(installation.AppDir());
    const RunResult run = RunUpdate(installation, server);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.info.startsWith(QStringLiteral("更新失败：上次的自动更新没有完成"))) << run.info.toStdString();
    EXPECT_FALSE(run.reports.contains(ucListLoaded));
    EXPECT_EQ(Snapshot(installation.AppDir()), before);
}

TEST_F(UpdateRunTest, CancelDuringTheDownloadRemovesWhatWasWritten)
{
    Offer(installation.GoodPackage());
    TestRoute slow;
    slow.body = QByteArray(64 * 1024, 'z');
    slow.behaviour = TestRoute::Trickle;
    server.Set(QStringLiteral("/dl/Corvanta-2.0.zip"), slow);
    const FolderSnapshot before = Snapshot(installation.AppDir());
    qint64 receivedBeforeCancel = 0;
    const RunResult run = RunUpdate(installation, server, [&](TfrmMain &form, mTd &worker) {
        QObject::connect(&worker, &mTd::DownProgress, &form, [&](qint64, qint64 received) {
            if (received > 0 && receivedBeforeCancel == 0) {
                // Part of the package is written now; cancel removes it.
                receivedBeforeCancel = received;
                form.QuitUpdater();
            }
        }, Qt::QueuedConnection);
    });
    EXPECT_EQ(receivedBeforeCancel, 4096);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.reports.last(), uint(ucDownloadStart));
    EXPECT_EQ(Snapshot(installation.AppDir()), before);
}

TEST_F(UpdateRunTest, CancelIsRefusedFromTheConfirmationUntilTheSwapIsDone)
{
    Offer(installation.GoodPackage());
    bool cancelEnabled = true;
    bool buttonVisible = true;
    const RunResult run = RunUpdate(installation, server, [&](TfrmMain &form, mTd &worker) {
        worker.MoveFile = [&](const QString &from, const QString &to) {
            // Both cancel entries, used in the middle of the swap, do nothing.
            QMetaObject::invokeMethod(&form, [&] {
                cancelEnabled = form.C1->isEnabled();
                buttonVisible = form.Button1->isVisible();
                form.C1->trigger();
                form.QuitUpdater();
            }, Qt::BlockingQueuedConnection);
            return CVInstallation::RenamePath(from, to);
        };
    });
    EXPECT_FALSE(cancelEnabled);
    EXPECT_FALSE(buttonVisible);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.reports.last(), uint(ucFinished));
    EXPECT_EQ(run.messages.size(), 1); // only the confirmation: no "中止更新" question
    EXPECT_EQ(CVUpdater::ReadCurrentVersion(installation.AppDir()), QStringLiteral("2.0.0.0"));
}

TEST_F(UpdateRunTest, CorvantaThatCannotBeAskedIsNeverEndedTheUserClosesItOrGivesUp)
{
    const QString program = installation.Path(QStringLiteral("Corvanta"));
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    // The stand-in takes no close request: a Corvanta whose listener is gone.
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached(program, {}, installation.AppDir(), &pid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessesRunning(program).contains(pid); }, 5000));
    auto realEnder = [](TfrmMain &, mTd &worker) {
        worker.Timings.endProgramWaitMs = 2000;
        worker.EndMainProgram = [&worker](const QString &p, int *closed) {
            return CloseProcessesOf(p, worker.Timings.endProgramWaitMs, closed);
        };
    };
    const QString mustClose = QStringLiteral("Corvanta 正在运行，但无法请求它关闭。\n"
                                             "请保存文档并关闭 Corvanta，然后点击“确定”继续更新；点击“取消”放弃本次更新。");
    const FolderSnapshot before = Snapshot(installation.AppDir());
    Offer(installation.GoodPackage());

    // Asked twice while it still runs, then the user gives up: nothing ended, nothing replaced.
    CVScriptedPrompt giveUp;
    giveUp.messageAnswers << CVPrompt::IDOK << CVPrompt::IDOK << CVPrompt::IDCANCEL;
    const RunResult kept = RunUpdate(installation, server, realEnder, 15000, &giveUp);
    EXPECT_EQ(kept.messages.mid(1), QStringList({mustClose, mustClose}));
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_EQ(kept.info, QStringLiteral("更新没有安装：Corvanta 仍在运行，程序文件没有任何改动。"));
    EXPECT_TRUE(kept.started.isEmpty());
    EXPECT_EQ(ProcessesRunning(program), QList<qint64>({pid}));
    EXPECT_EQ(Snapshot(installation.AppDir()), before);

    // The user closes it (here: the test ends it) and goes on: installed,
    // and the new one started since none runs.
    class ClosesCorvanta : public CVScriptedPrompt
    {
    public:
        qint64 pid = 0;
        int MessageBox(QWidget *parent, const QString &text, const QString &caption, CVPrompt::Buttons buttons,
                       CVPrompt::Icon icon) override
        {
            if (text.startsWith(QStringLiteral("Corvanta 正在运行"))) {
                ::kill(pid_t(pid), SIGKILL);
                QTest::qWait(200);
            }
            return CVScriptedPrompt::MessageBox(parent, text, caption, buttons, icon);
        }
    } closes;
    closes.pid = pid;
    closes.messageAnswers << CVPrompt::IDOK << CVPrompt::IDOK;
    const RunResult run = RunUpdate(installation, server, realEnder, 15000, &closes);
    EXPECT_EQ(run.messages.size(), 2);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.reports.last(), uint(ucFinished));
    EXPECT_EQ(run.started, QStringList({program}));
}

TEST_F(UpdateRunTest, CorvantaIsStartedAfterEveryInstallationAttemptOnlyWhereNoneRunsAndOnceTheLockIsFree)
{
    enum Swap { Works, PlacingFails, RollbackFails };
    const struct
    {
        const char *name;
        CVEndResult ended;
        int closed; // Corvantas this update closed
        bool stillRunning;
        Swap swap;
        int started;
    } cases[] = {
        {"none was running", CVEndResult::NotRunning, 0, false, Works, 1},
        {"this update ended it", CVEndResult::Ended, 1, false, Works, 1},
        {"one was started meanwhile", CVEndResult::NotRunning, 0, true, Works, 0},
        {"the user kept it open", CVEndResult::Refused, 0, true, Works, 0},
        // Nothing installed: the one closed comes back beside the one kept open.
        {"one of two closed, the other kept open", CVEndResult::Refused, 1, true, Works, 1},
        {"one of two closed, the other cannot be asked", CVEndResult::Unreachable, 1, true, Works, 1},
        {"none running, the swap rolled back", CVEndResult::NotRunning, 0, false, PlacingFails, 1},
        {"two closed, the swap rolled back", CVEndResult::Ended, 2, false, PlacingFails, 2},
        {"one running, the swap rolled back", CVEndResult::NotRunning, 0, true, PlacingFails, 0},
        // Its start repairs what the rollback could not finish.
        {"none running, the rollback could not finish", CVEndResult::NotRunning, 0, false, RollbackFails, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTestInstallation fresh;
        const FolderSnapshot before = Snapshot(fresh.AppDir());
        Offer(fresh.GoodPackage());
        QList<CVUpdateRecovery::Outcome> repairs; // what each start's repair found
        int placed = 0; // files moved into place
        CVScriptedPrompt prompt;
        prompt.messageAnswers << CVPrompt::IDOK << CVPrompt::IDCANCEL; // confirmed; gives up an unreachable one
        const RunResult run = RunUpdate(fresh, server, [&](TfrmMain &, mTd &worker) {
            worker.EndMainProgram = [&c](const QString &, int *closed) {
                *closed = c.closed;
                return c.ended;
            };
            worker.IsMainProgramRunning = [&c](const QString &) { return c.stillRunning; };
            worker.StartMainProgram = [&](const QString &) {
                repairs << CVUpdateRecovery::Recover(fresh.AppDir());
                return true;
            };
            worker.MoveFile = [&c, &placed](const QString &from, const QString &to) {
                const bool back = from.contains(QStringLiteral("/.cvupdate-work/backup/"));
                if ((c.swap != Works && !back && ++placed == 2) || (c.swap == RollbackFails && back))
                    return false;
                return CVInstallation::RenamePath(from, to);
            };
        }, 15000, &prompt);
        CVUpdateRecovery::WaitForRepair();
        CVDeferredRemoval::WaitForAll();
        EXPECT_EQ(repairs.size(), c.started);
        // Never while the update still held its work lock.
        EXPECT_FALSE(repairs.contains(CVUpdateRecovery::Outcome::Busy));
        if (c.swap == RollbackFails) {
            EXPECT_EQ(run.info, Failure("替换文件失败，原文件将在下次启动时恢复"));
            EXPECT_EQ(repairs, QList<CVUpdateRecovery::Outcome>({CVUpdateRecovery::Outcome::RolledBack}));
        }
        if (c.swap != Works || c.ended == CVEndResult::Refused || c.ended == CVEndResult::Unreachable) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(Snapshot(fresh.AppDir()), before);
        } else {
            EXPECT_EQ(run.reports.last(), uint(ucFinished));
        }
    }
}

namespace {

// Corvanta's main window with one changed map: closing asks whether to save it.
class WindowWithChangedMap : public QWidget
{
public:
    void closeEvent(QCloseEvent *event) override
    {
        const int answer = CVPrompt::MessageBox(this, QStringLiteral("是否保存对“计划.cv”的更改？"), QStringLiteral("Corvanta"),
                                                CVPrompt::MB_YESNOCANCEL, CVPrompt::MB_ICONQUESTION);
        if (answer == CVPrompt::IDCANCEL)
            event->ignore();
        else
            event->accept();
    }
};

// Holds the cancel question open for a while (the user thinking), during
// which the download ends and the worker reaches the installation.
class SlowCancelAnswer : public CVScriptedPrompt
{
public:
    int cancelAnswer = CVPrompt::IDNO;
    QList<uint> *reports = nullptr;
    QList<uint> reportsWhileOpen;
    int MessageBox(QWidget *parent, const QString &text, const QString &caption, CVPrompt::Buttons buttons,
                   CVPrompt::Icon icon) override
    {
        if (text != QStringLiteral("正在更新程序，您是要中止更新吗？"))
            return CVScriptedPrompt::MessageBox(parent, text, caption, buttons, icon);
        CVScriptedPrompt::MessageBox(parent, text, caption, buttons, icon);
        const int before = reports->size();
        QTest::qWait(700);
        reportsWhileOpen = reports->mid(before);
        return cancelAnswer;
    }
};

} // namespace

TEST_F(UpdateRunTest, CorvantaIsAskedToCloseAsAUserWouldAndAKeptMapLeavesTheFolderAsItWas)
{
    const struct
    {
        const char *name;
        int saveAnswer;
        uint last;
        bool installed;
    } cases[] = {
        {"the user cancels the close", CVPrompt::IDCANCEL, ucNotInstalled, false},
        {"the user closes without saving", CVPrompt::IDNO, ucFinished, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTestInstallation fresh;
        Offer(fresh.GoodPackage());
        const FolderSnapshot before = Snapshot(fresh.AppDir());
        WindowWithChangedMap corvanta;
        corvanta.show();
        ShellCloseRequests requests(&corvanta);
        CVScriptedPrompt prompt;
        prompt.messageAnswers << CVPrompt::IDOK << c.saveAnswer;
        const RunResult run = RunUpdate(fresh, server, [&](TfrmMain &, mTd &worker) {
            worker.EndMainProgram = [name = requests.ServerName()](const QString &, int *) {
                switch (AskToClose(name, getpid())) {
                case CVCloseAnswer::Closing: return CVEndResult::Ended;
                case CVCloseAnswer::Refused: return CVEndResult::Refused;
                default: return CVEndResult::Unreachable;
                }
            };
        }, 15000, &prompt);
        // The confirmation, then the map's own question: nothing was ended unasked.
        ASSERT_EQ(run.messages.size(), 2);
        EXPECT_EQ(run.messages.at(1), QStringLiteral("是否保存对“计划.cv”的更改？"));
        EXPECT_EQ(run.reports.last(), c.last);
        EXPECT_EQ(corvanta.isVisible(), !c.installed);
        if (c.installed) {
            EXPECT_EQ(CVUpdater::ReadCurrentVersion(fresh.AppDir()), QStringLiteral("2.0.0.0"));
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.info, QStringLiteral("更新没有安装：您选择了不关闭 Corvanta，程序文件没有任何改动。"));
            EXPECT_EQ(Snapshot(fresh.AppDir()), before);
        }
        // The program that was closed is started again (the new stand-in): end it.
        for (qint64 pid : ProcessesRunning(fresh.Path(QStringLiteral("Corvanta"))))
            ::kill(pid_t(pid), SIGKILL);
    }
}

TEST_F(UpdateRunTest, CancelQuestionIsAnsweredBeforeAnythingIsInstalled)
{
    for (const int answer : {CVPrompt::IDYES, CVPrompt::IDNO}) {
        SCOPED_TRACE(answer == CVPrompt::IDYES ? "Yes cancels" : "No goes on");
        UpdateTestInstallation fresh;
        Offer(fresh.GoodPackage());
        const FolderSnapshot before = Snapshot(fresh.AppDir());
        SlowCancelAnswer prompt;
        QList<uint> reports;
        prompt.reports = &reports;
        prompt.cancelAnswer = answer;
        prompt.messageAnswers << CVPrompt::IDOK;
        const RunResult run = RunUpdate(fresh, server, [&](TfrmMain &form, mTd &worker) {
            QObject::connect(&worker, &mTd::UpdateChange, &form, [&](uint m) {
                reports << m;
                // The user presses the cancel button as the download starts.
                if (m == ucDownloadStart)
                    QMetaObject::invokeMethod(form.Button1, &QPushButton::click, Qt::QueuedConnection);
            }, Qt::BlockingQueuedConnection);
        }, 15000, &prompt);
        // While the question was open the download ended and the package was
        // unpacked, but nothing was installed and no box opened over it.
        EXPECT_TRUE(prompt.reportsWhileOpen.contains(ucUnpacking));
        EXPECT_FALSE(prompt.reportsWhileOpen.contains(ucInstalling));
        EXPECT_EQ(prompt.messages().first(), QStringLiteral("正在更新程序，您是要中止更新吗？"));
        if (answer == CVPrompt::IDYES) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_FALSE(run.reports.contains(ucInstalling));
            EXPECT_EQ(prompt.messages().size(), 1);
            EXPECT_EQ(Snapshot(fresh.AppDir()), before);
        } else {
            EXPECT_EQ(run.reports.last(), uint(ucFinished));
            EXPECT_EQ(CVUpdater::ReadCurrentVersion(fresh.AppDir()), QStringLiteral("2.0.0.0"));
        }
    }
}

TEST_F(UpdateRunTest, CancelDuringTheUnpackingAndAnEscapedExceptionLeaveTheFolderAsItWas)
{
    Offer(installation.GoodPackage());
    const FolderSnapshot before = Snapshot(installation.AppDir());
    const RunResult cancelled = RunUpdate(installation, server, [](TfrmMain &form, mTd &worker) {
        QObject::connect(&worker, &mTd::UpdateChange, &form, [&form](uint m) {
            if (m == ucUnpacking)
                form.QuitUpdater();
        }, Qt::BlockingQueuedConnection);
    });
    EXPECT_EQ(cancelled.exitCode, 0);
    EXPECT_FALSE(cancelled.reports.contains(ucInstalling));
    EXPECT_EQ(Snapshot(installation.AppDir()), before);

    // A failure nobody foresaw, in the middle of the swap: undone and said.
    int moves = 0;
    const RunResult thrown = RunUpdate(installation, server, [&moves](TfrmMain &, mTd &worker) {
        worker.MoveFile = [&moves](const QString &from, const QString &to) {
            if (++moves == 3)
                throw std::runtime_error("the disk went away");
            return CVInstallation::RenamePath(from, to);
        };
    });
    EXPECT_EQ(thrown.exitCode, 1);
    EXPECT_EQ(thrown.info, Failure("程序内部错误"));
    EXPECT_EQ(Snapshot(installation.AppDir()), before);
}

TEST_F(UpdateRunTest, ReadOnlyProgramFolderIsSaidAsSuch)
{
    Offer(installation.GoodPackage());
    const FolderSnapshot before = Snapshot(installation.AppDir());
    const QString dir = installation.AppDir();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    // The superuser writes anywhere, except into an immutable folder.
    const bool immutable = ::geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir}) == 0;
    const RunResult run = RunUpdate(installation, server);
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir});
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() == 0 && !immutable)
        GTEST_SKIP() << "no immutable folders here";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.info, Failure("程序文件夹不可写"));
    EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(UpdateRunTest, FullDiskIsSaidAsSuch)
{
    // A small file system of its own (only the superuser may make one here).
    QTemporaryDir mountPoint;
    const QString disk = mountPoint.path();
    if (::geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                       QStringLiteral("size=4m"), QStringLiteral("tmpfs"), disk}) != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    QRandomGenerator random(36);
    QByteArray noise(6 * 1024 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const struct
    {
        const char *name;
        QByteArray package;
    } cases[] = {
        {"the download does not fit", ZipBytes({{QStringLiteral("big.dat"), noise, false, 0644}})},
        {"the unpacked files do not fit", ZipBytes({{QStringLiteral("big.dat"), QByteArray(6 * 1024 * 1024, '\0'), true, 0644}})},
        // Not even the update's lock file fits: never taken for another update.
        {"the disk is full already", ZipBytes({{QStringLiteral("small.dat"), QByteArray("x"), false, 0644}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto onDisk = std::make_unique<UpdateTestInstallation>(disk);
        if (QLatin1String(c.name) == QLatin1String("the disk is full already")) {
            QFile filler(onDisk->Path(QStringLiteral("filler.dat")));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const FolderSnapshot before = Snapshot(onDisk->AppDir());
        Offer(c.package);
        const RunResult run = RunUpdate(*onDisk, server);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.info, Failure("磁盘空间不足，请腾出空间后再试"));
        CVDeferredRemoval::WaitForAll();
        EXPECT_EQ(Snapshot(onDisk->AppDir()), before);
    }
    QProcess::execute(QStringLiteral("umount"), {disk});
}

TEST(UpdaterWindow, SecondStartBringsTheWindowUpWithItsBalloon)
{
    TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
    form.SetTrayAvailable(true);
    form.hide();
    form.WMUserExists();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Balloons.last(), QStringLiteral("Corvanta 自动更新 已运行！"));
}

TEST(UpdaterProgram, CheckOutcomesEndTheProgramWithoutATrayAFailureOrAListNotXmlStaysUntilClosed)
{
    UpdateTestServer server;
    // A port nothing listens on: the site cannot be reached (an offline user).
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(gone.serverPort());
    gone.close();
    const QString package = QStringLiteral("/dl/Corvanta-2.0.zip");
    server.SetBody(package, UpdateTestInstallation().GoodPackage());
    const struct
    {
        const char *name;
        QByteArray list; // empty: the site cannot be reached
        bool ends;
        int exitCode;
        const char *says = ""; // what an outcome that stays says (in the log too)
    } cases[] = {
        {"up to date", UpdateListXml(StandInVersion(), QString(), QString()), true, 0},
        {"no version", UpdateListXml(QString(), QString(), QString()), true, 1},
        // Its box waits for the user.
        {"not XML", "<newedition>", false, 1, "更新列表不是有效的 XML"},
        {"unreachable", QByteArray(), true, 1},
        {"checksum mismatch", UpdateListXml("2.0.0.0", server.Url(package), QString(64, QLatin1Char('0'))), false, 1,
         "安装包校验失败"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTestInstallation installation;
        const QString updater = installation.Path(QStringLiteral("CVUpdate"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CV_UPDATER_PROGRAM), updater));
        QTemporaryDir runtime;
        server.SetBody(QStringLiteral("/update.xml"), c.list);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("CORVANTA_SITE_URL"), c.list.isEmpty() ? unreachable : server.Url(QString()));
        // No notification area here: the window is where it is said.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(updater, {});
        ASSERT_TRUE(process.waitForStarted());
        // The server answers from this thread's events: waited for with them.
        const auto ended = [&process](int ms) {
            return QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, ms);
        };
        if (c.ends) {
            // Nothing to close: the program ends by itself (generous bound).
            EXPECT_TRUE(ended(20000));
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), c.exitCode);
        } else {
            QByteArray said;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                said += process.readAll();
                return said.contains(c.says);
            }, 20000)) << said.toStdString();
            // Well past the failure's own moment, its window is still there.
            EXPECT_FALSE(ended(6000));
            process.kill();
            process.waitForFinished();
        }
    }
}
