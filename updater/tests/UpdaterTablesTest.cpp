// The updater's small rules: sizes for the progress line, the package's file
// name, the update list reader and the progress tick.

#include "FormatSize.h"
#include "PackageName.h"
#include "UpdateList.h"
#include "UpdateStatus.h"
#include "UpdateWorker.h"
#include "frmMain.h"

#include "CVScriptedPrompt.h"
#include "CVSite.h"
#include "UrlRecorder.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

TEST(UpdaterFormatSize, Table)
{
    // The unit boundaries are strict: exactly 1024 stays in Bytes and 1025 becomes KB, and 1048576
    // likewise stays in KB. For example, 1536 / 1024 = 1.5 gives 1.50 KB.
    const struct { qint64 size; const char *text; } cases[] = {
        {-5, "-5 Bytes"},
        {0, "0 Bytes"},
        {1024, "1024 Bytes"},
        {1025, "1.00 KB"},
        {1536, "1.50 KB"},
        {2047, "1.99 KB"},          // .999 would round to 2.00 KB; capped at .99
        {1024 + 128, "1.12 KB"},    // 12.5 rounds to the even 12
        {1024 + 384, "1.38 KB"},    // 37.5 rounds to the even 38
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {1572864, "1.50 MB"},
        {qint64(5) * 1024 * 1024 * 1024 + 1, "5120.00 MB"}, // past 4 GiB
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatSize(c.size).toStdString(), c.text) << c.size;
}

TEST(UpdaterPackageName, Table)
{
    // The folder holds a real subfolder, an executable and an older update.zip. These let the
    // table check that names clashing with installation entries are refused, while a name matching
    // a previous package is accepted.
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    QDir().mkdir(appDir + QStringLiteral("templates"));
    QFile program(appDir + QStringLiteral("tool"));
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\n");
    program.close();
    // Adding the owner execute bit is what makes tool count as a program of the installation.
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    QFile old(appDir + QStringLiteral("update.zip"));
    old.open(QIODevice::WriteOnly);
    old.write("an older package");
    old.close();

    // Each URL maps to the file name the package is saved under, or to empty when refused. Query
    // and fragment are dropped and percent-encoding is decoded. A name is refused when it is
    // empty, is dot-led, matches one of several fixed program and library names, or decodes to a
    // backslash or a line feed.
    const struct { const char *url; const char *name; } cases[] = {
        {"https://host/dl/Corvanta-2.0.zip", "Corvanta-2.0.zip"},
        {"https://host/dl/Corvanta-2.0.zip?token=1#x", "Corvanta-2.0.zip"},
        {"https://host/dl/%E6%9B%B4%E6%96%B0.zip", "更新.zip"},
        {"https://host/update.zip", "update.zip"}, // an earlier package is replaced
        {"https://host/dl/", ""},
        {"https://host", ""},
        {"https://host/dl/..", ""},
        {"https://host/dl/.hidden.zip", ""},
        {"https://host/dl/Old_Update", ""},
        {"https://host/dl/old_CVUpdate", ""},
        {"https://host/dl/Corvanta", ""},
        {"https://host/dl/CVUpdate", ""},
        {"https://host/dl/libCVEngine.so", ""},
        {"https://host/dl/libQt6Core.so.6", ""},
        {"https://host/dl/templates", ""}, // a folder of the installation
        {"https://host/dl/tool", ""},      // a program of the installation
        {"https://host/dl/a%5Cb.zip", ""},
        {"https://host/dl/a%0Ab.zip", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PackageFileName(QUrl(QString::fromUtf8(c.url)), appDir).toStdString(), c.name) << c.url;
}

TEST(UpdaterUpdateList, ReadsTheFourTextsAndTheChecksumWhateverTheDocumentElementIsCalled)
{
    CVUpdateList list;
    const QString hash(64, QLatin1Char('a'));
    // The declaration is written as GBK, then rewritten to UTF-8 in the encoded bytes, so the
    // reader must follow the declaration the bytes actually carry. The checksum is uppercase with
    // spaces around it.
    ASSERT_TRUE(list.Read(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>"
                                         "<anything><Edition>2.0</Edition><Date>2026-12-01</Date>"
                                         "<Note>一\r\n二</Note><DownURL>https://h/p.zip</DownURL>"
                                         "<SHA256> %1 </SHA256></anything>")
                              .arg(hash.toUpper())
                              .toLocal8Bit()
                              .replace("GBK", "UTF-8")));
    EXPECT_EQ(list.Edition(), QStringLiteral("2.0"));
    EXPECT_EQ(list.Date(), QStringLiteral("2026-12-01"));
    // The CR LF between the two lines leaves no stray CR on the first line.
    EXPECT_EQ(CVUpdateList::NoteLines(list.Note()), QStringList({QStringLiteral("一"), QStringLiteral("二")}));
    EXPECT_EQ(list.DownURL(), QStringLiteral("https://h/p.zip"));
    // Sixty-four A digits decode to 32 bytes of 0xAA: case is ignored and outer spaces are
    // trimmed.
    EXPECT_EQ(list.Sha256(), QByteArray(32, char(0xAA)));
    // The first part of the backslash path stands for the root whatever it is called, as the x
    // path shows. A missing child, or a step below a text-only element, gives a null string.
    EXPECT_EQ(list.GetXMLNodeText(QStringLiteral("newedition\\Missing")), QString());
    EXPECT_EQ(list.GetXMLNodeText(QStringLiteral("x\\Edition")), QStringLiteral("2.0"));
    EXPECT_EQ(list.GetXMLNodeText(QStringLiteral("newedition\\Edition\\Deeper")), QString());

    EXPECT_FALSE(list.Sha256Unreadable());

    // The checksum must be exactly 64 hexadecimal digits; one that is there
    // but is not is unreadable, never taken for none.
    for (const QByteArray &bad : {QByteArray("abc"), QByteArray("zz"), QByteArray(), QByteArray(63, 'a'),
                                  QByteArray(65, 'a'), QByteArray(63, 'a') + 'g', QByteArray(32, 'a') + ' ' + QByteArray(32, 'a')}) {
        // The last bad value, two runs of 32 digits with a space between, shows that inner spaces
        // are not trimmed the way outer ones are.
        ASSERT_TRUE(list.Read("<newedition><SHA256>" + bad + "</SHA256></newedition>"));
        EXPECT_TRUE(list.Sha256().isEmpty()) << bad.constData();
        EXPECT_TRUE(list.Sha256Unreadable()) << bad.constData();
    }
    // Whitespace around the edition, CR LF included, is trimmed, leaving 1.0.0.0.
    ASSERT_TRUE(list.Read("<newedition><Edition>\n  1.0.0.0\r\n</Edition><Other><SHA256>x</SHA256></Other></newedition>"));
    EXPECT_TRUE(list.Sha256().isEmpty());
    EXPECT_FALSE(list.Sha256Unreadable()); // no SHA256 of the list's own
    EXPECT_EQ(list.Edition(), QStringLiteral("1.0.0.0"));

    EXPECT_FALSE(list.Read("not xml at all"));
    EXPECT_FALSE(list.ErrorMessage().isEmpty());
    EXPECT_TRUE(list.Edition().isEmpty());
}

