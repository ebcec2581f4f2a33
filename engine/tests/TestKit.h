#pragma once
// What the tests of every module built on the engine share: readable
// QStrings in failure messages, a log of a sheet's events, a listener that
// records what the sheet asks its views to do, held modifier keys, and the
// test program's start.

#include "CVSheetListener.h"
#include "ORBGraphicFrame.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Records the sheet's events as "event:topic text" lines ("-" for none).
class EventLog
{
public:
    explicit EventLog(TORBGraphicFrame &frame);
    QStringList Take();
    // The lines that start with prefix, left in the log.
    QStringList Only(const QString &prefix) const;
    QStringList Lines;
};

// A listener that remembers what the sheet asked its views to do.
class RecordingListener : public TCVSheetListener
{
public:
    void SheetRepaint(TORBGraphicFrame *, const QRect &r) override { Repaints << r; }
    void SheetRangeChanged(TORBGraphicFrame *) override { ++RangeChanges; }
    void SheetFocusRequest(TORBGraphicFrame *) override { ++FocusRequests; }
    void SheetEditChanged(TORBGraphicFrame *) override { ++EditChanges; }
    void SheetDestroyed(TORBGraphicFrame *) override { ++Destroyed; }
    QList<QRect> Repaints;
    int RangeChanges = 0;
    int FocusRequests = 0;
    int EditChanges = 0;
    int Destroyed = 0;
};

// Holds the modifier keys the sheet sees for the length of a scope.
class HeldKeys
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers mods);
    ~HeldKeys();
};

// Runs the program's tests in an application where no key is held unless a
// test says so; setUp runs first when given.
int RunTests(int argc, char **argv, void (*setUp)() = nullptr);
