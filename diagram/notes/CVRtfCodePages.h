#pragma once
// The Windows code pages RTF text is written in: \ansicpg names one for the
// document, a font's \fcharset one for its runs. Decoded with the legacy
// codecs of Core5Compat (Qt's own converters lack GBK, Big5 and the rest).

class QTextCodec;

class TCVRtfCodePages
{
public:
    // The code page of a font's character set; `documentCodePage` for the
    // default set (1) and sets this table does not know.
    static int FromCharset(int charset, int documentCodePage);
    // The codec of a code page; windows-1252 when none is known.
    static QTextCodec *Codec(int codePage);
};
