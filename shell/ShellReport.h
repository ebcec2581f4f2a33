#pragma once
// For the real-window check of the test suite: when the environment variable
// CORVANTA_WINDOW_REPORT names a file, the program writes into it, once the
// main window is on screen, the window's id, caption, state and menus. The
// check then drives that window from outside by its id. For measuring the
// start, the file also tells when the window came on screen (exposed_ms) and,
// rewritten later, when a map's sheet was first painted (sheet_painted_ms),
// both in milliseconds after the process started.

class QMainWindow;
class QString;

namespace ShellReport {
void WriteWhenExposed(QMainWindow *window, const QString &fileName);
} // namespace ShellReport
