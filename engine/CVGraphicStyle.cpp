#include "CVGraphicStyle.h"

#include <QtMath>

QFont TCVFont::ToQFont() const
{
    QFont font(Name);
    // A damaged file may carry an absurd size; keep the pixel size sane.
    const int points = qBound(1, qAbs(Size), 1000);
    font.setPixelSize(qMax(1, qRound(points * 96.0 / 72.0)));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}
