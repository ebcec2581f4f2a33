#include "CVGraphicStyle.h"

#include "CVFontTable.h"

#include <QtMath>

QFont TCVFont::ToQFont() const
{
    CV_LoadStandInFonts();
    QFont font(Name);
    // The stored name first, then faces of its metrics (the saved map keeps
    // the stored name whatever face draws it).
    font.setFamilies(CV_FontFamilies(Name));
    // A damaged file may carry an absurd size; keep the pixel size sane.
    const int points = qBound(1, qAbs(Size), 1000);
    font.setPixelSize(qMax(1, qRound(points * 96.0 / 72.0)));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}
