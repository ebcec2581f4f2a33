/*
 * Builds the notes tests' fixtures: a small test picture, its PNG, JPEG and DIB encodings, a
 * metafile that wraps the DIB, and a table of stored notes, each paired with the plain text and
 * count of pictures and objects the notes should show. The encoders write into memory through
 * Save, WmfWithDib assembles its records with Put16 and Put32, and HexLines turns any of these
 * bytes into the CR LF hex lines that NotesFixtures splices into its RTF strings. Every picture is
 * made again on each call from TestImage, so nothing is read from disk.
 */
#include "NotesFixtures.h"

#include <QBuffer>
#include <QtEndian>

QImage TestImage()
{
    // Three coloured pixels in different rows and columns on white, so a picture that comes back
    // flipped, shifted or with its channels swapped no longer matches.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 1, qRgb(0, 0, 255));
    return image;
}

namespace {

QByteArray Save(const QImage &image, const char *format)
{
    // Encodes into a QByteArray through a QBuffer, so no file is written; the result of save is
    // not looked at.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void Put16(QByteArray &b, quint16 v)
{
    // Little-endian, the byte order metafile records are written in.
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void Put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

QString Rtf(const char *text)
{
    // Latin-1 maps each byte to the same code point, so the ASCII RTF and its backslash escapes
    // pass through unchanged.
    return QString::fromLatin1(text);
}

} // namespace

QByteArray Png(const QImage &image)
{
    return Save(image, "png");
}

QByteArray Jpeg(const QImage &image)
{
    return Save(image, "jpeg");
}

QByteArray Dib(const QImage &image)
{
    // Converting to RGB32 first fixes the pixel format the BMP writer is given; dropping the first
    // 14 bytes leaves the header and pixels a DIB holds.
    return Save(image.convertToFormat(QImage::Format_RGB32), "bmp").mid(14);
}

QByteArray WmfWithDib(const QByteArray &dib)
{
    QByteArray dibPadded = dib;
    // Records are counted in 16-bit words, so an odd-sized DIB gets one zero byte to make the word
    // counts below exact.
    if (dibPadded.size() % 2)
        dibPadded.append('\0');
    QByteArray records;
    // SetMapMode(MM_ANISOTROPIC), as a rich edit control's metafiles begin.
    Put32(records, 4);
    Put16(records, 0x0103);
    Put16(records, 8);
    // StretchDIB: operation SRCCOPY, usage, source and destination rectangles.
    Put32(records, quint32((6 + 22 + dibPadded.size()) / 2));
    Put16(records, 0x0F43);
    Put32(records, 0x00CC0020);
    Put16(records, 0);
    for (int i = 0; i < 8; ++i)
        Put16(records, quint16(i < 2 ? 3 : 4));
    records += dibPadded;
    // End of file.
    Put32(records, 3);
    Put16(records, 0);
    // The 18-byte file header; its two size fields are the whole file in words and the largest
    // record, which is the StretchDIB record, so the same expression as above.
    QByteArray wmf;
    Put16(wmf, 1);
    Put16(wmf, 9);
    Put16(wmf, 0x0300);
    Put32(wmf, quint32((18 + records.size()) / 2));
    Put16(wmf, 0);
    Put32(wmf, quint32((6 + 22 + dibPadded.size()) / 2));
    Put16(wmf, 0);
    return wmf + records;
}

QByteArray HexLines(const QByteArray &data)
{
    const QByteArray hex = data.toHex();
    QByteArray out;
    // 128 hex digits are 64 data bytes per line; the last, shorter line also ends in CR LF, and
    // empty data gives empty output. For 100 bytes: 200 digits, lines of 128 and 72.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
    return out;
}

QList<TNotesFixture> NotesFixtures()
{
    const QImage image = TestImage();
    const QString png = QString::fromLatin1(HexLines(Png(image)));
    const QString jpeg = QString::fromLatin1(HexLines(Jpeg(image)));
    const QString wmf = QString::fromLatin1(HexLines(WmfWithDib(Dib(image))));
    const QString dib = QString::fromLatin1(HexLines(Dib(image)));
    // The head shared by the rich edit fixtures: font and colour tables and the starting paragraph
    // format, which the body text after it relies on.
    const QString richEditHead = Rtf(
            "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
            "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
            "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
            "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 ");
    // Each entry: a name, the description as stored, the plain text expected with pictures left
    // out, and the number of pictures and objects. The last two show a plain description kept as
    // it is, except that a final line end is dropped.
    return {
        {"rich edit: GBK text, colour, bold",
         richEditHead + Rtf("\\'c4\\'e3\\'ba\\'c3\\cf1\\b\\f1 World\\cf0\\b0\\f0 \\'d6\\'d0\\par\r\n"
                            "\\'b5\\'da\\'b6\\'fe\\'d0\\'d0\\par\r\n}\r\n"),
         QStringLiteral("你好World中\r\n第二行"), 0},
        {"rich edit: trail bytes as plain and escaped characters",
         richEditHead + Rtf("\\'95\\\\\\'81@ \\'95\\'5c\\par\r\n}\r\n"),
         QStringLiteral("昞丂 昞"), 0},
        {"rich edit: static bitmap in a metafile",
         richEditHead + Rtf("A{\\pict\\wmetafile8\\picw106\\pich79\\picwgoal60\\pichgoal45 \r\n") + wmf
                 + Rtf("}B\\par\r\n}\r\n"),
         QStringLiteral("AB"), 1},
        {"rich edit: PNG and JPEG pictures",
         richEditHead + Rtf("{\\pict\\pngblip\\picw4\\pich3\\picwgoal60\\pichgoal45 \r\n") + png
                 + Rtf("}\\par\r\n{\\pict\\jpegblip\\picw4\\pich3\\picwgoal60\\pichgoal45 \r\n") + jpeg
                 + Rtf("}\\par\r\n}\r\n"),
         QStringLiteral("\r\n"), 2},
        {"rich edit: embedded object with its result picture",
         richEditHead + Rtf("x{\\object\\objemb{\\*\\objclass Package}\\objw1200\\objh800{\\*\\objdata \r\n"
                            "0105000002000000080000005061636b61676500\r\n}{\\result {\\pict\\wmetafile8\\picw106\\pich79\\picwgoal1200\\pichgoal800 \r\n")
                 + wmf + Rtf("}}}y\\par\r\n}\r\n"),
         QStringLiteral("xy"), 1},
        {"rich edit: object without a result",
         richEditHead + Rtf("{\\object\\objemb{\\*\\objclass Word.Document.8}{\\*\\objdata 0105}}\\par\r\n}\r\n"),
         QString(), 1},
        {"dibitmap and emf",
         Rtf("{\\rtf1\\ansi{\\pict\\dibitmap0\\picw4\\pich3 ") + dib
                 + Rtf("}{\\pict\\emfblip\\picw10\\pich10 0100000002}\\par}"),
         QString(), 2},
        {"unicode: negative values, surrogate pair, skipping inherited by groups",
         Rtf("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\u-255?\\u-10179?\\u-8704?"
             "{\\uc2 a{\\u20320\\'c4\\'e3b}}\\uc0\\u22909 c\\par}"),
         QStringLiteral("！😀a你b好c"), 0},
        {"font charset Big5 and literal characters",
         Rtf("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset136 MingLiU;}{\\f1\\fcharset0 Arial;}}"
             "\\f0\\'a4\\'a4\\'a4\\'e5\\f1 \\'e9 ") + QStringLiteral("字é") + Rtf("\\par}"),
         QStringLiteral("中文é 字é"), 0},
        {"paragraph formats, tabs and line breaks; no \\par at the end",
         Rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\li720\\ri360\\fi-360 centred\\par"
             "\\pard\\qr a\\tab b\\line c\\par\\par\\pard\\qj last}"),
         QStringLiteral("centred\r\na\tb\r\nc\r\n\r\nlast"), 0},
        {"skipped destinations and escapes",
         Rtf("{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}}{\\info{\\title t}}{\\*\\unknown x}\\{a\\}\\\\ "
             "{\\*\\bkmkstart b}\\~\\emdash\\par}"),
         QStringLiteral("{a}\\ \u00A0\u2014"), 0},
        {"ours: runs, colours, picture",
         Rtf("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\u23435?\\u20307?;}"
             "{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\r\n"
             "\\uc1\\pard\\fs20 Hello \\b World\\b0\\i\\ul\\strike\\cf1\\highlight2 \\u20320?\\par\r\n"
             "\\pard\\f1\\i0\\ulnone\\strike0\\cf0\\highlight0 {\\pict\\pngblip\\picw4\\pich3\\picwgoal60\\pichgoal45\r\n")
                 + png + Rtf("}\\par\r\n}\r\n"),
         QStringLiteral("Hello World你\r\n"), 1},
        {"plain text from an importer",
         QStringLiteral("第一行\r\nline 2\r\n\r\nlast"),
         QStringLiteral("第一行\r\nline 2\r\n\r\nlast"), 0},
        {"plain text: the last line end closes the last line",
         QStringLiteral("one\r\ntwo\r\n"),
         QStringLiteral("one\r\ntwo"), 0},
    };
}