TEST(UpdaterWindow, ProgressTickWaitsForTheOfferThenShowsSpeedAndPercentOn64BitSizes)
{
    TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
    qint64 now = 5000;
    // TickCount is replaced by a clock the test moves by hand, so speeds come from exact
    // milliseconds.
    form.TickCount = [&now] { return now; };

    // Progress that arrives before any offer is not shown: the tick neither starts the clock nor
    // moves the bar.
    form.DoWM_DownProgres(1000, 500);
    form.Timer1Timer(); // nothing offered yet: nothing changes
    EXPECT_EQ(form.LastTick, 0);
    EXPECT_EQ(form.PBar->value(), 0);

    form.DoUpdateChange(ucNewVersion, QStringLiteral("2.0.0.0"), QStringLiteral("2026-12-01"),
                        QStringLiteral("a\nb"), QStringLiteral("https://h/p.zip"), QString(), 0);
    const qint64 total = qint64(6) * 1024 * 1024 * 1024; // 6 GiB: past any 32-bit value
    // One eighth of 6 GiB is 768 MiB, which is 12.5 percent.
    form.DoWM_DownProgres(total, total / 8);
    form.Timer1Timer(); // the first tick only starts the clock
    EXPECT_EQ(form.LastTick, 5000);
    EXPECT_EQ(form.PBar->value(), 12); // 12.5 rounds to the even neighbour
    EXPECT_TRUE(form.Balloons.contains(QStringLiteral("正在下载更新文件包...")));

    now += 500; // under a second: no speed yet, but the text already agrees with the bar
    form.DoWM_DownProgres(total, total / 4);
    form.Timer1Timer();
    // A quarter of 6 GiB is 1536 MiB, which FormatSize shows in MB because it is past 1024 KB.
    EXPECT_EQ(form.Label2->text(), QStringLiteral("已下载 1536.00 MB, 完成 25%"));
    EXPECT_EQ(form.PBar->value(), 25);

    now += 1500; // two seconds after the start, 1.5 GiB received
    form.Timer1Timer();
    // The speed is all bytes received over the time since the clock started: 1536 MB over 2 s
    // gives 768 MB/s.
    EXPECT_EQ(form.Label2->text(), QStringLiteral("768.00 MB/s, 已下载 1536.00 MB, 完成 25%"));
    EXPECT_EQ(form.LastBytes, total / 4);
}

