#include "frmMain.h"

#include "FormatSize.h"
#include "UpdateList.h"
#include "UpdateStatus.h"
#include "UpdateWorker.h"
#include "VersionNumber.h"

#include "CVPrompt.h"
#include "CVSite.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char kCaption[] = "Corvanta 自动更新";
const char kBoxCaption[] = "自动更新";
const char kChecking[] = "正在检查更新，请稍候...";
const int kBalloonMs = 3000;
const char kClose[] = "关闭(&C)";

// Balloons and tool tips break lines with LF alone: the stored LF CR would
// show as a stray blank.
QString screenText(QString text)
{
    return text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
}

// Sizes in the progress line: the unit of small sizes in Chinese.
QString progressSize(qint64 size)
{
    QString text = FormatSize(size);
    if (text.endsWith(QLatin1String(" Bytes")))
        text = text.chopped(6) + QStringLiteral(" 字节");
    return text;
}

// The program icon with a dot circling its corner: the tray shows the
// updater at work.
QVector<QIcon> trayFrames()
{
    const QPixmap base = QPixmap(QStringLiteral(":/corvanta/corvanta-32.png"));
    QVector<QIcon> frames;
    for (int i = 0; i < 8; ++i) {
        QPixmap frame = base.isNull() ? QPixmap(32, 32) : base.scaled(32, 32);
        if (base.isNull())
            frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 120, 215));
        const double angle = i * 3.14159265 / 4;
        const QPointF centre(24 + 6 * std::cos(angle), 24 + 6 * std::sin(angle));
        painter.drawEllipse(centre, 3.5, 3.5);
        painter.end();
        frames << QIcon(frame);
    }
    return frames;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const char *colour = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (colour)
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

} // namespace

TfrmMain::TfrmMain(const QString &appDir, const QString &currentVersion, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_currentVersion(currentVersion)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(QIcon(QStringLiteral(":/corvanta/corvanta-48.png")));
    m_clock.start();
    TickCount = [this] { return m_clock.elapsed() + 1; };
    createControls();
    createTray();

    m_worker = new mTd(appDir, currentVersion);
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("mTd"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &mTd::Execute);
    // Each report is handled here before the worker goes on.
    connect(m_worker, &mTd::UpdateChange, this, &TfrmMain::DoUpdateChange, Qt::BlockingQueuedConnection);
    connect(m_worker, &mTd::DownProgress, this, &TfrmMain::DoWM_DownProgres, Qt::QueuedConnection);
    connect(m_worker, &mTd::Finished, this, &TfrmMain::ThreadTerminated, Qt::QueuedConnection);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

TfrmMain::~TfrmMain()
{
    m_closing = true;
    m_worker->Cancel();
    m_thread->quit();
    // Reports still queued for this window return at once (m_closing).
    while (!m_thread->wait(10))
        QCoreApplication::processEvents();
    delete m_worker;
}

void TfrmMain::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(128, 128);
    Image1->setPixmap(QPixmap(QStringLiteral(":/corvanta/corvanta-256.png"))
                          .scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    lblInfo = makeLabel(this, "lblInfo", QString::fromUtf8(kChecking));
    Label3 = makeLabel(this, "Label3", QStringLiteral("当前版本："), "green");
    Label4 = makeLabel(this, "Label4", m_currentVersion.isEmpty() ? QStringLiteral("未知") : m_currentVersion, "navy");
    Label5 = makeLabel(this, "Label5", QStringLiteral("最新版本："), "green");
    Label6 = makeLabel(this, "Label6", QStringLiteral("检查中..."), "teal");
    Label5->hide();
    Label6->hide();
    lblOlder = makeLabel(this, "lblOlder", QString(), "#b00000");
    lblOlder->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label2 = makeLabel(Panel1, "Label2", QString());
    PBar = new QProgressBar(Panel1);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setRange(0, 100);
    PBar->setValue(0);
    Label7 = makeLabel(Panel1, "Label7", QStringLiteral("更新内容："));
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedHeight(120);
    Label8 = makeLabel(Panel1, "Label8", QStringLiteral("更新时间："));
    Label9 = makeLabel(Panel1, "Label9", QString());
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Label2);
    panelLayout->addWidget(PBar);
    panelLayout->addWidget(Label7);
    panelLayout->addWidget(ListBox1);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(Label8);
    dateRow->addWidget(Label9, 1);
    panelLayout->addLayout(dateRow);
    Panel1->hide();

    Button1 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);

    auto *versions = new QGridLayout;
    versions->addWidget(Label3, 0, 0);
    versions->addWidget(Label4, 0, 1);
    versions->addWidget(Label5, 1, 0);
    versions->addWidget(Label6, 1, 1);
    versions->addWidget(lblOlder, 1, 2);
    versions->setColumnStretch(2, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(lblInfo);
    right->addLayout(versions);
    right->addWidget(Panel1);
    right->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(buttons);
    // The window keeps the size its contents need (a fixed single border).
    outer->setSizeConstraint(QLayout::SetFixedSize);
    lblInfo->setWordWrap(true);
    lblInfo->setFixedWidth(380);
}

