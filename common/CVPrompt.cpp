/*
 * Sends every prompt the program shows through one handler: the one SetHandler installed or, while
 * there is none, a QtPromptHandler that opens the real Qt dialogs. ICVPromptHandler's own methods
 * answer as a cancelled dialog would, so a handler that overrides only some of them never opens a
 * window. GetFileOrDirectory alone skips activeHandler and uses FileOrFolderDialog when no handler
 * is set. ToQtFilter, SaveSuffixOf and WithDefaultSuffix turn "description|patterns" filters into
 * Qt's ";;" form and pick the suffix a save dialog adds.
 */
#include "CVPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Stored only; this file never deletes it. Null means the real dialogs.
ICVPromptHandler *promptHandler = nullptr;

// What closing the box without a choice answers.
int dismissedAnswer(CVPrompt::Buttons buttons)
{
    // A lone OK box can only answer OK, and a yes/no box has no Cancel, so closing it means No;
    // the rest answer Cancel.
    switch (buttons) {
    case CVPrompt::MB_OK: return CVPrompt::IDOK;
    case CVPrompt::MB_YESNO: return CVPrompt::IDNO;
    default: return CVPrompt::IDCANCEL;
    }
}

// Stored texts break their lines with LF CR; a label wants plain LF.
QString displayText(QString text)
{
    // Pairs first, lone CR last: "a\n\rb" becomes "a\nb", whereas replacing CR first would give
    // two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString boxCaption(const QString &caption)
{
    // An empty caption shows the application's display name.
    return caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
}

// The real dialogs, used while no handler is installed.
class QtPromptHandler : public ICVPromptHandler
{
public:
    int MessageBox(QWidget *parent, const QString &text, const QString &caption,
                   CVPrompt::Buttons buttons, CVPrompt::Icon icon) override
    {
        return MessageBoxWithDefault(parent, text, caption, buttons, icon, CVPrompt::MB_DEFBUTTON1);
    }

    int MessageBoxWithDefault(QWidget *parent, const QString &text, const QString &caption,
                              CVPrompt::Buttons buttons, CVPrompt::Icon icon,
                              CVPrompt::DefaultButton defaultButton) override
    {
        // In the order the buttons stand.
        QList<QMessageBox::StandardButton> order{QMessageBox::Ok};
        // Any other Buttons value keeps the single OK.
        switch (buttons) {
        case CVPrompt::MB_OK: break;
        case CVPrompt::MB_OKCANCEL: order = {QMessageBox::Ok, QMessageBox::Cancel}; break;
        case CVPrompt::MB_YESNO: order = {QMessageBox::Yes, QMessageBox::No}; break;
        case CVPrompt::MB_YESNOCANCEL: order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
        }
        // The flags only tell QMessageBox which buttons to show; order keeps their positions for
        // the default.
        QMessageBox::StandardButtons standard;
        for (const QMessageBox::StandardButton button : std::as_const(order))
            standard |= button;
        QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
        switch (icon) {
        case CVPrompt::MB_ICONNONE: break;
        case CVPrompt::MB_ICONINFORMATION: boxIcon = QMessageBox::Information; break;
        case CVPrompt::MB_ICONWARNING: boxIcon = QMessageBox::Warning; break;
        case CVPrompt::MB_ICONERROR: boxIcon = QMessageBox::Critical; break;
        case CVPrompt::MB_ICONQUESTION: boxIcon = QMessageBox::Question; break;
        }
        QMessageBox box(boxIcon, boxCaption(caption), displayText(text), standard, parent);
        // What a box says (a file's path, an address) can be copied.
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The default button's value is taken as a position in order; a value beyond the last
        // button leaves Qt's own choice.
        if (int(defaultButton) < order.size())
            box.setDefaultButton(order.at(int(defaultButton)));
        switch (box.exec()) {
        case QMessageBox::Ok: return CVPrompt::IDOK;
        case QMessageBox::Cancel: return CVPrompt::IDCANCEL;
        case QMessageBox::Yes: return CVPrompt::IDYES;
        case QMessageBox::No: return CVPrompt::IDNO;
        // Closing the box, or any other result, maps to dismissedAnswer.
        default: return dismissedAnswer(buttons);
        }
    }

    void ShowException(const QString &message) override
    {
        // An exception comes with no widget, so the box sits on the active window with the
        // application's name as its caption.
        QMessageBox box(QMessageBox::Critical, boxCaption(QString()), displayText(message),
                        QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }

    QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        // Filters in either form work, since ToQtFilter leaves a Qt filter as it is.
        return QFileDialog::getOpenFileName(parent, caption, dir, CVPrompt::ToQtFilter(filter));
    }

    QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter, const QString &defaultSuffix,
                            int *filterIndex) override
    {
        const QString qtFilter = CVPrompt::ToQtFilter(filter);
        const QStringList entries = qtFilter.split(QLatin1String(";;"), Qt::SkipEmptyParts);
        QFileDialog dialog(parent, caption, dir, qtFilter); // dir may name the proposed file
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // An absent or out-of-range filterIndex starts on the first entry.
        int chosen = filterIndex && *filterIndex >= 0 && *filterIndex < entries.size() ? *filterIndex : 0;
        if (chosen < entries.size())
            dialog.selectNameFilter(entries.at(chosen));
        // The suffix follows the entry, so that "x" with "Jpg文件" becomes "x.jpg".
        dialog.setDefaultSuffix(CVPrompt::SaveSuffixOf(filter, chosen, defaultSuffix));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &entry) {
            // indexOf gives -1 for an entry not in the list, which counts as the first.
            chosen = qMax(0, int(entries.indexOf(entry)));
            dialog.setDefaultSuffix(CVPrompt::SaveSuffixOf(filter, chosen, defaultSuffix));
        });
        // On cancel, *filterIndex keeps the caller's value; it is written only on accept.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        if (filterIndex)
            *filterIndex = chosen;
        return dialog.selectedFiles().constFirst();
    }

    QString GetExistingDirectory(QWidget *parent, const QString &caption,
                                 const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }

    bool GetColor(QWidget *parent, TColor &color) override
    {
        // Qt's colour dialog returns an invalid colour on cancel, and color is then left alone.
        const QColor chosen = QColorDialog::getColor(TColorToQColor(color), parent);
        if (!chosen.isValid())
            return false;
        color = QColorToTColor(chosen);
        return true;
    }

    bool GetFont(QWidget *parent, QFont &font) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    }

    bool GetFontWithColor(QWidget *parent, QFont &font, TColor &color) override
    {
        // Qt's font dialog has no colour: it sits in a dialog of ours with
        // a colour button beside its own buttons.
        QDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("字体"));
        auto *fonts = new QFontDialog(font, &dialog);
        // Qt::Widget makes the font dialog a child widget of ours rather than a window. NoButtons
        // hides its own buttons, so ours accept or reject.
        fonts->setWindowFlags(Qt::Widget);
        fonts->setOptions(QFontDialog::NoButtons);
        // A working copy: color changes only when the whole dialog is accepted.
        TColor chosenColor = color;
        auto *colorButton = new QPushButton(QStringLiteral("颜色(&C)..."), &dialog);
        // A 16x16 swatch on the button shows the colour now chosen, and it is redrawn after each
        // pick.
        auto showColor = [colorButton, &chosenColor] {
            QPixmap swatch(16, 16);
            swatch.fill(TColorToQColor(chosenColor));
            colorButton->setIcon(QIcon(swatch));
        };
        showColor();
        QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
            const QColor c = QColorDialog::getColor(TColorToQColor(chosenColor), &dialog);
            // A cancelled colour dialog keeps the previous choice.
            if (c.isValid()) {
                chosenColor = QColorToTColor(c);
                showColor();
            }
        });
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        // ActionRole places the colour button in the box without tying it to accept or reject.
        buttons->addButton(colorButton, QDialogButtonBox::ActionRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(fonts);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The font is read from the embedded dialog's current state, since that dialog has no OK
        // of its own.
        font = fonts->currentFont();
        color = chosenColor;
        return true;
    }

    bool GetText(QWidget *parent, const QString &caption, const QString &prompt,
                 QString &text) override
    {
        bool ok = false;
        // text is both the proposed input and the answer; it changes only on OK.
        const QString typed =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
        if (ok)
            text = typed;
        return ok;
    }

    int Exec(QDialog *dialog) override
    {
        // A null dialog is answered as rejected without showing anything.
        return dialog ? dialog->exec() : int(QDialog::Rejected);
    }
};

