// The real window under X: offering a version with its notes and the download
// progress; the screenshot goes into the test output folder.

#include "UpdateStatus.h"
#include "UpdateWorker.h"
#include "UpdaterConst.h"
#include "frmMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

TEST(UpdaterWindowOnScreen, OffersAVersionWithNotesAndProgress)
{
    TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
    qint64 now = 1;
    form.TickCount = [&now] { return now; };
    form.show();
    form.DoUpdateChange(ucNewVersion, QStringLiteral("2.0.0.0"), QStringLiteral("2026-12-01"),
                        QStringLiteral("修正了若干问题\n新增模板\n更快的打开速度"),
                        QStringLiteral("https://www.corvanta.example/dl/Corvanta-2.0.zip"), QString(), 0);
    form.DoUpdateChange(ucDownloadStart, QStringLiteral("Corvanta-2.0.zip"), QString(), QString(), QString(),
                        QString(), 0);
    // The first tick starts the clock at 0 bytes. One second later 7 MiB of 20 MiB gives 35
    // percent and 7.00 MB/s.
    form.DoWM_DownProgres(20 * 1024 * 1024, 0);
    form.Timer1Timer();
    now += 1000;
    form.DoWM_DownProgres(20 * 1024 * 1024, 7 * 1024 * 1024);
    form.Timer1Timer();
    // Waiting for exposure, plus a short pause, lets the layout settle before the screenshot is
    // taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(200);

    EXPECT_TRUE(form.Panel1->isVisible());
    EXPECT_TRUE(form.Label6->isVisible());
    EXPECT_EQ(form.Label4->text(), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(form.Label6->text(), QStringLiteral("2.0.0.0"));
    // Each line of the three-line note becomes one list entry.
    EXPECT_EQ(form.ListBox1->count(), 3);
    EXPECT_EQ(form.PBar->value(), 35);
    EXPECT_EQ(form.Label2->text(), QStringLiteral("7.00 MB/s, 已下载 7.00 MB, 完成 35%"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Corvanta 自动更新"));

    // A CV_TEST_OUTPUT_DIR set in the environment wins over the build-time folder of the same
    // name.
    const QString folder = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QStringLiteral(CV_TEST_OUTPUT_DIR));
    QDir().mkpath(folder);
    const QImage shot = form.grab().toImage();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/updater_window.png")));
    // A width over 300 shows the grab captured the laid-out window rather than an empty image.
    EXPECT_GT(shot.width(), 300);
}

TEST(UpdaterWindowOnScreen, FailureWithoutATrayStaysInTheWindowInChineseUntilClosed)
{
    // Loading must succeed for Qt's own button texts to be the Chinese ones checked below.
    ASSERT_TRUE(CVUpdater::LoadQtChineseTexts());
    TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
    QSignalSpy quit(&form, &TfrmMain::Quit);
    form.SetTrayAvailable(false);
    form.DoUpdateChange(ucNewVersion, QStringLiteral("2.0.0.0"), QStringLiteral("2026-12-01"),
                        QStringLiteral("修正了若干问题"), QStringLiteral("https://www.corvanta.example/dl/p.zip"),
                        QString(), 0);
    form.DoUpdateChange(ucFailed, QStringLiteral("程序文件夹不可写"), QString(), QString(), QString(), QString(), 0);
    // Finished with 1 matches the outcomes that stay, so the window must remain open for the
    // failure.
    emit form.Worker()->Finished(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(1500); // the failure stays
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(form.lblInfo->text(), QStringLiteral("更新失败：程序文件夹不可写"));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("关闭(&C)"));

    const QString folder = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QStringLiteral(CV_TEST_OUTPUT_DIR));
    QDir().mkpath(folder);
    EXPECT_TRUE(form.grab().toImage().save(folder + QStringLiteral("/updater_failure_without_tray.png")));

    // A real box of the system shows Qt's Chinese buttons.
    QMessageBox box(QMessageBox::Question, QStringLiteral("自动更新"), QStringLiteral("正在更新程序，您是要中止更新吗？"),
                    QMessageBox::Yes | QMessageBox::No);
    // show() keeps the box modeless, so the test reads its buttons without blocking in an event
    // loop.
    box.show();
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    box.close();

    form.close(); // the user has read it: closing ends the updater
    EXPECT_EQ(quit.count(), 1);
    // Quit carries the worker's code, here the 1 emitted earlier, once the window is closed.
    EXPECT_EQ(quit.first().first().toInt(), 1);
}

TEST(UpdaterWindowOnScreen, EachOutcomeIsReadableInTheWindow)
{
    ASSERT_TRUE(CVUpdater::LoadQtChineseTexts());
    // offered decides whether a version is offered first, so each outcome is drawn either over the
    // offer panel or on its own.
    const struct
    {
        const char *file;
        uint m;
        const char *str1;
        bool offered;
    } cases[] = {
        {"finished", ucFinished, "2.0.0.0", true},
        {"older_offered", ucOlderOffered, "0.9.0.0", true},
        {"disk_full", ucFailed, "磁盘空间不足，请腾出空间后再试", true},
        {"unfinished_update", ucFailed,
         "上次的更新没有完成，也无法自动恢复。原来的文件保存在程序文件夹的 .cvupdate-work 文件夹中，请不要删除它；"
         "请关闭所有 Corvanta 后重新运行更新，仍不能解决时请重新安装 Corvanta",
         false},
        {"network_404", ucNetError, "网站上没有找到更新列表（HTTP 404）", false},
        {"kept_open", ucNotInstalled, "您选择了不关闭 Corvanta", true},
        {"up_to_date", ucListLoaded, "1.0.0.0", false},
    };
    const QString folder = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QStringLiteral(CV_TEST_OUTPUT_DIR));
    QDir().mkpath(folder);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
        form.SetTrayAvailable(false);
        // For the older-version case the offer carries the same older edition the outcome reports,
        // so the two agree.
        const QString edition = c.m == ucOlderOffered ? QString::fromUtf8(c.str1) : QStringLiteral("2.0.0.0");
        if (c.offered)
            form.DoUpdateChange(ucNewVersion, edition, QStringLiteral("2026-12-01"),
                                QStringLiteral("修正了若干问题\n新增模板"),
                                QStringLiteral("https://www.corvanta.example/dl/p.zip"), QString(), 0);
        form.DoUpdateChange(c.m, QString::fromUtf8(c.str1), QString(), QString(), QString(), QString(), 0);
        // An outcome that ends the updater is seen while the worker gives it its moment.
        if (c.m != ucOlderOffered && !form.EndsByItself())
            emit form.Worker()->Finished(1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(300);
        EXPECT_TRUE(form.isVisible());
        // Nothing of the text is cut off: the status line is as tall as its wrapped text.
        EXPECT_GE(form.lblInfo->height(), form.lblInfo->heightForWidth(form.lblInfo->width()));
        const QImage shot = form.grab().toImage();
        EXPECT_TRUE(shot.save(folder + QStringLiteral("/updater_outcome_%1.png").arg(QLatin1String(c.file))));
    }
}