void TfrmMain::createTray()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    W1 = PopupMenu1->addAction(QStringLiteral("访问Corvanta官方网站(&W)"));
    W1->setObjectName(QStringLiteral("W1"));
    C1 = PopupMenu1->addAction(QStringLiteral("取消更新(&C)"));
    C1->setObjectName(QStringLiteral("C1"));
    connect(W1, &QAction::triggered, this, &TfrmMain::W1Click);
    connect(C1, &QAction::triggered, this, &TfrmMain::Button1Click);

    m_trayFrames = trayFrames();
    tryIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/corvanta/corvanta-32.png")), this);
    tryIcon->setObjectName(QStringLiteral("tryIcon"));
    tryIcon->setToolTip(QString::fromUtf8(kCaption));
    tryIcon->setContextMenu(PopupMenu1);
    connect(tryIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            tryIconDblClick();
    });
    SetTrayAvailable(QSystemTrayIcon::isSystemTrayAvailable());
}

void TfrmMain::SetTrayAvailable(bool available)
{
    m_trayAvailable = available;
    if (available)
        tryIcon->show();
    else
        show(); // nowhere else to say what is happening
}

void TfrmMain::animateTray()
{
    if (m_done || m_trayFrames.isEmpty() || !tryIcon->isVisible())
        return;
    m_trayFrame = (m_trayFrame + 1) % m_trayFrames.size();
    tryIcon->setIcon(m_trayFrames.at(m_trayFrame));
}

void TfrmMain::Start()
{
    m_thread->start();
}

void TfrmMain::ShowBalloon(const QString &text)
{
    Balloons << screenText(text);
    if (m_trayAvailable && tryIcon->isVisible())
        tryIcon->showMessage(QString::fromUtf8(kCaption), Balloons.last(), QSystemTrayIcon::Information, kBalloonMs);
}

void TfrmMain::setCancelEnabled(bool enabled)
{
    Button1->setEnabled(enabled);
    C1->setEnabled(enabled);
}

