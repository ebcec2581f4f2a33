#pragma once
// A prompt handler for tests: installs itself for its lifetime, records every
// prompt it is asked and answers from scripted queues (the cancelled answer
// when a queue is empty).

#include "CVPrompt.h"

#include <QFont>
#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

class CVScriptedPrompt : public ICVPromptHandler
{
public:
    enum Kind { Message, Exception, OpenFile, SaveFile, Directory, Color, Font, Dialog, Text, FileOrDirectory };
    struct Request
    {
        Kind kind;
        QString text;    // message, exception text or dialog caption
        QString caption; // box caption; the dir for file dialogs
        QString filter;  // file filter; the start value of a text box
        int buttons = 0;
        int icon = 0;
        QString suffix = QString(); // save dialogs: the default suffix
        int filterIndex = 0; // save dialogs: the entry selected first
        int defaultButton = CVPrompt::MB_DEFBUTTON1; // message boxes: the button Enter presses
    };

    CVScriptedPrompt();
    ~CVScriptedPrompt() override;

    QList<Request> requests;
    QQueue<int> messageAnswers;    // CVPrompt::Result values
    QQueue<QString> fileAnswers;   // open, save and folder dialogs
    // Save dialogs: the filter entry chosen (the one selected first when
    // empty). The answered name is completed with the suffix as the real
    // dialog completes a typed name.
    QQueue<int> filterAnswers;
    QQueue<TColor> colorAnswers;
    QQueue<QFont> fontAnswers;
    // The colour chosen with a font (the font's colour stays when empty).
    QQueue<TColor> fontColorAnswers;
    // Text boxes: an answer confirms that text; a null QString cancels.
    QQueue<QString> textAnswers;
    // Runs instead of a dialog's modal loop (fill its fields, then answer).
    QQueue<std::function<int(QDialog *)>> dialogAnswers;

    QStringList messages() const;   // texts of the message boxes asked
    QStringList exceptions() const; // texts of the error boxes shown

    int MessageBox(QWidget *parent, const QString &text, const QString &caption,
                   CVPrompt::Buttons buttons, CVPrompt::Icon icon) override;
    // Recorded with its default button, then asked through MessageBox (which
    // a test's own handler may override).
    int MessageBoxWithDefault(QWidget *parent, const QString &text, const QString &caption,
                              CVPrompt::Buttons buttons, CVPrompt::Icon icon,
                              CVPrompt::DefaultButton defaultButton) override;
    void ShowException(const QString &message) override;
    QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter) override;
    QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter, const QString &defaultSuffix,
                            int *filterIndex) override;
    QString GetExistingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    QString GetFileOrDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    bool GetColor(QWidget *parent, TColor &color) override;
    bool GetFont(QWidget *parent, QFont &font) override;
    bool GetFontWithColor(QWidget *parent, QFont &font, TColor &color) override;
    bool GetText(QWidget *parent, const QString &caption, const QString &prompt,
                 QString &text) override;
    int Exec(QDialog *dialog) override;

private:
    ICVPromptHandler *m_previous = nullptr;
    int m_nextDefaultButton = CVPrompt::MB_DEFBUTTON1;
};
