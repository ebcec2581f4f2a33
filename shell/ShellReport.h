#pragma once
// For the real-window check of the test suite: when the environment variable
// CORVANTA_WINDOW_REPORT names a file, the program writes into it, once the
// main window is on screen, the window's id, caption, state and menus. The
// check then drives that window from outside by its id. For measuring the
// start, the file also tells when the window came on screen (exposed_ms) and,
// rewritten later, when a map's sheet was first painted (sheet_painted_ms),
// both in milliseconds after the process started. For measuring the open and
// import commands, every dialog closed with OK adds its caption and when that
// was (dialog=, dialog_accepted_ms=), and the first paint after it of a sheet
// not painted before (a map just read) adds sheet_after_dialog_ms=; these
// keys repeat, the last one belongs to the last command.

class QMainWindow;
class QString;

namespace ShellReport {
void WriteWhenExposed(QMainWindow *window, const QString &fileName);
} // namespace ShellReport