void TfrmMain::DoUpdateChange(uint m, const QString &str1, const QString &str2, const QString &str3,
                              const QString &str4, const QString &str5, qint64 s)
{
    Q_UNUSED(str5)
    Q_UNUSED(s)
    if (m_closing)
        return;
    switch (m) {
    case ucChecking:
        lblInfo->setText(QString::fromUtf8(kChecking));
        ShowBalloon(QStringLiteral("正在检测更新..."));
        break;
    case ucNetError:
        if (str1.isEmpty())
            showEndingOutcome(QStringLiteral("访问网络出错."), QStringLiteral("访问网络出错."));
        else
            showEndingOutcome(QStringLiteral("访问网络出错：") + str1, QStringLiteral("访问网络出错.\n") + str1);
        break;
    case ucNoVersionInfo:
        showEndingOutcome(QStringLiteral("无法获取最新版本信息."), QStringLiteral("更新失败！\n\r无法获取最新版本信息."));
        break;
    case ucNewVersion:
        m_stage = Stage::Downloading;
        // Without a package address the offer is all there is.
        m_endsByItself = str4.isEmpty();
        Label6->setText(str1);
        Label6->show();
        Label5->show();
        Label9->setText(str2);
        ListBox1->addItems(CVUpdateList::NoteLines(str3));
        Panel1->show();
        break;
    case ucFinished:
        m_stage = Stage::Done;
        setCancelEnabled(false);
        PBar->setValue(100);
        // The installed version is now the new one.
        if (!str1.isEmpty()) {
            m_currentVersion = str1;
            Label4->setText(str1);
            lblOlder->hide();
        }
        // The restarted Corvanta says the rest.
        showEndingOutcome(QStringLiteral("恭喜，您已经成功完成更新."), QStringLiteral("更新完成."));
        break;
    case ucListLoaded:
        Label4->setText(m_currentVersion.isEmpty() ? QStringLiteral("未知") : m_currentVersion);
        if (!str2.isEmpty()) {
            // The list is not XML: what the reader found, in a plain box; the
            // worker waits for it, and the updater ends once it is confirmed.
            showEndingOutcome(QStringLiteral("无法获取最新版本信息：更新列表不是有效的 XML."), QString());
            lblInfo->repaint();
            CVPrompt::MessageBox(this, str2, QString::fromUtf8(kBoxCaption));
            break;
        }
        if (!str1.isEmpty() && CompareOfferedVersion(str1, m_currentVersion) == CVOfferedVersion::Same)
            showEndingOutcome(QStringLiteral("您的版本已经最新."), QStringLiteral("您的版本已经最新."));
        break;
    case ucOlderOffered:
        // Offered like any other version; the user is told it is older and
        // decides before anything is downloaded.
        m_stage = Stage::Checking;
        lblOlder->setText(QStringLiteral("网站提供的版本 %1 比当前版本旧").arg(str1));
        lblOlder->show();
        ShowBalloon(lblOlder->text());
        break;
    case ucConfirmOlder: {
        // The user decides, so the window comes up even where a tray is.
        // Enter (held, or meant for another window) keeps the installed version.
        tryIconDblClick();
        const int answer = CVPrompt::MessageBox(
            this, QStringLiteral("网站提供的版本 %1 比当前版本 %2 旧。\n确定要安装这个旧版本吗？").arg(str1, m_currentVersion),
            QString::fromUtf8(kBoxCaption), CVPrompt::MB_YESNO, CVPrompt::MB_ICONQUESTION, CVPrompt::MB_DEFBUTTON2);
        m_worker->SetAnswer(answer == CVPrompt::IDYES);
        break;
    }
    case ucMustClose: {
        tryIconDblClick();
        lblInfo->setText(QStringLiteral("Corvanta 正在运行，请先关闭 Corvanta."));
        const int answer = CVPrompt::MessageBox(
            this,
            QStringLiteral("Corvanta 正在运行，但无法请求它关闭。\n"
                           "请保存文档并关闭 Corvanta，然后点击“确定”继续更新；点击“取消”放弃本次更新。"),
            QString::fromUtf8(kBoxCaption), CVPrompt::MB_OKCANCEL, CVPrompt::MB_ICONWARNING);
        m_worker->SetAnswer(answer == CVPrompt::IDOK);
        if (answer == CVPrompt::IDOK)
            lblInfo->setText(QStringLiteral("正在等待 Corvanta 关闭..."));
        break;
    }
    case ucDownloadStart:
        m_stage = Stage::Downloading;
        m_endsByItself = false;
        m_packageName = str1;
        PBar->setValue(0);
        lblInfo->setText(QStringLiteral("正在开始下载文件 ") + str1 + QStringLiteral(" ..."));
        break;
    case ucVerifying:
        m_stage = Stage::Verifying;
        PBar->setValue(100);
        lblInfo->setText(QStringLiteral("正在校验安装包 ") + m_packageName + QStringLiteral(" ..."));
        Label2->setText(QStringLiteral("已下载 %1").arg(progressSize(DownloadedBytes)));
        break;
    case ucUnpacking:
        m_stage = Stage::Unpacking;
        lblInfo->setText(QStringLiteral("正在解压安装包..."));
        PBar->setValue(str3.toInt());
        Label2->setText(QStringLiteral("已解压 %1 / %2 个文件, 完成 %3%").arg(str1, str2, str3));
        Label2->repaint();
        tryIcon->setToolTip(QStringLiteral("Corvanta 正在解压更新\n") + Label2->text());
        break;
    case ucInstalling:
        // From here until the files are swapped (or put back) nothing may stop it.
        m_stage = Stage::Installing;
        setCancelEnabled(false);
        PBar->hide();
        Button1->hide();
        Label2->clear();
        lblInfo->setText(QStringLiteral("正在更新文件..."));
        // Hidden only where the tray can still say how it ends.
        if (m_trayAvailable)
            hide();
        CVPrompt::MessageBox(this,
                             QStringLiteral("更新包已经下载完成。\n\r请关闭任何已经打开的Corvanta文档后，再点击确定完成更新！"),
                             QString::fromUtf8(kBoxCaption), CVPrompt::MB_OK, CVPrompt::MB_ICONINFORMATION);
        lblInfo->setText(QStringLiteral("正在等待 Corvanta 关闭..."));
        break;
    case ucSwapping:
        lblInfo->setText(QStringLiteral("正在更新文件..."));
        tryIcon->setToolTip(QStringLiteral("Corvanta 正在更新文件"));
        break;
    case ucNotInstalled:
        m_stage = Stage::Done;
        m_endsByItself = false;
        setCancelEnabled(false);
        PBar->hide(); // nothing is being installed
        showOutcome(QStringLiteral("更新没有安装：%1，程序文件没有任何改动。").arg(str1),
                    QStringLiteral("更新没有安装：%1.").arg(str1));
        break;
    case ucFailed:
        m_stage = Stage::Done;
        m_endsByItself = false;
        setCancelEnabled(false); // nothing left to cancel: the updater ends with the failure
        showOutcome(QStringLiteral("更新失败：") + str1, QStringLiteral("更新失败！\n\r") + str1);
        break;
    default:
        break;
    }
    lblInfo->repaint();
}

