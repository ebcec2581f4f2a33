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
