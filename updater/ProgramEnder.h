#pragma once
// Ending the running main program before its files are replaced.

#include <QList>
#include <QString>

// Processes (other than this one) whose program file is exactly program,
// compared with the link /proc/<pid>/exe; a link ending in " (deleted)" (a
// running program whose file was replaced) counts as its path.
QList<qint64> ProcessesRunning(const QString &program);

// Sends SIGTERM to every such process, waits up to waitMs for them to end
// and sends SIGKILL to those left. No privilege is asked for: only what the
// user may end is ended. true when at least one process was ended.
bool EndProcessesOf(const QString &program, int waitMs = 5000);

enum class CVCloseAnswer { Closing, Refused, NoAnswer };
// Asks the Corvanta listening at serverName to close its main window as a
// user would. Waits for as long as the user takes with its questions; an
// answer is Closing or Refused, a server that cannot be reached (or hangs up
// without a word) NoAnswer.
CVCloseAnswer AskToClose(const QString &serverName, int connectTimeoutMs = 2000);

enum class CVEndResult { NotRunning, Ended, Refused };
// Asks every running process of program to close (see CVCloseRequest) and
// waits up to waitMs for each one that agreed to end. Only a process that
// does not answer at all (an older version, or hung) is ended as
// EndProcessesOf does. Refused as soon as one is kept open by its user;
// nothing is ended after that.
CVEndResult CloseProcessesOf(const QString &program, int waitMs = 5000);
