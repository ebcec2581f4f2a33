#pragma once
// Shared pieces of the node-control tests: a fixed text measure (10 pixels a
// character, 14 high) so layout numbers are exact, a small icon image list,
// helpers that place topics, an event log and a drop handler that attaches a
// dropped or pasted topic as the editor does.

#include "CVImageList.h"
#include "CVSheetListener.h"
#include "ORBChildNode.h"
#include "ORBFrameEx.h"
#include "ORBMainNode.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <ostream>

// Readable strings in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Characters are 10 pixels wide and 14 high in every test.
constexpr int kCharWidth = 10;
constexpr int kTextHeight = 14;

// Four solid 16 x 16 icons: red, green, blue, black.
TCVImageList &TestIcons();

TORBMainNode *AddMain(TORBGraphicFrame &frame, const QString &text, int left, int top);
// A topic with that text under parent at an explicit place (Left 0: placed
// beside the parent).
TORBChildNode *AddTopic(TORBGraphicNode *parent, const QString &text, int left, int top);

// Attaches a dropped (or pasted) topic under the target and places it below
// the target's last child, as the editor's drop handler does.
void AttachDropped(TORBGraphicNode *Sender, TORBGraphicNode *DestNode);

// Records the sheet's events as "event:topic text" lines.
class EventLog
{
public:
    explicit EventLog(TORBGraphicFrame &frame);
    QStringList Take();
    QStringList Lines;
};

class RepaintCounter : public TCVSheetListener
{
public:
    void SheetRepaint(TORBGraphicFrame *, const QRect &) override { ++Repaints; }
    int Repaints = 0;
};

// Holds the modifier keys the sheet sees for the length of a scope.
class HeldKeys
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers mods);
    ~HeldKeys();
};

// Renders one graphic onto a white image in sheet coordinates.
QImage Render(TCVGraphic *graphic, int width, int height);
bool NearColor(QRgb a, QRgb b, int slack = 12);

// Stands in for the desktop: records every address handed over to it.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};
