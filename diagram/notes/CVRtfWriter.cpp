/*
 * Serializes a QTextDocument into RTF bytes. Write first calls Collect, which walks every fragment
 * once to build the font and colour tables in order of first use and to cache each text format's
 * run properties by format index. It then writes the header and tables, and writes each block as a
 * \pard paragraph. Character formatting is written only as differences from m_state, the running
 * format, which is never reset between paragraphs. Image fragments get no m_props entry, and that
 * absence is how WriteBlock routes them to WriteObject.
 */
#include "CVRtfWriter.h"

#include "CVNotesFormat.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// Font indexes m_fonts. Fg and Bg index the colour table, where 0 means the automatic colour.
// These defaults equal the starting m_state, so a run in font 0 at 24 half-points with no styling
// writes no control words.
struct TRunProps
{
    int Font = 0;
    int HalfPoints = 24;
    int Fg = 0;
    int Bg = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
};

const char kHex[] = "0123456789abcdef";

QString TableName(const QString &family);

class TWriter
{
public:
    // The default size is in half-points, so 10.5pt gives 21. A font sized in pixels reports a
    // non-positive point size and falls back to 24.
    explicit TWriter(const QTextDocument *doc) : m_doc(doc)
    {
        const QFont font = doc->defaultFont();
        m_defaultFamily = TableName(font.family());
        if (m_defaultFamily.isEmpty())
            m_defaultFamily = QStringLiteral("Arial");
        m_defaultHalfPoints = font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 2) : 24;
    }

    QByteArray Write();

private:
    QString Family(const QTextCharFormat &f) const;
    int HalfPoints(const QTextCharFormat &f) const;
    static QRgb Foreground(const QTextCharFormat &f, bool *given);
    static QRgb Background(const QTextCharFormat &f, bool *given);
    void Collect();
    void WriteTables();
    void WriteBlock(const QTextBlock &block);
    TRunProps Props(const QTextCharFormat &format);
    void WriteFormat(const TRunProps &p);
    void WriteText(QStringView text);
    void WriteObject(const QTextImageFormat &format);
    void WriteUnicode(QStringView text);

    const QTextDocument *m_doc;
    QByteArray m_out;
    QString m_defaultFamily;
    int m_defaultHalfPoints;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
    // Only text formats are stored here; image formats are left out on purpose.
    QHash<int, TRunProps> m_props; // by the document's format index
    TRunProps m_state;
    bool m_pendingSpace = false; // a control word wants its delimiter before text
};

// A family name as the font table can hold it, and as the reader gives it
// back: no ';' (the entry's end), no control characters, no outer spaces.
QString TableName(const QString &family)
{
    QString name;
    name.reserve(family.size());
    // Characters below U+0020 and ';' are dropped before trimming, so " Sim;Sun " becomes
    // "SimSun". A name of only spaces becomes empty, and callers then use a default.
    for (QChar c : family) {
        if (c.unicode() >= 0x20 && c != QLatin1Char(';'))
            name.append(c);
    }
    return name.trimmed();
}

QString TWriter::Family(const QTextCharFormat &f) const
{
    // Only the first family is used. An empty or fully stripped name falls back to the document's
    // default family.
    const QStringList families = f.fontFamilies().toStringList();
    const QString name = families.isEmpty() ? QString() : TableName(families.first());
    return name.isEmpty() ? m_defaultFamily : name;
}

int TWriter::HalfPoints(const QTextCharFormat &f) const
{
    const qreal points = f.fontPointSize();
    // Example: 0.4pt rounds to 1 and is raised to 2, while 2000pt is capped at 3276. An unset size
    // (0) uses the document default.
    return points > 0 ? qBound(2, qRound(points * 2), 3276) : m_defaultHalfPoints;
}

QRgb TWriter::Foreground(const QTextCharFormat &f, bool *given)
{
    *given = f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
    // The colour is masked to 24 bits because the colour table holds only red, green and blue.
    return *given ? (f.foreground().color().rgb() & 0xFFFFFF) : 0;
}

QRgb TWriter::Background(const QTextCharFormat &f, bool *given)
{
    *given = f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush;
    return *given ? (f.background().color().rgb() & 0xFFFFFF) : 0;
}

