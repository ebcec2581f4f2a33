#pragma once
// The single-line editor a sheet view opens over a topic to edit its title.
// Enter commits and Escape cancels; every other key stays in the editor (an
// arrow key moves the caret, it never reaches the sheet). Losing the focus
// leaves it open.

#include <QLineEdit>

#include <functional>

class TORBInplaceEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TORBInplaceEdit(QWidget *parent = nullptr);

    std::function<void()> OnEnter;
    std::function<void()> OnEscape;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};
