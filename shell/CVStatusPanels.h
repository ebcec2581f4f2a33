#pragma once
// The main window's four status bar panels: hints, the Insert key's state,
// Num Lock's state, and the clock. A tick rewrites a panel only when its
// text changes, and the panels keep a fixed size, so that a new time
// repaints the clock's panel alone and never lays out the whole bar.

#include <QObject>
#include <QString>

class QDateTime;
class QLabel;
class QStatusBar;
class TCVKeyboardState;

class TCVStatusPanels : public QObject
{
    Q_OBJECT

public:
    enum { HintPanel, InsertPanel, NumLockPanel, ClockPanel, PanelCount };

    // Adds the panels to bar (widths 400, 45, 80 and the clock's own).
    TCVStatusPanels(QStatusBar *bar, TCVKeyboardState *keyboard);

    QLabel *Panel(int index) const;

    // Brings the clock and the two key panels up to date.
    void Tick();
    // The same for the given time (benchmarks step the clock themselves).
    void Tick(const QDateTime &now);

    static QString InsertText(bool insertOn);
    static QString NumLockText(bool numLockOn);

private:
    void SetText(int index, const QString &text);

    QLabel *FPanels[PanelCount] = {};
    TCVKeyboardState *FKeyboard = nullptr;
};
