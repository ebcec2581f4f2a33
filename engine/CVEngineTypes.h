#pragma once
// Small value types shared by the sheet model, the lines and the views.

#include <QPoint>
#include <QRect>
#include <QtGlobal>

// Keyboard and mouse state of an input event, as one set of flags.
enum TShiftStateFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40,
};
using TShiftState = unsigned;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// What a topic's hyperlink points at; for nlNode, Link holds the target's identifier.
// Fixed underlying type: a file may carry a kind we don't know, which is kept
// for saving and ignored when drawing or following the link.
enum TORBLinkType : int { nlURL, nlFile, nlNode };

// The eight resize handles; TORBMouseDrags packs them as one bit each in a
// byte.
enum TORBMouseDragKind {
    mdkLeft,
    mdkLeftTop,
    mdkTop,
    mdkTopRight,
    mdkRight,
    mdkRightBottom,
    mdkBottom,
    mdkBottomLeft,
};
using TORBMouseDrags = quint8;
constexpr TORBMouseDrags mdkAll = 0xFF;
constexpr TORBMouseDrags MouseDragBit(TORBMouseDragKind kind) { return TORBMouseDrags(1u << kind); }
constexpr bool HasMouseDrag(TORBMouseDrags drags, TORBMouseDragKind kind)
{
    return (drags & MouseDragBit(kind)) != 0;
}

// What a press at a point of a topic starts.
enum TORBGraphicMouseDrag {
    gdLeft,
    gdTop,
    gdRight,
    gdBottom,
    gdLeftTop,
    gdTopRight,
    gdLeftBottom,
    gdRightBottom,
    gdMove,
    gdNone,
    gdExpanded,
};

// Where a topic's last move or resize started (First_) and where it got
// to (Curr_).
struct TORBNodeInfo
{
    int First_X = 0;
    int First_Y = 0;
    int First_W = 0;
    int First_H = 0;
    int Curr_X = 0;
    int Curr_Y = 0;
};

enum TCVNodeLineType { nltStraight, nltBezier };

// Arrow heads of a link line: natLeft at the destination end, natRight at the
// source end.
enum TCVNodeAroowsType { natNone, natLeft, natRight, natBoth };

// Pen styles by the ordinal that map files carry.
enum TPenStyle : int {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate,
};
// The ordinal is kept as read, so saving writes back what the file had; an
// ordinal outside 0..8 (a damaged file) draws as solid.
inline TPenStyle PenStyleFromOrdinal(int ordinal)
{
    return TPenStyle(ordinal);
}

// Sheet coordinates and sizes are kept within this magnitude: a damaged file
// may carry any 32-bit value, and the layout adds a few of them together.
constexpr int kCVMaxCoordinate = 1 << 28;
// The collapsed sign of a topic: a square of this side in the topic's
// bottom-right corner.
constexpr int kCVSignSize = 20;
// Room a topic with children keeps at its right end for the collapsed sign:
// the whole sign and a gap that keeps it clear of the text and the markers.
constexpr int kCVExpandMargin = kCVSignSize + 4;
inline int CV_BoundCoordinate(int value)
{
    return qBound(-kCVMaxCoordinate, value, kCVMaxCoordinate);
}
inline QPoint CV_BoundPoint(const QPoint &p)
{
    return QPoint(CV_BoundCoordinate(p.x()), CV_BoundCoordinate(p.y()));
}

// R moved by P; R unchanged when P is null.
inline QRect OffsetRectByPoint(const QRect &r, const QPoint *p)
{
    return p ? r.translated(*p) : r;
}
