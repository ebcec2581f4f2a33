#pragma once
// The Insert and Num Lock toggle states shown in the status bar. X has no
// Insert indicator: Insert is a toggle of the program's own, switched by
// every press of the key that reaches any of its windows, whichever widget
// has the focus and whether or not the key runs a command there. Num Lock
// is the X keyboard's indicator where an X display is in use (asked again
// when the key is pressed and when the program becomes active, not at every
// look), otherwise a toggle tracked like Insert.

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
    void ReadNumLockIndicator();

    bool FInsertOn = false;
    bool FNumLockOn = false;
    int FNumLockIndicator = -1; // the X indicator as last read; -1 without X
};
