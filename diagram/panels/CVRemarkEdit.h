#pragma once
// A memo field for one paragraph of limited length: typing and pasting stop
// at MaxLength characters, line breaks never enter (Enter is reported as
// Stored, pasted breaks become blanks). A longer text set by the program
// (a remark from a file) is shown whole; the user may shorten it.

#include <QPlainTextEdit>

class TCVRemarkEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TCVRemarkEdit(QWidget *parent = nullptr);

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value; }
    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }

signals:
    // Enter was pressed.
    void Stored();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many characters may still come in place of the selection.
    int Room() const;

    int FMaxLength = 200;
};