ICVPromptHandler &activeHandler()
{
    // Made on first use; an installed handler always takes precedence.
    static QtPromptHandler realDialogs;
    return promptHandler ? *promptHandler : realDialogs;
}

} // namespace

// A handler that overrides only some operations answers the others as if
// the user had cancelled (never a real dialog in a test).

int ICVPromptHandler::MessageBox(QWidget *, const QString &, const QString &,
                                 CVPrompt::Buttons buttons, CVPrompt::Icon)
{
    // With no choice made, the answer is the one closing the box would give.
    return dismissedAnswer(buttons);
}

int ICVPromptHandler::MessageBoxWithDefault(QWidget *parent, const QString &text, const QString &caption,
                                            CVPrompt::Buttons buttons, CVPrompt::Icon icon,
                                            CVPrompt::DefaultButton)
{
    // Drops the default button, so a handler that overrides only MessageBox also answers boxes
    // with another default.
    return MessageBox(parent, text, caption, buttons, icon);
}

// Nothing is shown unless a handler overrides this.
void ICVPromptHandler::ShowException(const QString &)
{
}

QString ICVPromptHandler::GetOpenFileName(QWidget *, const QString &, const QString &,
                                          const QString &)
{
    return {};
}

QString ICVPromptHandler::GetSaveFileName(QWidget *, const QString &, const QString &,
                                          const QString &, const QString &, int *)
{
    return {};
}

