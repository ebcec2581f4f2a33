#pragma once
// The Insert and Num Lock toggle states shown in the status bar. Num Lock is
// the X keyboard's indicator where an X display is in use; otherwise both are
// toggles tracked from the key presses the application sees (X has no Insert
// indicator at all).

#include <QObject>

class TCVKeyboardState : public QObject
{
    Q_OBJECT

public:
    explicit TCVKeyboardState(QObject *parent = nullptr);
    ~TCVKeyboardState() override;

    bool InsertOn() const { return FInsertOn; }
    bool NumLockOn() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FInsertOn = false;
    bool FNumLockOn = false;
};
