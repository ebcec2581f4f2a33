#pragma once
// Qt's file dialogs as the program shows them: the size and date columns in
// Chinese (Qt formats them in the system's locale, whatever the default
// locale says), and the size, type and date columns wide enough for what
// they hold. Applied to every file dialog when it is first shown, also to
// those of Qt's static functions.

class QCoreApplication;
class QFileDialog;

namespace CVFileDialogLook {
// Watches the application for file dialogs being shown.
void Install(QCoreApplication *app);
// Gives one dialog the look (once; later calls do nothing).
void Apply(QFileDialog *dialog);
} // namespace CVFileDialogLook
