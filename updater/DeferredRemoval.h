#pragma once
// Removing thousands of left-over files takes seconds on a busy disk. A start
// must not wait for that: what is no longer needed is moved out of the way
// with one rename, under a name of its own in the program folder, and removed
// on a thread the program does not wait for. What a process leaves unfinished
// when it ends is taken up by the next start.

#include <QString>

#include <functional>

namespace CVDeferredRemoval {

// Renames folder (anything in the program folder appDir, which ends in "/";
// a file or a link goes into a new trash folder) to a new trash name in one
// step; RemoveLeftTrash removes it later, never what a link points to. False
// when it could not be moved: it is then left as it was.
bool MoveAside(const QString &appDir, const QString &folder);

// Starts removing the trash folders in appDir (moved aside by this process or
// left by an earlier one). Returns whether there were any.
bool RemoveLeftTrash(const QString &appDir);

// Runs work on a thread of its own that the program does not wait for,
// counted by WaitForAll. False when no thread could be started: work has
// not run.
bool Start(std::function<void()> work);

// Waits until every removal (and every Start) this process started has ended (tests and
// benchmarks look at the folder afterwards).
void WaitForAll();

} // namespace CVDeferredRemoval