void TfrmMain::DoWM_DownProgres(qint64 total, qint64 received)
{
    TotalBytes = total;
    DownloadedBytes = received;
}

void TfrmMain::Timer1Timer()
{
    animateTray();
    if (Panel1->isHidden() || m_stage != Stage::Downloading)
        return;
    if (TotalBytes > 0) {
        DownloadProgress = int(PercentOf(DownloadedBytes, TotalBytes));
        PBar->setValue(DownloadProgress);
    }
    const qint64 now = TickCount();
    if (LastTick == 0) {
        LastTick = now;
        LastBytes = 0;
        ShowBalloon(QStringLiteral("正在下载更新文件包..."));
    } else if (now - LastTick >= 1000) {
        const qint64 elapsed = now - LastTick;
        LastTick = now;
        const qint64 delta = DownloadedBytes - LastBytes;
        LastBytes = DownloadedBytes;
        m_speed = delta * 1000 / elapsed;
    }
    // Every tick, so that the text and the bar show the same numbers.
    if (DownloadedBytes > 0)
        updateDownloadText();
    PBar->repaint();
}

void TfrmMain::updateDownloadText()
{
    if (!m_packageName.isEmpty())
        lblInfo->setText(QStringLiteral("正在下载文件 ") + m_packageName + QStringLiteral(" ..."));
    const QString done = progressSize(DownloadedBytes);
    const QString percent = QString::number(PBar->value());
    const QString speed = m_speed >= 0 ? progressSize(m_speed) + QStringLiteral("/s") : QString();
    Label2->setText((speed.isEmpty() ? QString() : speed + QStringLiteral(", ")) + QStringLiteral("已下载 ") + done
                    + QStringLiteral(", 完成 ") + percent + QStringLiteral("%"));
    Label2->repaint();
    tryIcon->setToolTip(QStringLiteral("Corvanta 正在下载更新\n") + (speed.isEmpty() ? QString() : speed + QStringLiteral(", "))
                        + QStringLiteral("已下载 ") + done + QStringLiteral("\n完成 ") + percent + QStringLiteral("%"));
}

