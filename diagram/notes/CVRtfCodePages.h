#pragma once
// The Windows code pages RTF text is written in: \ansicpg names one for the
// document, a font's \fcharset one for its runs. Decoded with the legacy
// codecs of Core5Compat (Qt's own converters lack GBK, Big5 and the rest).

#include <QByteArrayView>
#include <QString>

class QTextCodec;

class TCVRtfCodePages
{
public:
    // The code page of a font's character set; `documentCodePage` for the
    // default set (1) and sets this table does not know.
    static int FromCharset(int charset, int documentCodePage);
    // The codec of a code page; windows-1252 when none is known.
    static QTextCodec *Codec(int codePage);

    // Text in a font of the symbol character set (\fcharset2): its bytes
    // are glyph positions, not characters. For the Symbol font itself they
    // become the characters it shows (a is alpha, b beta, c chi); for other
    // symbol fonts (Wingdings and the like), and for positions the Symbol
    // font leaves empty, the private-use character U+F000 plus the byte, as
    // other readers give them. Bytes below 0x20 stay as they are.
    static QString SymbolFontText(QByteArrayView bytes, bool symbolFont);
    // Whether a font of the symbol character set is the Symbol font.
    static bool IsSymbolFontName(const QString &name);
};