QString ICVPromptHandler::GetExistingDirectory(QWidget *, const QString &, const QString &)
{
    return {};
}

QString ICVPromptHandler::GetFileOrDirectory(QWidget *, const QString &, const QString &)
{
    return {};
}

bool ICVPromptHandler::GetColor(QWidget *, TColor &)
{
    return false;
}

bool ICVPromptHandler::GetFont(QWidget *, QFont &)
{
    return false;
}

bool ICVPromptHandler::GetFontWithColor(QWidget *parent, QFont &font, TColor &)
{
    // Falls back to the font alone, and color is left unchanged.
    return GetFont(parent, font);
}

bool ICVPromptHandler::GetText(QWidget *, const QString &, const QString &, QString &)
{
    return false;
}

int ICVPromptHandler::Exec(QDialog *)
{
    // A handler that does not override Exec shows no dialog and reports it rejected.
    return QDialog::Rejected;
}

namespace {

// The folder dialog that lists files too and takes a file or a folder: Qt's
// own (non-native) file dialog, which lists both, its accept step widened so
// that a chosen file is an answer as well as a folder.
class FileOrFolderDialog : public QFileDialog
{
public:
    FileOrFolderDialog(QWidget *parent, const QString &caption, const QString &dir)
        : QFileDialog(parent, caption, dir)
    {
        setObjectName(QStringLiteral("FileOrFolderDialog"));
        // The platform's dialogs choose either files or folders, never both.
        setOption(QFileDialog::DontUseNativeDialog);
        // Any name: the dialog then enables its button for a file as for a
        // folder; accept() takes only what exists.
        setFileMode(QFileDialog::AnyFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        setLabelText(QFileDialog::Accept, QStringLiteral("确定"));
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // With nothing selected, the folder now shown is the answer, so OK inside a folder picks
        // that folder.
        const QFileInfo info(files.isEmpty() ? directory().absolutePath() : files.constFirst());
        if (!info.exists())
            return; // a typed name of nothing: the dialog stays open
        chosen = info.absoluteFilePath();
        QDialog::accept();
    }

    // Empty until accept() succeeds; GetFileOrDirectory reads it after exec().
    QString chosen;
};

} // namespace

namespace CVPrompt {

void SetHandler(ICVPromptHandler *handler)
{
    // Not owned: the caller keeps the handler alive while it is installed, and nullptr brings back
    // the real dialogs.
    promptHandler = handler;
}

ICVPromptHandler *Handler()
{
    return promptHandler;
}

int MessageBox(QWidget *parent, const QString &text, const QString &caption, Buttons buttons,
               Icon icon, DefaultButton defaultButton)
{
    // Only a default other than the first goes to MessageBoxWithDefault, so most calls reach
    // MessageBox.
    if (defaultButton != MB_DEFBUTTON1)
        return activeHandler().MessageBoxWithDefault(parent, text, caption, buttons, icon, defaultButton);
    return activeHandler().MessageBox(parent, text, caption, buttons, icon);
}

void ShowException(const QString &message)
{
    activeHandler().ShowException(message);
}

QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter)
{
    return activeHandler().GetOpenFileName(parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter, const QString &defaultSuffix, int *filterIndex)
{
    return activeHandler().GetSaveFileName(parent, caption, dir, filter, defaultSuffix, filterIndex);
}

QString GetExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return activeHandler().GetExistingDirectory(parent, caption, dir);
}

QString GetFileOrDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    // Not through activeHandler, because QtPromptHandler does not override GetFileOrDirectory and
    // the base answers empty.
    if (ICVPromptHandler *handler = Handler())
        return handler->GetFileOrDirectory(parent, caption, dir);
    FileOrFolderDialog dialog(parent, caption, dir);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosen;
}

