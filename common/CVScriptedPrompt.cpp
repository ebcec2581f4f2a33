/*
 * Records each prompt as a Request, in the order asked, and answers it from the matching public
 * queue. When that queue is empty it gives the cancelled or unchanged answer. The constructor
 * installs the object as the CVPrompt handler and the destructor restores whichever handler came
 * before, so prompts reach it only while it lives. Save dialogs draw first from filterAnswers,
 * then from fileAnswers, and complete the name as the real dialog would. A message box's default
 * button passes from MessageBoxWithDefault to MessageBox through m_nextDefaultButton.
 */
#include "CVScriptedPrompt.h"

#include <QDialog>

#include <utility>

// m_previous is read before SetHandler, so instances nest; they must be destroyed in reverse order
// of construction, or an outer destructor restores a handler that no longer exists.
CVScriptedPrompt::CVScriptedPrompt()
    : m_previous(CVPrompt::Handler())
{
    CVPrompt::SetHandler(this);
}

CVScriptedPrompt::~CVScriptedPrompt()
{
    CVPrompt::SetHandler(m_previous);
}

QStringList CVScriptedPrompt::messages() const
{
    // Only Message requests, in the order they were asked.
    QStringList texts;
    for (const Request &r : requests)
        if (r.kind == Message)
            texts.append(r.text);
    return texts;
}

QStringList CVScriptedPrompt::exceptions() const
{
    QStringList texts;
    for (const Request &r : requests)
        if (r.kind == Exception)
            texts.append(r.text);
    return texts;
}

int CVScriptedPrompt::MessageBox(QWidget *parent, const QString &text, const QString &caption,
                                 CVPrompt::Buttons buttons, CVPrompt::Icon icon)
{
    requests.append({Message, text, caption, QString(), int(buttons), int(icon)});
    // std::exchange takes the default set by MessageBoxWithDefault and resets it to MB_DEFBUTTON1,
    // so a plain MessageBox asked later records the first button rather than a leftover.
    requests.last().defaultButton = std::exchange(m_nextDefaultButton, int(CVPrompt::MB_DEFBUTTON1));
    // With no scripted answer, the base class decides the result.
    if (messageAnswers.isEmpty())
        return ICVPromptHandler::MessageBox(parent, text, caption, buttons, icon);
    return messageAnswers.dequeue();
}

int CVScriptedPrompt::MessageBoxWithDefault(QWidget *parent, const QString &text, const QString &caption,
                                            CVPrompt::Buttons buttons, CVPrompt::Icon icon,
                                            CVPrompt::DefaultButton defaultButton)
{
    // Handed over through the member because MessageBox takes no default button; the call is
    // virtual, so a subclass's MessageBox answers it.
    m_nextDefaultButton = defaultButton;
    return MessageBox(parent, text, caption, buttons, icon);
}

void CVScriptedPrompt::ShowException(const QString &message)
{
    // An error box has no answer; its text is only recorded.
    requests.append({Exception, message, QString(), QString()});
}

QString CVScriptedPrompt::GetOpenFileName(QWidget *, const QString &caption, const QString &dir,
                                          const QString &filter)
{
    requests.append({OpenFile, caption, dir, filter});
    // One fileAnswers queue serves open, save, folder and file-or-folder dialogs alike, consumed
    // in the order they are asked.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString CVScriptedPrompt::GetSaveFileName(QWidget *, const QString &caption, const QString &dir,
                                          const QString &filter, const QString &defaultSuffix,
                                          int *filterIndex)
{
    // Without filterIndex the first entry, 0, counts as selected.
    const int first = filterIndex ? *filterIndex : 0;
    requests.append({SaveFile, caption, dir, filter, 0, 0, defaultSuffix, first});
    // The filter answer is dequeued before the name, even when the name turns out empty, so a save
    // dialog consumes one entry of each queue that has one.
    const int chosen = filterAnswers.isEmpty() ? first : filterAnswers.dequeue();
    const QString name = fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    // Cancelled: *filterIndex keeps the entry it came in with.
    if (name.isEmpty())
        return QString();
    if (filterIndex)
        *filterIndex = chosen;
    // Example: filter "Png文件|*.png", chosen 0, defaultSuffix "cv" and answer "out" give "out.png";
    // "out.txt" already has a dot and stays as it is.
    return CVPrompt::WithDefaultSuffix(name, CVPrompt::SaveSuffixOf(filter, chosen, defaultSuffix));
}

QString CVScriptedPrompt::GetExistingDirectory(QWidget *, const QString &caption,
                                               const QString &dir)
{
    requests.append({Directory, caption, dir, QString()});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString CVScriptedPrompt::GetFileOrDirectory(QWidget *, const QString &caption, const QString &dir)
{
    requests.append({FileOrDirectory, caption, dir, QString()});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool CVScriptedPrompt::GetColor(QWidget *, TColor &color)
{
    requests.append({Color, QString(), QString(), QString()});
    if (colorAnswers.isEmpty())
        return false;
    color = colorAnswers.dequeue();
    return true;
}

bool CVScriptedPrompt::GetFont(QWidget *, QFont &font)
{
    requests.append({Font, QString(), QString(), QString()});
    if (fontAnswers.isEmpty())
        return false;
    font = fontAnswers.dequeue();
    return true;
}

bool CVScriptedPrompt::GetFontWithColor(QWidget *parent, QFont &font, TColor &color)
{
    // A cancelled font leaves the colour untouched and consumes no colour answer.
    if (!GetFont(parent, font))
        return false;
    // With no colour answer, the call still confirms and the colour keeps its start value.
    if (!fontColorAnswers.isEmpty())
        color = fontColorAnswers.dequeue();
    return true;
}

bool CVScriptedPrompt::GetText(QWidget *, const QString &caption, const QString &prompt,
                               QString &text)
{
    // text: the prompt; caption: the box's caption; filter: the start value.
    requests.append({Text, prompt, caption, text});
    if (textAnswers.isEmpty())
        return false;
    const QString answer = textAnswers.dequeue();
    // A null QString cancels and leaves text unchanged, but an empty non-null QString("") confirms
    // an empty text.
    if (answer.isNull())
        return false;
    text = answer;
    return true;
}

int CVScriptedPrompt::Exec(QDialog *dialog)
{
    // The dialog's window title is recorded; a null dialog is recorded with empty text and is
    // still handed to the answer function.
    requests.append({Dialog, dialog ? dialog->windowTitle() : QString(), QString(), QString()});
    const int result = dialogAnswers.isEmpty() ? int(QDialog::Rejected)
                                               : dialogAnswers.dequeue()(dialog);
    // Setting the result lets code that reads dialog->result() afterwards see the scripted answer.
    if (dialog)
        dialog->setResult(result); // as the modal loop leaves it
    return result;
}
