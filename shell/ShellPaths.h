#pragma once
// Where the shell finds the files of its installation. Normally the folder of
// the running program (AppPath); tests point it at a temporary copy of an
// installation so that the plug-in list, the settings file and the updater
// can be arranged per test without copying the test program itself.

#include <QString>

namespace ShellPaths {
// The program folder, always ending in "/".
QString ProgramFolder();
// The main program file of that folder ("Corvanta").
QString ProgramFile();
// Replaces the program folder; an empty folder restores the running program's.
void SetProgramFolder(const QString &folder);
} // namespace ShellPaths
