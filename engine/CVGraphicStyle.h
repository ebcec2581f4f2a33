#pragma once
// Pen, brush and font of a graphic, in the values map files store.

#include "CVColor.h"
#include "CVEngineTypes.h"

#include <QFont>
#include <QString>

struct TCVPen
{
    TColor Color = CVColors::clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;

    bool operator==(const TCVPen &o) const
    {
        return Color == o.Color && Width == o.Width && Style == o.Style;
    }
    bool operator!=(const TCVPen &o) const { return !(*this == o); }
};

enum TBrushStyle { bsSolid, bsClear };

struct TCVBrush
{
    TColor Color = CVColors::clWhite;
    TBrushStyle Style = bsSolid;

    bool operator==(const TCVBrush &o) const { return Color == o.Color && Style == o.Style; }
    bool operator!=(const TCVBrush &o) const { return !(*this == o); }
};

struct TCVFont
{
    QString Name = QStringLiteral("Tahoma");
    int Size = 8; // points
    TColor Color = CVColors::clWindowText;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TCVFont &o) const
    {
        return Name == o.Name && Size == o.Size && Color == o.Color && Bold == o.Bold
            && Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut;
    }
    bool operator!=(const TCVFont &o) const { return !(*this == o); }

    // The Qt font at 96 pixels per inch, the resolution the stored sizes and
    // geometry were made for, whatever the screen's.
    QFont ToQFont() const;
};
