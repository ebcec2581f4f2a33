// The request to close, both sides: Corvanta's listener (ShellCloseRequests)
// with a question already open, under a flood of local connections, and
// found by the updater from another runtime folder.

#include "../../shell/ShellCloseRequests.h"
#include "CloseRequest.h"
#include "ProgramEnder.h"

#include "CVScriptedPrompt.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kSaveQuestion[] = "[ 新文档1 ] 已被修改过，是否要保存？";

// Corvanta's main window with one changed map: closing asks whether to save it.
class WindowWithChangedMap : public QWidget
{
public:
    void closeEvent(QCloseEvent *event) override
    {
        const int answer = CVPrompt::MessageBox(this, QString::fromUtf8(kSaveQuestion), QStringLiteral("Corvanta"),
                                                CVPrompt::MB_YESNOCANCEL, CVPrompt::MB_ICONQUESTION);
        if (answer == CVPrompt::IDCANCEL)
            event->ignore();
        else
            event->accept();
    }
};

// The updater's side, on a thread of its own while this one runs Corvanta's events.
class Asker
{
public:
    explicit Asker(const QString &server)
        : m_thread([this, server] { m_answer = AskToClose(server, getpid(), 3000); m_done = true; }) {}
    ~Asker() { m_thread.join(); }
    bool Done() const { return m_done; }
    CVCloseAnswer Wait()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_done.load(); }, 15000));
        return m_answer;
    }

private:
    std::atomic<CVCloseAnswer> m_answer{CVCloseAnswer::NoAnswer};
    std::atomic_bool m_done{false};
    std::thread m_thread;
};

// The save question stays open (the user reading it) while the updater's
// request comes in; the user answers after a while.
class SlowSaveAnswer : public CVScriptedPrompt
{
public:
    int saveAnswer = CVPrompt::IDCANCEL;
    std::function<void()> whileOpen;
    bool answeredBeforeTheQuestion = false;
    int MessageBox(QWidget *parent, const QString &text, const QString &caption, CVPrompt::Buttons buttons,
                   CVPrompt::Icon icon) override
    {
        CVScriptedPrompt::MessageBox(parent, text, caption, buttons, icon);
        if (whileOpen) {
            auto run = std::move(whileOpen);
            run();
        }
        return saveAnswer;
    }
};

// A raw, non-blocking connection to a local socket; -1 when refused.
int RawConnect(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the peer closed fd (reads end of file or a reset).
bool ClosedByPeer(int fd)
{
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

} // namespace

TEST(CloseRequest, WaitsForTheSaveQuestionAlreadyOpenAndTakesItsAnswer)
{
    const struct
    {
        const char *name;
        int saveAnswer;
        CVCloseAnswer answer;
    } cases[] = {
        {"the user keeps the map", CVPrompt::IDCANCEL, CVCloseAnswer::Refused},
        {"the user gives the map up", CVPrompt::IDNO, CVCloseAnswer::Closing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowWithChangedMap corvanta;
        corvanta.show();
        ShellCloseRequests requests(&corvanta);
        SlowSaveAnswer prompt;
        prompt.saveAnswer = c.saveAnswer;
        std::optional<Asker> updater;
        bool answeredWhileOpen = true;
        prompt.whileOpen = [&] {
            // The user confirmed the updater's box with the question still open.
            updater.emplace(requests.ServerName());
            QTest::qWait(1200);
            answeredWhileOpen = updater->Done();
        };
        corvanta.close(); // the user's own close: the question opens
        ASSERT_TRUE(updater.has_value());
        EXPECT_FALSE(answeredWhileOpen); // nothing is decided over an open question
        EXPECT_EQ(updater->Wait(), c.answer);
        // Asked once: the user's answer stands, no second question.
        EXPECT_EQ(prompt.messages(), QStringList({QString::fromUtf8(kSaveQuestion)}));
        EXPECT_EQ(corvanta.isVisible(), c.answer == CVCloseAnswer::Refused);
    }
}

TEST(CloseRequest, AnyOtherOpenBoxIsWaitedForThenTheWindowIsClosedAsAUserWould)
{
    WindowWithChangedMap corvanta;
    corvanta.show();
    ShellCloseRequests requests(&corvanta);
    CVScriptedPrompt prompt;
    prompt.messageAnswers << CVPrompt::IDNO;
    QWidget settings; // a dialog of Corvanta's, open while the request comes
    settings.setWindowModality(Qt::ApplicationModal);
    settings.show();
    Asker updater(requests.ServerName());
    QTest::qWait(800);
    EXPECT_FALSE(updater.Done());
    EXPECT_TRUE(prompt.messages().isEmpty());
    settings.close();
    EXPECT_EQ(updater.Wait(), CVCloseAnswer::Closing);
    EXPECT_EQ(prompt.messages(), QStringList({QString::fromUtf8(kSaveQuestion)}));
    EXPECT_FALSE(corvanta.isVisible());
}

TEST(CloseRequest, ListenerOutlivesAFloodAndTakesOnlyTheExactRequest)
{
    WindowWithChangedMap corvanta;
    corvanta.show();
    ShellCloseRequests requests(&corvanta);
    CVScriptedPrompt prompt;
    const QString path = requests.ServerName();

    // Few descriptors: a listener that kept every connection would run out,
    // and the system closes a listener whose accept fails.
    rlimit old{};
    ::getrlimit(RLIMIT_NOFILE, &old);
    rlimit low = old;
    low.rlim_cur = 400;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    QList<int> flood;
    for (int i = 0; i < 300; ++i) {
        const int fd = RawConnect(path);
        if (fd >= 0)
            flood << fd;
        if (i % 10 == 0)
            QTest::qWait(5);
    }
    QTest::qWait(300);
    EXPECT_EQ(flood.size(), 300);
    EXPECT_LE(requests.ConnectionCount(), ShellCloseRequests::MaxConnections);
    EXPECT_TRUE(requests.IsListening());

    // Descriptors used up all the same (by the rest of the process), with a
    // connection waiting: the accept fails, and the listener comes back.
    flood << RawConnect(path);
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
        flood << fd;
    QTest::qWait(300);
    for (int fd : std::as_const(flood))
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.IsListening(); }, 3000));

    // Messages that merely contain the word, or say more, close nothing.
    for (const char *message : {"closed\n", "please close\n", "close\nclose\n", "CLOSE\n", "close"}) {
        SCOPED_TRACE(message);
        const int fd = RawConnect(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, message, std::strlen(message), MSG_NOSIGNAL), ssize_t(std::strlen(message)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ClosedByPeer(fd); }, ShellCloseRequests::RequestTimeoutMs + 2000));
        ::close(fd);
    }
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_TRUE(corvanta.isVisible());

    // Idle connections hold no room: the updater's request still gets through.
    QList<int> idle;
    for (int i = 0; i < ShellCloseRequests::MaxConnections * 2; ++i)
        idle << RawConnect(path);
    QTest::qWait(100);
    prompt.messageAnswers << CVPrompt::IDCANCEL;
    Asker updater(path);
    EXPECT_EQ(updater.Wait(), CVCloseAnswer::Refused);
    EXPECT_EQ(prompt.messages(), QStringList({QString::fromUtf8(kSaveQuestion)}));
    for (int fd : std::as_const(idle))
        if (fd >= 0)
            ::close(fd);
}

