#pragma once
// The updater's window: the installed and offered versions, the release
// notes and the download progress, with a tray icon whose balloons say what
// the worker is doing. Without a system tray the window is shown instead.

#include <QElapsedTimer>
#include <QIcon>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QThread;
class QTimer;
class mTd;

class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    TfrmMain(const QString &appDir, const QString &currentVersion, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The worker, to be set up before Start().
    mTd *Worker() const { return m_worker; }
    // Starts the worker on its own thread.
    void Start();

    QLabel *Image1 = nullptr;
    QLabel *lblInfo = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *lblOlder = nullptr; // beside the offer: it is older than the installed version
    QPushButton *Button1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *PBar = nullptr;
    QLabel *Label7 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QSystemTrayIcon *tryIcon = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *W1 = nullptr;
    QAction *C1 = nullptr;
    QTimer *Timer1 = nullptr;

    int DownloadProgress = 0;
    qint64 TotalBytes = 0;
    qint64 DownloadedBytes = 0;
    qint64 LastTick = 0;
    qint64 LastBytes = 0;
    // The millisecond counter the progress tick reads (never 0).
    std::function<qint64()> TickCount;
    // Every balloon text shown, oldest first.
    QStringList Balloons;

    // Whether a notification area shows the tray icon; without one the
    // window is the only place anything can be said, so it stays shown.
    bool TrayAvailable() const { return m_trayAvailable; }
    void SetTrayAvailable(bool available);
    // The worker has ended; an outcome the user must learn of stays until
    // the user closes the window.
    bool IsDone() const { return m_done; }
    // The outcome shown ends the updater once the worker is done (up to
    // date, unreachable, no version, a list that is not XML once its box is
    // confirmed, a new version offered without a package address, installed):
    // nothing is left to close.
    bool EndsByItself() const { return m_endsByItself; }

    void Timer1Timer();
    // A second start of the updater asked this one to show itself.
    void WMUserExists();
    // Cancel: removes what the worker wrote and ends (not once the
    // installation is confirmed).
    void QuitUpdater();
    void ShowBalloon(const QString &text);

public slots:
    void DoUpdateChange(uint m, const QString &str1, const QString &str2, const QString &str3,
                        const QString &str4, const QString &str5, qint64 s);
    void DoWM_DownProgres(qint64 total, qint64 received);

signals:
    // The updater is done; the process ends with exitCode.
    void Quit(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createTray();
    void tryIconDblClick();
    void W1Click();
    void Button1Click();
    void ThreadTerminated(int exitCode);
    void setCancelEnabled(bool enabled);
    void showOutcome(const QString &info, const QString &balloon);
    void showEndingOutcome(const QString &info, const QString &balloon);
    void finish();
    void animateTray();
    void updateDownloadText();

    enum class Stage { Checking, Downloading, Verifying, Unpacking, Installing, Done };
    Stage m_stage = Stage::Checking;
    QString m_packageName;
    qint64 m_speed = -1;
    bool m_trayAvailable = false;
    bool m_done = false;
    bool m_endsByItself = false;
    bool m_finished = false;
    int m_exitCode = 0;
    int m_trayFrame = 0;
    QVector<QIcon> m_trayFrames;

    QString m_currentVersion;
    mTd *m_worker = nullptr;
    QThread *m_thread = nullptr;
    QElapsedTimer m_clock;
    bool m_closing = false;
    bool m_quitting = false;
};
