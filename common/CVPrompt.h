#pragma once
// Every message box and file, folder, colour and font dialog of the system
// goes through here, so that tests can install a handler that answers them
// offscreen (see CVScriptedPrompt). Without a handler the real dialogs run.

#include "CVColor.h"

#include <QString>

class QDialog;
class QFont;
class QWidget;
class ICVPromptHandler;

namespace CVPrompt {

enum Buttons { MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL };
enum Icon { MB_ICONNONE, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR, MB_ICONQUESTION };
enum Result { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The button Enter presses: the first one unless said. A question whose
// Yes cannot be taken back puts it on No (MB_DEFBUTTON2).
enum DefaultButton { MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3 };

// Answers the Result of the button chosen; closing the box answers IDCANCEL
// (IDNO for a yes/no box, IDOK for a box with OK only). Line breaks may be
// "\n", "\r\n" or the stored "\n\r".
int MessageBox(QWidget *parent, const QString &text, const QString &caption,
               Buttons buttons = MB_OK, Icon icon = MB_ICONNONE,
               DefaultButton defaultButton = MB_DEFBUTTON1);
// The default exception handler's error box.
void ShowException(const QString &message);
// Filters in Qt's form ("Corvanta文件 (*.cv);;所有文件 (*)"); the class
// library's form ("Corvanta文件|*.cv|所有文件|*.*") is accepted too.
// Empty when cancelled.
QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter);
// dir may end in a proposed file name. A name typed without a suffix gets
// defaultSuffix ("cv", no dot), or the suffix of the chosen filter entry when
// that entry names exactly one ("Png文件|*.png"). filterIndex, when given,
// holds the entry to select first and receives the one chosen (from 0).
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter, const QString &defaultSuffix = QString(),
                        int *filterIndex = nullptr);
QString GetExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);
// A folder dialog that lists files too and takes a file or a folder; the
// chosen path, empty when cancelled.
QString GetFileOrDirectory(QWidget *parent, const QString &caption, const QString &dir);
// true and the chosen value when confirmed; the argument is the start value.
bool GetColor(QWidget *parent, TColor &color);
bool GetFont(QWidget *parent, QFont &font);
// The font dialog with a colour choice: the font and its colour, both
// start values and, when confirmed, both answers.
bool GetFont(QWidget *parent, QFont &font, TColor &color);
// A one-line text box: true and the typed text when confirmed; false and
// text unchanged when cancelled. text is also the box's start value.
bool GetText(QWidget *parent, const QString &caption, const QString &prompt, QString &text);
// Modal run of one of our own dialogs; answers QDialog::Accepted/Rejected.
int Exec(QDialog *dialog);

// Installs a handler (not owned); nullptr restores the real dialogs.
void SetHandler(ICVPromptHandler *handler);
ICVPromptHandler *Handler();

// "Caption|*.ext|Caption|*.ext" filters, as the callers write them, turned
// into Qt's ";;"-separated form; a filter already in Qt's form is kept.
QString ToQtFilter(const QString &filter);
// The suffix a save dialog adds to a name typed without one: that of the
// filter's entry `index` when it names exactly one ("*.png"), otherwise
// defaultSuffix; empty when defaultSuffix is empty.
QString SaveSuffixOf(const QString &filter, int index, const QString &defaultSuffix);
// name with "." and suffix added when its file-name part has no "."
// (as the save dialog completes a typed name).
QString WithDefaultSuffix(const QString &name, const QString &suffix);

} // namespace CVPrompt

// Answers the prompts instead of the real dialogs. Each operation defaults
// to the cancelled answer.
class ICVPromptHandler
{
public:
    virtual ~ICVPromptHandler() = default;
    virtual int MessageBox(QWidget *parent, const QString &text, const QString &caption,
                           CVPrompt::Buttons buttons, CVPrompt::Icon icon);
    // A box whose Enter presses another button than the first; answered as
    // MessageBox unless overridden.
    virtual int MessageBoxWithDefault(QWidget *parent, const QString &text, const QString &caption,
                                      CVPrompt::Buttons buttons, CVPrompt::Icon icon,
                                      CVPrompt::DefaultButton defaultButton);
    virtual void ShowException(const QString &message);
    virtual QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter);
    virtual QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, const QString &defaultSuffix,
                                    int *filterIndex);
    virtual QString GetExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);
    virtual QString GetFileOrDirectory(QWidget *parent, const QString &caption, const QString &dir);
    virtual bool GetColor(QWidget *parent, TColor &color);
    virtual bool GetFont(QWidget *parent, QFont &font);
    // Without an override the colour stays as given.
    virtual bool GetFontWithColor(QWidget *parent, QFont &font, TColor &color);
    virtual bool GetText(QWidget *parent, const QString &caption, const QString &prompt,
                         QString &text);
    virtual int Exec(QDialog *dialog);
};
