#pragma once
// The root topic of a tree on a sheet: its content sits centred in an
// ellipse, rectangle or rounded rectangle. Unlike ordinary topics
// the user can resize it from any side, and relayout only ever widens it, so
// a width dragged out by hand is kept.

#include "ORBChildNode.h"

// The ordinal is what map files store; a value outside the three (a damaged
// file) is kept but draws no body.
enum TORBMainNodeShape : int { mnsRectangle, mnsEllipse, mnsRoundRect };

class TORBMainNode : public TORBChildNode
{
public:
    TORBMainNode();

    TORBMainNodeShape Shape() const { return m_shape; }
    // Stores the shape and its inner margin, reports the change and lays the
    // topic out again.
    void SetShape(TORBMainNodeShape Value);
    // Horizontal inner margin of the content: 8, 22 or 12 by shape.
    int Space() const { return m_space; }

    // Grows the width to the content (never narrower; height untouched);
    // right-side children follow the right edge.
    void AdjustAll() override;
    void DoDraw(QPainter *ACanvas, const QPoint *P) override;

protected:
    virtual void DoSetShape();

private:
    // The hyperlink and notes markers with the gap before them; 0 without.
    int MarkersWidth() const;
    // The smallest box, no smaller than size, whose shape keeps the content
    // (icons, text of extent text, markers) clear of an outline pw wide.
    QSize RoomForContent(const QSize &text, int pw, const QSize &size) const;

private:
    TORBMainNodeShape m_shape = mnsRectangle;
    int m_space = 8;
};