TEST(UpdaterWindowOnScreen, EnterOnTheOlderVersionQuestionKeepsTheInstalledVersion)
{
    ASSERT_TRUE(CVUpdater::LoadQtChineseTexts());
    TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
    form.SetTrayAvailable(false);
    QString defaultButton;
    QString pressed;
    // The real box: Enter is pressed as soon as it is up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        // The default button is read before Enter is pressed, so the check covers what Enter would
        // actually hit.
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
        pressed = box->clickedButton() ? box->clickedButton()->text() : QString();
    });
    poll.start(50);
    // Never hangs: a box still open by then is closed (the test fails).
    QTimer::singleShot(15000, &form, [] {
        if (QWidget *open = QApplication::activeModalWidget())
            open->close();
    });
    form.DoUpdateChange(ucConfirmOlder, QStringLiteral("0.9.0.0"), QString(), QString(), QString(), QString(), 0);
    EXPECT_EQ(defaultButton, QStringLiteral("否(&N)"));
    EXPECT_EQ(pressed, QStringLiteral("否(&N)"));
}

TEST(UpdaterWindowOnScreen, AListNotXmlIsSaidInAPlainBoxAndTheUpdaterEndsOnceItIsConfirmed)
{
    ASSERT_TRUE(CVUpdater::LoadQtChineseTexts());
    // The message has two lines, the parser's position and reason and then a hint, and it must
    // reach the box unchanged.
    const QString message = QStringLiteral("更新列表不是有效的 XML（第 4 行第 13 列）：应为 “'” 或“\"”，但得到了“[a-zA-Z]”。\n"
                                           "收到的是一个网页，而不是更新列表：所在的网络可能要求先在浏览器中登录。");
    const QString folder = qEnvironmentVariable("CV_TEST_OUTPUT_DIR", QStringLiteral(CV_TEST_OUTPUT_DIR));
    QDir().mkpath(folder);
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        TfrmMain form(QDir::tempPath() + QLatin1Char('/'), QStringLiteral("1.0.0.0"));
        QSignalSpy quit(&form, &TfrmMain::Quit);
        form.SetTrayAvailable(tray);
        if (tray)
            form.hide(); // the tray says how it goes
        // Everything about the box is captured inside the poll, because the box is gone once
        // DoUpdateChange returns.
        struct
        {
            bool seen = false;
            QString text;
            QString caption;
            bool ownedByTheWindow = false;
            bool plain = false;
            int quitWhileOpen = -1;
            bool windowShown = false;
        } box;
        // The real box, confirmed by a click on its button once it is on the screen.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A timeout of 0 only checks exposure without waiting, so polling goes on until the
            // box is really on screen.
            if (!open || !QTest::qWaitForWindowExposed(open, 0))
                return;
            poll.stop();
            QTest::qWait(200);
            box.seen = true;
            box.text = open->text();
            box.caption = open->windowTitle();
            box.ownedByTheWindow = open->parentWidget() == &form;
            box.plain = open->icon() == QMessageBox::NoIcon && open->buttons().size() == 1;
            // Quit's count while the box is open must be 0: the updater may not end before the
            // message is confirmed.
            box.quitWhileOpen = quit.count();
            box.windowShown = form.isVisible();
            QImage shot = open->grab().toImage();
            EXPECT_TRUE(shot.save(folder + QStringLiteral("/updater_list_not_xml_%1.png")
                                                   .arg(tray ? QStringLiteral("tray") : QStringLiteral("window"))));
            // value(0) gives null when the box has no buttons, and ASSERT_TRUE then fails inside
            // the lambda instead of clicking nothing.
            QAbstractButton *ok = open->buttons().value(0);
            ASSERT_TRUE(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        poll.start(50);
        QTimer::singleShot(15000, &form, [] {
            if (QWidget *open = QApplication::activeModalWidget())
                open->close();
        });
        // The report returns once the box is confirmed; then the worker ends.
        form.DoUpdateChange(ucListLoaded, QString(), message, QString(), QString(), QString(), 0);
        ASSERT_TRUE(box.seen);
        EXPECT_EQ(box.text, message);
        EXPECT_EQ(box.caption, QStringLiteral("自动更新"));
        EXPECT_TRUE(box.ownedByTheWindow);
        EXPECT_TRUE(box.plain);
        EXPECT_EQ(box.quitWhileOpen, 0);
        EXPECT_EQ(box.windowShown, !tray);
        // After a list that is not XML the window ends by itself, so the worker's Finished quits
        // with its code 1 and hides both the window and the tray icon.
        EXPECT_TRUE(form.EndsByItself());
        emit form.Worker()->Finished(1);
        ASSERT_TRUE(quit.wait(5000));
        EXPECT_EQ(quit.first().first().toInt(), 1);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.tryIcon->isVisible());
    }
}