TEST(UpdaterWindow, CloseBoxHidesOnlyWithATrayHomePageEntryOpensTheSiteFailureLeavesNothingToCancel)
{
    UrlRecorder browser({"http", "https"});
    CVScriptedPrompt prompt;
    TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
    QSignalSpy quit(&form, &TfrmMain::Quit);
    form.SetTrayAvailable(true);
    form.show();
    form.close(); // hidden, not quit: the tray icon stays
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(quit.count(), 0);
    EXPECT_TRUE(prompt.messages().isEmpty());

    // Without a tray the work must not go on unseen: closing asks to cancel.
    form.SetTrayAvailable(false);
    // The queued No answers the cancel question, so the window stays open and Quit is not emitted.
    prompt.messageAnswers << CVPrompt::IDNO;
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompt.messages(), QStringList({QStringLiteral("正在更新程序，您是要中止更新吗？")}));
    EXPECT_EQ(quit.count(), 0);

    form.W1->trigger();
    EXPECT_EQ(browser.opened, QStringList({QUrl(CVSite::Url(CVSite::HomePath)).toString()}));

    EXPECT_TRUE(form.C1->isEnabled());
    // ucFailed carries its reason in the first string, and both the status line and the balloon
    // quote it.
    form.DoUpdateChange(ucFailed, QStringLiteral("下载失败"), QString(), QString(), QString(), QString(), 0);
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("更新失败：下载失败"));
    EXPECT_EQ(form.Balloons.last(), QStringLiteral("更新失败！\n下载失败")); // no stray blank from LF CR
    EXPECT_FALSE(form.C1->isEnabled());
    EXPECT_FALSE(form.Button1->isEnabled());
}

TEST(UpdaterWindow, OutcomesThatNeedNoAnswerEndTheUpdaterWithOrWithoutATrayTheOthersStayUntilClosed)
{
    // stays marks outcomes the user has to read: failures and a package left uninstalled keep the
    // window until it is closed, while the rest end the updater once the worker finishes.
    const struct
    {
        const char *name;
        uint m;
        const char *str1;
        const char *info;
        bool stays;
    } cases[] = {
        {"up to date", ucListLoaded, "1.0.0.0", "您的版本已经最新.", false},
        {"unreachable", ucNetError, "", "访问网络出错.", false},
        {"site error", ucNetError, "网站服务器出错（HTTP 500）", "访问网络出错：网站服务器出错（HTTP 500）", false},
        {"no version", ucNoVersionInfo, "", "无法获取最新版本信息.", false},
        {"installed", ucFinished, "2.0.0.0", "恭喜，您已经成功完成更新.", false},
        {"failed", ucFailed, "磁盘空间不足，请腾出空间后再试", "更新失败：磁盘空间不足，请腾出空间后再试", true},
        {"refused", ucFailed, "安装包校验失败", "更新失败：安装包校验失败", true},
        {"kept open", ucNotInstalled, "您选择了不关闭 Corvanta", "更新没有安装：您选择了不关闭 Corvanta，程序文件没有任何改动。", true},
    };
    for (const bool tray : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tray ? ", with a tray" : ", without a tray"));
            TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
            QSignalSpy quit(&form, &TfrmMain::Quit);
            form.SetTrayAvailable(tray);
            if (tray)
                form.hide(); // the tray says how it goes
            form.DoUpdateChange(c.m, QString::fromUtf8(c.str1), QString(), QString(), QString(), QString(), 0);
            EXPECT_EQ(form.lblInfo->text(), QString::fromUtf8(c.info));
            EXPECT_EQ(form.isVisible(), !tray); // said in the window where no tray can
            if (c.m == ucFinished) {
                EXPECT_EQ(form.Label4->text(), QStringLiteral("2.0.0.0")); // the version now installed
            }
            for (const QString &balloon : form.Balloons)
                EXPECT_FALSE(balloon.contains(QLatin1Char('\r')));
            // The worker's end is simulated by emitting its signal directly, with 1 for the
            // outcomes that stay and 0 for the others.
            emit form.Worker()->Finished(c.stays ? 1 : 0);
            if (!c.stays) {
                // Nothing left to close: the window and the tray icon go, the updater ends.
                EXPECT_TRUE(quit.wait(5000));
                EXPECT_FALSE(form.isVisible());
                EXPECT_FALSE(form.tryIcon->isVisible());
                continue;
            }
            // Half a second gives any delayed quit time to arrive before the test checks that none
            // did.
            QTest::qWait(500);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.tryIcon->isVisible(), tray);
            EXPECT_EQ(quit.count(), 0);
            form.close(); // read: closing ends the updater
            EXPECT_EQ(quit.count(), 1);
            EXPECT_FALSE(form.tryIcon->isVisible());
        }
    }
}
