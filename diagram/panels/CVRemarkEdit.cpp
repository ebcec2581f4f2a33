/*
 * Every way text comes in by the user, whether keys, input-method commits, pastes or drops, is cut
 * to what Room allows. Text set through SetText goes around these paths untouched.
 */
#include "CVRemarkEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

TCVRemarkEdit::TCVRemarkEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

int TCVRemarkEdit::Room() const
{
    const QTextCursor cursor = textCursor();
    // Room is the limit minus the text that survives replacing the selection: with a limit of 200,
    // 190 characters and 5 selected, 185 are kept and 15 may come in.
    const int kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return qMax(0, FMaxLength - kept);
}

void TCVRemarkEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit Stored();
        event->accept();
        return;
    }
    const QString text = event->text();
    // Non-printing keys (arrows, Backspace) and Control or Alt chords always pass, so editing and
    // shortcuts still work at the limit.
    const bool typing = !text.isEmpty() && text.at(0).isPrint()
                        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A key whose text does not fit is swallowed whole, never cut.
    if (typing && text.size() > Room()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TCVRemarkEdit::inputMethodEvent(QInputMethodEvent *event)
{
    QString commit = event->commitString();
    if (!commit.isEmpty()) {
        // Line breaks from an input method become blanks before the cut, as pasted ones do.
        commit.replace(QLatin1Char('\n'), QLatin1Char(' '));
        commit = commit.left(Room());
        QInputMethodEvent trimmed(event->preeditString(), event->attributes());
        trimmed.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&trimmed);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TCVRemarkEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    // "\r\n" goes first so that a Windows line break becomes one blank, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    insertPlainText(text.left(Room()));
}