bool GetColor(QWidget *parent, TColor &color)
{
    return activeHandler().GetColor(parent, color);
}

bool GetFont(QWidget *parent, QFont &font)
{
    return activeHandler().GetFont(parent, font);
}

bool GetFont(QWidget *parent, QFont &font, TColor &color)
{
    return activeHandler().GetFontWithColor(parent, font, color);
}

bool GetText(QWidget *parent, const QString &caption, const QString &prompt, QString &text)
{
    return activeHandler().GetText(parent, caption, prompt, text);
}

int Exec(QDialog *dialog)
{
    return activeHandler().Exec(dialog);
}

QString ToQtFilter(const QString &filter)
{
    // A filter that already holds ";;", or one without '|', is taken as a Qt filter as it stands.
    if (filter.contains(QLatin1String(";;")) || !filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Parts pair as description then patterns, and a last description without patterns is dropped:
    // "Pictures|*.png;*.jpg" becomes "Pictures (*.png *.jpg)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ').simplified();
        // replace() below changes description itself, so a description that is kept has its ';'
        // turned to spaces and its spaces collapsed.
        QString description = parts.at(i).trimmed();
        // An entry described by its own patterns ("*.cv|*.cv") shows them once.
        if (description.replace(u';', u' ').simplified() == patterns) {
            entries.append(patterns);
            continue;
        }
        // "Corvanta文件(*.cv)" already ends in its patterns the way Qt reads them.
        if (!description.endsWith(u'(' + patterns + u')'))
            description += QStringLiteral(" (") + patterns + u')';
        entries.append(description);
    }
    return entries.join(QLatin1String(";;"));
}

QString SaveSuffixOf(const QString &filter, int index, const QString &defaultSuffix)
{
    // Without a default suffix the dialog adds none, whatever the entry's pattern.
    if (defaultSuffix.isEmpty())
        return QString();
    const QStringList entries = ToQtFilter(filter).split(QLatin1String(";;"), Qt::SkipEmptyParts);
    if (index < 0 || index >= entries.size())
        return defaultSuffix;
    // "Png文件 (*.png)": the patterns inside the last parentheses.
    const QString entry = entries.at(index);
    const int open = entry.lastIndexOf(u'(');
    const int close = entry.lastIndexOf(u')');
    // An entry without parentheses is all patterns, like the one ToQtFilter makes from
    // "*.cv|*.cv".
    const QString patterns = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
    const QStringList list = patterns.simplified().split(u' ', Qt::SkipEmptyParts);
    // Only one plain "*.ext" pattern yields a suffix: "Png (*.png)" gives "png", while "*.png
    // *.jpg", "*.*" and "*.tar.gz" keep defaultSuffix.
    if (list.size() == 1 && list.first().startsWith(QLatin1String("*."))) {
        const QString suffix = list.first().mid(2);
        if (!suffix.isEmpty() && !suffix.contains(u'*') && !suffix.contains(u'?') && !suffix.contains(u'.'))
            return suffix;
    }
    return defaultSuffix;
}

QString WithDefaultSuffix(const QString &name, const QString &suffix)
{
    if (name.isEmpty() || suffix.isEmpty())
        return name;
    // Only the part after the last '/' is checked, or the whole name when there is none: "x" gets
    // ".jpg", "dir.d/x" does too, and "x.tar" stays as it is.
    const int slash = name.lastIndexOf(u'/');
    if (name.mid(slash + 1).contains(u'.'))
        return name;
    return name + u'.' + suffix;
}

} // namespace CVPrompt
