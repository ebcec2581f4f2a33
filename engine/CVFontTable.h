#pragma once
// The faces that stand in for the fonts map files name. Maps made on Windows
// (and every importer) name Windows fonts: Tahoma, 宋体, 微软雅黑, Arial and
// the like. A machine without them would take whatever its font matching
// offers, often a face much taller than the one the topic's box was made
// for. This one table names, for each such font, free faces of about the same
// metrics, and the Chinese face that Windows links to it for the glyphs it
// lacks. The stored name is always tried first, so a machine that has the
// real font uses it; the map keeps the stored name.

#include <QSize>
#include <QString>
#include <QStringList>

class QFont;
class QFontMetrics;

// The families to ask for, in order, for the font name a map stores.
QStringList CV_FontFamilies(const QString &storedName);

// Makes the stand-in faces that lie outside the system's font folders known
// (Wine's Tahoma). Once per process; does nothing before a QGuiApplication
// exists, and then tries again on the next call.
void CV_LoadStandInFonts();

// The box one line of a title takes in a font: the ascent and descent of
// every face the line may draw with (the font itself and the faces its
// glyphs fall back to), so that no glyph reaches outside it.
struct TCVLineBox
{
    int Ascent = 0;
    int Height = 0;
};
TCVLineBox CV_LineBox(const QFont &font);

// A title's lines: a title read from another program may hold line breaks
// ("\n", "\r\n", "\r"); one without them is one line.
QStringList CV_TitleLines(const QString &text);
bool CV_IsMultiLineTitle(const QString &text);
// The size a title takes: its widest line by its lines' line boxes.
QSize CV_TitleExtent(const QFontMetrics &metrics, const TCVLineBox &box, const QString &text);