TRunProps TWriter::Props(const QTextCharFormat &format)
{
    TRunProps p;
    const QString family = Family(format);
    const auto font = m_fontIndex.constFind(family);
    if (font != m_fontIndex.constEnd()) {
        p.Font = *font;
    } else {
        // A new family's index is its position in m_fonts, so the font table keeps first-use
        // order.
        p.Font = int(m_fonts.size());
        m_fontIndex.insert(family, p.Font);
        m_fonts.append(family);
    }
    // Colour indices start at 1 because entry 0 of the written table is the empty automatic entry.
    // The first new colour gets 1, which is the size after the append.
    const auto colour = [this](QRgb rgb) {
        const auto found = m_colourIndex.constFind(rgb);
        if (found != m_colourIndex.constEnd())
            return *found;
        m_colours.append(rgb);
        m_colourIndex.insert(rgb, int(m_colours.size()));
        return int(m_colours.size());
    };
    bool given = false;
    const QRgb fg = Foreground(format, &given);
    p.Fg = given ? colour(fg) : 0;
    const QRgb bg = Background(format, &given);
    p.Bg = given ? colour(bg) : 0;
    p.HalfPoints = HalfPoints(format);
    // Medium (500) is not bold; only DemiBold and heavier are.
    p.Bold = format.fontWeight() >= QFont::DemiBold;
    p.Italic = format.fontItalic();
    p.Underline = format.fontUnderline();
    p.Strike = format.fontStrikeOut();
    return p;
}

void TWriter::Collect()
{
    // Fonts and colours in the order of first use.
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int index = fragment.charFormatIndex();
            // Each distinct format index is turned into properties once, even if many fragments
            // share it.
            if (m_props.contains(index))
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                m_props.insert(index, Props(format));
        }
    }
    // This applies only when there is no text fragment. It gives \deff0 an entry to refer to.
    if (m_fonts.isEmpty()) {
        m_fonts.append(m_defaultFamily);
        m_fontIndex.insert(m_defaultFamily, 0);
    }
}

void TWriter::WriteUnicode(QStringView text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                m_out += '\\';
            m_out += char(c);
        } else if (c >= 0x80) {
            m_out += "\\u";
            m_out += QByteArray::number(qint16(c));
            m_out += '?';
        }
    }
}

void TWriter::WriteTables()
{
    m_out += "{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        const QString &name = m_fonts.at(i);
        bool ascii = true;
        for (QChar c : std::as_const(name))
            ascii = ascii && c.unicode() < 0x80;
        // Names with any non-ASCII character get charset 134, the GB2312 set that matches
        // \ansicpg936.
        m_out += "{\\f" + QByteArray::number(i) + (ascii ? "\\fnil\\fcharset0 " : "\\fnil\\fcharset134 ");
        WriteUnicode(name);
        m_out += ";}";
    }
    m_out += "}\r\n";
    if (!m_colours.isEmpty()) {
        // The leading empty entry is colour 0 (automatic). The table is left out when no run has a
        // colour, and in that case every Fg and Bg is 0.
        m_out += "{\\colortbl ;";
        for (QRgb rgb : std::as_const(m_colours))
            m_out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
                   + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
        m_out += "}\r\n";
    }
}

// Only properties that differ from m_state are written, and then p becomes the state. Example:
// going from default to bold 14pt writes "\fs28\b", and the pending space then separates it from
// the text.
void TWriter::WriteFormat(const TRunProps &p)
{
    const int before = int(m_out.size());
    if (p.Font != m_state.Font)
        m_out += "\\f" + QByteArray::number(p.Font);
    if (p.HalfPoints != m_state.HalfPoints)
        m_out += "\\fs" + QByteArray::number(p.HalfPoints);
    if (p.Bold != m_state.Bold)
        m_out += p.Bold ? "\\b" : "\\b0";
    if (p.Italic != m_state.Italic)
        m_out += p.Italic ? "\\i" : "\\i0";
    if (p.Underline != m_state.Underline)
        m_out += p.Underline ? "\\ul" : "\\ulnone";
    if (p.Strike != m_state.Strike)
        m_out += p.Strike ? "\\strike" : "\\strike0";
    if (p.Fg != m_state.Fg)
        m_out += "\\cf" + QByteArray::number(p.Fg);
    if (p.Bg != m_state.Bg)
        m_out += "\\highlight" + QByteArray::number(p.Bg);
    if (m_out.size() != before)
        m_pendingSpace = true;
    m_state = p;
}

