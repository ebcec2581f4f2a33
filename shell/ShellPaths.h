#pragma once
// Where the shell finds the files of its installation: the program folder of
// the common library (AppPath), which tests point at a temporary copy of an
// installation so that the plug-in list, the settings files and the updater
// can be arranged per test without copying the test program itself. The
// plug-ins read the same folder, so their settings files follow it.

#include <QString>

namespace ShellPaths {
// The program folder, always ending in "/" (AppPath()).
QString ProgramFolder();
// The main program file of that folder ("Corvanta").
QString ProgramFile();
// Moves the program folder for the shell and the plug-ins alike (SetAppPath);
// an empty folder restores the running program's.
void SetProgramFolder(const QString &folder);
} // namespace ShellPaths
