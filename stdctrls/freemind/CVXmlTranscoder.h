#pragma once
// Brings an XML document in the encoding its declaration names to UTF-8,
// before it is read. QXmlStreamReader decodes only what QStringDecoder
// knows, and Qt's own GB2312 refuses the GBK characters that files
// declaring "GB2312" nearly always hold; the legacy codecs of Core5Compat
// read them.
//
// - UTF-16 and UTF-32 (with a byte-order mark or so declared) are left to
//   the reader.
// - No declared encoding, or UTF-8: valid UTF-8 is passed on unchanged.
//   A file whose bytes beyond ASCII are mostly not UTF-8 and whose
//   character references name the letters of one single-byte Windows code
//   page (a FreeMind map saved on a Russian system: windows-1251) is
//   decoded whole in that code page. Otherwise bytes that are not UTF-8
//   become U+FFFD, so a map saved in a local code page without saying so
//   (GBK) still reads, with those characters marked.
// - Any other encoding a legacy codec knows (GB2312, GBK, GB18030, Big5,
//   ISO-8859-1, windows-1252...): decoded, and the declaration rewritten
//   to name UTF-8. An encoding no codec knows is passed on unchanged, and
//   the reader refuses it with its own message.

#include <QByteArray>

class TCVXmlTranscoder
{
public:
    static QByteArray ToUtf8(const QByteArray &document);

    // The encoding the document's declaration names ("" without one).
    static QByteArray DeclaredEncoding(const QByteArray &document);
};