void TWriter::WriteText(QStringView text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // Tab and U+2028 become control words that need a delimiter. Other control characters and
        // U+FFFC are dropped, because objects are written by WriteObject.
        if (c == u'\t') {
            m_out += "\\tab";
            m_pendingSpace = true;
            continue;
        }
        if (c == 0x2028) {
            m_out += "\\line";
            m_pendingSpace = true;
            continue;
        }
        if (c < 0x20 || c == QChar::ObjectReplacementCharacter)
            continue;
        if (m_pendingSpace) {
            m_out += ' ';
            m_pendingSpace = false;
        }
        if (c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                m_out += '\\';
            m_out += char(c);
        } else {
            m_out += "\\u";
            m_out += QByteArray::number(qint16(c));
            m_out += '?';
        }
    }
}

void TWriter::WriteObject(const QTextImageFormat &format)
{
    // No space is owed, because the group starts with '{', which ends any preceding control word.
    m_pendingSpace = false;
    const QByteArray group = format.property(kCVNotesGroupProperty).toByteArray();
    if (!group.isEmpty()) {
        // A stored original group is copied unchanged. Without it, the picture data is written as
        // \pngblip or \jpegblip, and without data nothing is written.
        m_out += group;
        return;
    }
    const QByteArray data = format.property(kCVNotesPictureDataProperty).toByteArray();
    if (data.isEmpty())
        return;
    const bool jpeg = format.property(kCVNotesPictureTypeProperty).toByteArray() == "jpeg";
    // Its own pixels, and the size it is shown at (resized in the editor).
    const int w = qMax(1, qRound(format.width()));
    const int h = qMax(1, qRound(format.height()));
    QSize own;
    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        // QImageReader reads the pixel size from the header without decoding the image. If the
        // header is unreadable, the shown size is used instead.
        own = QImageReader(&buffer, jpeg ? "jpeg" : "png").size();
    }
    if (!own.isValid() || own.isEmpty())
        own = QSize(w, h);
    m_out += jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    m_out += "\\picw" + QByteArray::number(own.width()) + "\\pich" + QByteArray::number(own.height())
           + "\\picwgoal" + QByteArray::number(w * 15) + "\\pichgoal" + QByteArray::number(h * 15) + "\r\n";
    const qsizetype start = m_out.size();
    // The buffer is sized ahead of time as two hex digits per byte plus CRLF for each started
    // 64-byte line. For example, 100 bytes take 200 + 2×2 = 204. The loop writes a line break
    // after every 64th byte and after the last byte, which matches that count.
    m_out.resize(start + data.size() * 2 + (data.size() + 63) / 64 * 2);
    char *out = m_out.data() + start;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar b = uchar(data[i]);
        *out++ = kHex[b >> 4];
        *out++ = kHex[b & 15];
        if (i % 64 == 63 || i + 1 == data.size()) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    m_out += '}';
}

void TWriter::WriteBlock(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    m_out += "\\pard";
    // Left alignment is the RTF default and writes nothing.
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight)
        m_out += "\\qr";
    else if (align & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (align & Qt::AlignJustify)
        m_out += "\\qj";
    // Block margins are converted at 15 twips per unit, and zero values are omitted. For example,
    // a left margin of 40 gives \li600, and a negative textIndent gives a negative \fi.
    if (const int li = qRound(format.leftMargin() * 15))
        m_out += "\\li" + QByteArray::number(li);
    if (const int ri = qRound(format.rightMargin() * 15))
        m_out += "\\ri" + QByteArray::number(ri);
    if (const int fi = qRound(format.textIndent() * 15))
        m_out += "\\fi" + QByteArray::number(fi);
    // The last control word written (\pard or an indent) needs a space before any literal text.
    m_pendingSpace = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString text = fragment.text();
        const auto props = m_props.constFind(fragment.charFormatIndex());
        // A fragment with no cached properties is an image. Each U+FFFC in it writes the object,
        // and the character state is left untouched.
        if (props == m_props.constEnd()) {
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            for (QChar c : text) {
                if (c == QChar::ObjectReplacementCharacter)
                    WriteObject(image);
            }
            continue;
        }
        WriteFormat(*props);
        WriteText(text);
    }
    m_out += "\\par\r\n";
    // The line break ends \par, so no space is owed.
    m_pendingSpace = false;
}

QByteArray TWriter::Write()
{
    // Collect must run first, because the tables and m_props written below come from it.
    Collect();
    m_out += "{\\rtf1\\ansi\\ansicpg936\\deff0";
    WriteTables();
    m_out += "\\uc1";
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next())
        WriteBlock(block);
    m_out += "}\r\n";
    return m_out;
}

} // namespace

QByteArray TCVRtfWriter::Write(const QTextDocument *doc)
{
    // A fresh TWriter per call starts with empty tables, default state and an empty output buffer.
    return TWriter(doc).Write();
}
