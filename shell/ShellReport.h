#pragma once
// For the real-window check of the test suite: when the environment variable
// CORVANTA_WINDOW_REPORT names a file, the program writes into it, once the
// main window is on screen, the window's id, caption, state and menus. The
// check then drives that window from outside by its id.

class QMainWindow;
class QString;

namespace ShellReport {
void WriteWhenExposed(QMainWindow *window, const QString &fileName);
} // namespace ShellReport
