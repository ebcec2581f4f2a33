#pragma once
// Asking the running main program to close before its files are replaced.
// A program is ended only after it agreed (its user answered its questions);
// one that cannot be asked is left alone.

#include <QList>
#include <QString>

// Processes (other than this one) whose program file is exactly program,
// compared with the link /proc/<pid>/exe; a link ending in " (deleted)" (a
// running program whose file was replaced) counts as its path.
QList<qint64> ProcessesRunning(const QString &program);

// Where the Corvanta process pid listens for the close request: its name
// under this process's runtime folder when that socket is the one pid holds,
// otherwise whatever path pid bound it to (another XDG_RUNTIME_DIR, or the
// temporary folder), found through /proc. "" when pid holds no such socket.
QString FindCloseServer(qint64 pid);

enum class CVCloseAnswer { Closing, Refused, NoAnswer };
// Asks the Corvanta process pid, listening at serverName, to close its main
// window as a user would. Waits for as long as the user takes with its
// questions; an answer is Closing or Refused, a server that cannot be
// reached (or hangs up without a word) NoAnswer. So is a listener that is not
// process pid (by the socket's peer credentials): it is not asked at all. A
// connection that is dropped before the request was taken (a busy listener)
// is tried again until connectTimeoutMs passed.
CVCloseAnswer AskToClose(const QString &serverName, qint64 pid, int connectTimeoutMs = 5000);

enum class CVEndResult {
    NotRunning,  // no process of the program runs
    Ended,       // every one agreed to close and has ended
    Refused,     // one was kept open by its user
    Unreachable, // one runs but could not be asked; nothing was ended
};
// Asks every running process of program to close (see CVCloseRequest) and
// waits up to waitMs for each one that agreed to end, ending it only if it
// lingers after agreeing. Stops at the first that refuses or cannot be asked.
// *closed (when given) counts the processes that agreed and have ended, also
// when a later one stops it.
CVEndResult CloseProcessesOf(const QString &program, int waitMs = 5000, int *closed = nullptr);