void TfrmMain::showOutcome(const QString &info, const QString &balloon)
{
    // Without a balloon (a box says the rest) the tool tip takes the status line.
    lblInfo->setText(info);
    tryIcon->setToolTip(QString::fromUtf8(kCaption) + QLatin1Char('\n') + screenText(balloon.isEmpty() ? info : balloon));
    if (!balloon.isEmpty())
        ShowBalloon(balloon);
}

void TfrmMain::showEndingOutcome(const QString &info, const QString &balloon)
{
    // Shown until the worker ends: after the outcome's moment (a balloon's
    // time at most), or once the box that says the rest is confirmed (a list
    // that is not XML). Then the updater ends: a check at every start of
    // Corvanta leaves no window behind. Closing it sooner only hides it.
    m_endsByItself = true;
    setCancelEnabled(false);
    Button1->setText(QString::fromUtf8(kClose));
    Button1->setEnabled(true);
    Button1->show();
    showOutcome(info, balloon);
}

void TfrmMain::WMUserExists()
{
    qInfo("CVUpdate: a second start asked this updater to show itself");
    ShowBalloon(QStringLiteral("Corvanta 自动更新 已运行！"));
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_done) {
        finish();
        return;
    }
    if (m_endsByItself) {
        hide();
        return;
    }
    // The close box only hides while the tray can still show how it goes;
    // without one the update must not go on unseen: it asks to cancel.
    if (m_trayAvailable)
        hide();
    else
        Button1Click();
}

void TfrmMain::tryIconDblClick()
{
    show();
    raise();
    activateWindow();
}

void TfrmMain::W1Click()
{
    const QUrl home(CVSite::Url(CVSite::HomePath));
    const QString scheme = home.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(home);
}

void TfrmMain::Button1Click()
{
    if (m_done) {
        finish();
        return;
    }
    if (m_endsByItself) {
        hide();
        return;
    }
    // Holds the installation back until the question is answered.
    if (!m_worker->BeginQuestion())
        return;
    const int answer = CVPrompt::MessageBox(this, QStringLiteral("正在更新程序，您是要中止更新吗？"),
                                            QString::fromUtf8(kBoxCaption), CVPrompt::MB_YESNO,
                                            CVPrompt::MB_ICONQUESTION);
    if (answer == CVPrompt::IDYES)
        QuitUpdater();
    m_worker->EndQuestion();
}

void TfrmMain::QuitUpdater()
{
    if (m_quitting)
        return;
    // Refused once the installation is confirmed: the swap (or its rollback) finishes first.
    if (!m_worker->Cancel())
        return;
    m_quitting = true;
    hide();
    // The worker removes what it wrote, then reports Finished.
    if (!m_thread->isRunning())
        ThreadTerminated(0);
}

void TfrmMain::ThreadTerminated(int exitCode)
{
    m_exitCode = m_quitting ? 0 : exitCode;
    m_done = true;
    tryIcon->setIcon(QIcon(QStringLiteral(":/corvanta/corvanta-32.png")));
    // Nothing to read after a cancel, nor after an outcome that was given its
    // moment already (a check at each start must not leave a window behind).
    if (m_quitting || m_endsByItself) {
        finish();
        return;
    }
    // Something the user went on with did not happen: the outcome stays in
    // the window, and the tray icon with it, until the user has read it and
    // closes it.
    show();
    setCancelEnabled(false);
    Button1->setText(QString::fromUtf8(kClose));
    Button1->setEnabled(true);
    Button1->show();
    raise();
}

void TfrmMain::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    tryIcon->hide();
    hide();
    emit Quit(m_exitCode);
}