TEST(CloseRequest, ListenerOfAnotherRuntimeFolderIsFoundOnlyWhenThatProcessHoldsIt)
{
    QTemporaryDir corvantaRuntime;
    QTemporaryDir updaterRuntime;
    for (QTemporaryDir *dir : {&corvantaRuntime, &updaterRuntime})
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(corvantaRuntime.path()));
    WindowWithChangedMap corvanta;
    corvanta.show();
    auto requests = std::make_unique<ShellCloseRequests>(&corvanta);
    const QString listening = requests->ServerName();
    ASSERT_TRUE(listening.startsWith(corvantaRuntime.path()));

    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(updaterRuntime.path()));
    EXPECT_TRUE(CVCloseRequest::ServerName(getpid()).startsWith(updaterRuntime.path()));
    EXPECT_EQ(FindCloseServer(getpid()), listening);
    CVScriptedPrompt prompt;
    prompt.messageAnswers << CVPrompt::IDCANCEL;
    Asker updater(FindCloseServer(getpid()));
    EXPECT_EQ(updater.Wait(), CVCloseAnswer::Refused);

    // A socket named for another process does not answer for it unless
    // that process holds it.
    QLocalServer forged;
    const QString forgedName = corvantaRuntime.filePath(QFileInfo(CVCloseRequest::ServerName(getppid())).fileName());
    ASSERT_TRUE(forged.listen(forgedName));
    EXPECT_EQ(FindCloseServer(getppid()), QString());
    requests.reset();
    EXPECT_EQ(FindCloseServer(getpid()), QString());
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(CloseRequest, AnswerCountsOnlyFromTheCorvantaProcessItself)
{
    WindowWithChangedMap corvanta;
    corvanta.show();
    ShellCloseRequests requests(&corvanta);
    CVScriptedPrompt prompt;
    const QString path = requests.ServerName();
    ASSERT_EQ(FindCloseServer(getpid()), path);

    // Corvanta's socket file is deleted and another process of the same user
    // listens under its name, answering "closing" to whatever comes.
    ASSERT_TRUE(QFile::remove(path));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    const pid_t other = ::fork();
    if (other == 0) {
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0)
            ::_exit(1);
        ::alarm(30);
        for (;;) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            char request[64];
            ssize_t n = ::read(connection, request, sizeof request);
            if (n > 0)
                n = ::write(connection, CVCloseRequest::Closing, std::strlen(CVCloseRequest::Closing));
            ::close(connection);
        }
    }
    ::close(listener);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 5000));
    // Reached under Corvanta's own name, yet not Corvanta: it cannot be asked.
    EXPECT_EQ(AskToClose(path, getpid(), 1000), CVCloseAnswer::NoAnswer);
    EXPECT_TRUE(corvanta.isVisible());
    EXPECT_TRUE(prompt.messages().isEmpty());
    // The same listener does answer for itself.
    EXPECT_EQ(AskToClose(path, other, 1000), CVCloseAnswer::Closing);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}
