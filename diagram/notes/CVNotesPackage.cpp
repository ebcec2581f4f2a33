/*
 * Builds and reads the RTF object group for a file embedded as an OLE "Package" object. Group
 * writes the packager record (label, origin, unpack path, the data and three UTF-16 names), wraps
 * it in an OLE header, writes that as hex in \objdata, and adds a PNG picture in \result for
 * display. Read reverses this: it decodes the \objdata hex, checks the OLE header, unpacks a
 * compound file's stream when the record is stored in one, and then parses the record. TReader and
 * TCompoundFile bounds-check each read, so malformed input makes Read return false. Shown draws
 * the icon and file name that Group uses as the picture.
 */
#include "CVNotesPackage.h"

#include "CVNotesLimits.h"
#include "CVRtfCodePages.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextCodec>
#include <QtEndian>

namespace {

// Written before and after the record; Read reads the first one but does not compare it.
constexpr quint32 kOleVersion = 0x00000501;
// The format word; Read accepts no other.
constexpr quint32 kEmbedded = 2;
const char kHex[] = "0123456789abcdef";

// All integers in the record and header are little-endian.
void PutU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void PutU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The 8-bit form of a name the packager keeps beside its UTF-16 form:
// ASCII stays, anything else becomes '_' (readers take the UTF-16 form).
QByteArray AnsiName(const QString &name)
{
    QByteArray out;
    for (QChar c : name)
        out += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? char(c.unicode()) : '_';
    return out;
}

// A 32-bit count of UTF-16 units followed by the units, with no terminator; TReader::Wide reads
// this layout back.
void PutWide(QByteArray &out, const QString &s)
{
    PutU32(out, quint32(s.size()));
    for (QChar c : s)
        PutU16(out, c.unicode());
}

// Hex in lines of 128 characters, each line ending CR LF.
QByteArray HexLines(const QByteArray &data)
{
    QByteArray out;
    // Two characters per byte, plus a CR LF per 64 bytes (data.size()/32 gives two characters per
    // 64 bytes).
    out.reserve(data.size() * 2 + data.size() / 32 + 4);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar b = uchar(data[i]);
        out += kHex[b >> 4];
        out += kHex[b & 15];
        // A line ends after every 64th byte (128 hex characters) and after the last byte. Empty
        // data gives empty output.
        if (i % 64 == 63 || i + 1 == data.size())
            out += "\r\n";
    }
    return out;
}

QString SafeName(const QString &name)
{
    // Backslashes become slashes so that fileName also strips Windows-style folders:
    // "C:\\tmp\\a.txt" gives "a.txt".
    QString base = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    base.remove(QChar(0));
    // Names that are empty or a bare "." or ".." fall back to "object", so a name never refers to
    // a folder.
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("object");
    return base;
}

// A forward cursor over bytes held by reference, which must outlive the reader. Each read returns
// false when too few bytes remain, and then the position stays where it was.
class TReader
{
public:
    explicit TReader(const QByteArray &b) : m_b(b) {}
    bool U16(quint16 *v)
    {
        if (m_at + 2 > m_b.size())
            return false;
        *v = qFromLittleEndian<quint16>(m_b.constData() + m_at);
        m_at += 2;
        return true;
    }
    bool U32(quint32 *v)
    {
        if (m_at + 4 > m_b.size())
            return false;
        *v = qFromLittleEndian<quint32>(m_b.constData() + m_at);
        m_at += 4;
        return true;
    }
    bool Bytes(qint64 n, QByteArray *out)
    {
        // A negative count is refused. Wide can ask for up to 2 x 0xFFFFFFFF bytes, which still
        // fits in qint64.
        if (n < 0 || m_at + n > m_b.size())
            return false;
        *out = m_b.mid(m_at, n);
        m_at += n;
        return true;
    }
    bool Zstring(QByteArray *out)
    {
        // The terminator is consumed but not returned; without one, the read fails.
        const qsizetype end = m_b.indexOf('\0', m_at);
        if (end < 0)
            return false;
        *out = m_b.mid(m_at, end - m_at);
        m_at = end + 1;
        return true;
    }
    bool Wide(QString *out)
    {
        quint32 n = 0;
        QByteArray raw;
        if (!U32(&n) || !Bytes(qint64(n) * 2, &raw))
            return false;
        // The string is sized only after Bytes has proved that n units exist, so a huge count
        // cannot allocate ahead of the data.
        out->resize(n);
        for (quint32 i = 0; i < n; ++i)
            (*out)[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
        return true;
    }
    bool AtEnd() const { return m_at >= m_b.size(); }

private:
    const QByteArray &m_b;
    qsizetype m_at = 0;
};

// The bytes of the group's {\*\objdata ...} in hex.
QByteArray ObjData(const QByteArray &group)
{
    // Hex starts just past the 8-character control word. It stops at the first brace or backslash,
    // and any other non-hex character, such as CR LF, is skipped.
    const qsizetype word = group.indexOf("\\objdata");
    if (word < 0)
        return QByteArray();
    QByteArray out;
    // high holds the first nibble of a pair; a lone trailing nibble is dropped.
    int high = -1;
    for (qsizetype i = word + 8; i < group.size(); ++i) {
        const char c = group[i];
        if (c == '}' || c == '{' || c == '\\')
            break;
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out += char(high << 4 | v);
            high = -1;
        }
    }
    return out;
}

// The packager data as the rich edit controls of Windows keep them: an OLE
// compound file whose stream "\1Ole10Native" holds their size and the
// data. Just enough of the format to find that stream, every offset and
// chain checked.
class TCompoundFile
{
public:
    explicit TCompoundFile(const QByteArray &b) : m_b(b) {}

    bool Stream(const QString &name, QByteArray *out)
    {
        // The file must be at least one 512-byte header long and start with the compound-file
        // signature.
        if (m_b.size() < 512 || !m_b.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
            return false;
        // The header words are used as the sector shift and mini-sector shift. Only 512- or
        // 4096-byte sectors (shift 9 or 12) are accepted, with 64-byte mini sectors.
        const int shift = U16(0x1E), miniShift = U16(0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sector = qint64(1) << shift;
        // Sector s sits at (s + 1) * m_sector, after the header; a 2048-byte file with 512-byte
        // sectors has 3.
        m_sectors = m_b.size() / m_sector - 1;
        if (m_sectors <= 0)
            return false;
        // The sectors of the allocation table: 109 in the header, the rest
        // in a chain of their own.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors << U32(0x4C + 4 * i);
        quint32 difat = U32(0x44);
        // Each extra table sector holds m_sector/4 - 1 entries, and its last word links to the
        // next one. The step bound ends a looping chain.
        for (qint64 steps = 0; difat < quint32(m_sectors) && steps < m_sectors; ++steps) {
            const qint64 at = (qint64(difat) + 1) * m_sector;
            for (qint64 k = 0; k + 1 < m_sector / 4; ++k)
                fatSectors << U32(at + 4 * k);
            difat = U32(at + m_sector - 4);
        }
        // The header's count of table sectors is capped at the sectors the file has, and every
        // listed sector must exist.
        const qint64 fatCount = qMin<qint64>(U32(0x2C), m_sectors);
        for (qint64 i = 0; i < fatCount && i < fatSectors.size(); ++i) {
            const quint32 s = fatSectors.at(i);
            if (s >= quint32(m_sectors))
                return false;
            for (qint64 k = 0; k < m_sector / 4; ++k)
                m_fat << U32((qint64(s) + 1) * m_sector + 4 * k);
        }
        QByteArray dir, miniFat, mini;
        // The directory must hold at least one 128-byte entry, because entry 0 gives the mini
        // stream below.
        if (!Chain(U32(0x30), -1, false, &dir) || dir.size() < 128)
            return false;
        // The mini table may be missing; then it stays empty, and any mini chain fails the range
        // check in Chain.
        Chain(U32(0x3C), -1, false, &miniFat);
        for (qsizetype k = 0; k + 4 <= miniFat.size(); k += 4)
            m_miniFat << qFromLittleEndian<quint32>(miniFat.constData() + k);
        if (!Chain(Entry32(dir, 0, 0x74), Entry32(dir, 0, 0x78), false, &m_mini))
            m_mini.clear();
        const quint32 cutoff = U32(0x38);
        for (qsizetype e = 0; (e + 1) * 128 <= dir.size(); ++e) {
            const char *entry = dir.constData() + e * 128;
            const int nameBytes = qFromLittleEndian<quint16>(entry + 0x40);
            // Only entries whose type byte is 2 are considered, and their name length in bytes
            // includes the terminator.
            if (entry[0x42] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            QString entryName;
            // k + 2 < nameBytes leaves out the terminating unit.
            for (int k = 0; k + 2 < nameBytes; k += 2)
                entryName += QChar(qFromLittleEndian<quint16>(entry + k));
            if (entryName != name)
                continue;
            const quint32 start = Entry32(dir, e, 0x74), size = Entry32(dir, e, 0x78);
            // Streams smaller than the header's cutoff are read from the mini stream, and larger
            // ones from ordinary sectors.
            return Chain(start, size, size < cutoff, out);
        }
        return false;
    }

private:
    quint16 U16(qint64 at) const
    {
        // Out-of-range reads give 0 here and 0xFFFFFFFF below, values that the range checks then
        // refuse, so a bad offset never reads past the buffer.
        return at + 2 <= m_b.size() ? qFromLittleEndian<quint16>(m_b.constData() + at) : 0;
    }
    quint32 U32(qint64 at) const
    {
        return at + 4 <= m_b.size() ? qFromLittleEndian<quint32>(m_b.constData() + at) : 0xFFFFFFFF;
    }
    static quint32 Entry32(const QByteArray &dir, qsizetype entry, int field)
    {
        return qFromLittleEndian<quint32>(dir.constData() + entry * 128 + field);
    }
    // The bytes of a chain of sectors (mini sectors of the mini stream),
    // cut to `size` when it is not negative; false for a broken chain.
    bool Chain(quint32 start, qint64 size, bool mini, QByteArray *out) const
    {
        const QList<quint32> &table = mini ? m_miniFat : m_fat;
        const qint64 unit = mini ? 64 : m_sector;
        const QByteArray &area = mini ? m_mini : m_b;
        // Ordinary sectors start after the header; the mini stream is counted from its own start.
        const qint64 base = mini ? 0 : m_sector;
        out->clear();
        quint32 s = start;
        // 0xFFFFFFFE ends a chain, and more steps than table entries means a cycle.
        for (qint64 steps = 0; s != 0xFFFFFFFE; ++steps) {
            if (s >= quint32(table.size()) || steps > table.size())
                return false;
            const qint64 at = base + qint64(s) * unit;
            if (at + unit > area.size())
                return false;
            out->append(area.constData() + at, unit);
            // Reading stops once the size is reached and the rest is cut off: size 700 with
            // 512-byte sectors reads 1024 bytes and keeps 700.
            if (size >= 0 && out->size() >= size)
                break;
            s = table.at(s);
        }
        if (size >= 0) {
            if (out->size() < size)
                return false;
            out->truncate(size);
        }
        return true;
    }

    const QByteArray &m_b;
    qint64 m_sector = 512;
    qint64 m_sectors = 0;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_mini;
};

} // namespace

QByteArray TCVNotesPackages::Group(const TCVNotesPackage &file, const QImage &shown)
{
    const QString name = SafeName(file.FileName);
    const QByteArray ansi = AnsiName(name);
    QByteArray native;
    PutU16(native, 2);
    native += ansi + '\0';                 // label
    native += ansi + '\0';                 // where it came from (the name only)
    PutU16(native, 0);
    PutU16(native, 3);                     // an embedded file
    // The length counts the terminator that follows.
    PutU32(native, quint32(ansi.size() + 1));
    native += ansi + '\0';                 // where the packager unpacks it
    PutU32(native, quint32(file.Data.size()));
    native += file.Data;
    PutWide(native, name);
    PutWide(native, name);
    PutWide(native, name);

    QByteArray ole;
    PutU32(ole, kOleVersion);
    PutU32(ole, kEmbedded);
    PutU32(ole, 8);
    // "Package" with its terminating zero, 8 bytes as the length says.
    ole += QByteArray("Package", 8);
    PutU32(ole, 0); // topic
    PutU32(ole, 0); // item
    PutU32(ole, quint32(native.size()));
    ole += native;
    PutU32(ole, kOleVersion);
    PutU32(ole, 0); // no presentation of its own: \result shows it

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        shown.save(&buffer, "png");
    }
    // Sizes are at least 1 pixel. Twips are pixels x 15, so a 40-pixel width is written as
    // \objw600 and \picwgoal600.
    const int w = qMax(1, shown.width()), h = qMax(1, shown.height());
    const QByteArray tw = QByteArray::number(w * 15), th = QByteArray::number(h * 15);
    QByteArray group = "{\\object\\objemb{\\*\\objclass Package}\\objw" + tw + "\\objh" + th
                     + "{\\*\\objdata\r\n" + HexLines(ole) + "}{\\result{\\pict\\pngblip\\picw"
                     + QByteArray::number(w) + "\\pich" + QByteArray::number(h) + "\\picwgoal" + tw
                     + "\\pichgoal" + th + "\r\n" + HexLines(png) + "}}}";
    return group;
}

bool TCVNotesPackages::Read(const QByteArray &group, TCVNotesPackage *file)
{
    // Cheap text checks come first, before any hex is decoded.
    if (!group.startsWith("{\\object") || !group.contains("\\objclass Package}"))
        return false;
    const QByteArray ole = ObjData(group);
    TReader r(ole);
    quint32 version = 0, format = 0, classLength = 0, topic = 0, item = 0, size = 0;
    QByteArray className, native;
    // className also serves as a scratch buffer for the topic and item bytes, which are skipped.
    if (!r.U32(&version) || !r.U32(&format) || format != kEmbedded || !r.U32(&classLength)
        || !r.Bytes(classLength, &className) || className != QByteArray("Package", 8)
        || !r.U32(&topic) || !r.Bytes(topic, &className) || !r.U32(&item)
        || !r.Bytes(item, &className) || !r.U32(&size) || !r.Bytes(size, &native))
        return false;
    if (native.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) {
        // Windows: the data in the compound file's stream, after its size.
        QByteArray stream;
        // The stream starts with a 4-byte size, which is dropped; the record follows it.
        if (!TCompoundFile(native).Stream(QStringLiteral("\x01Ole10Native"), &stream) || stream.size() < 4)
            return false;
        native = stream.mid(4);
    }
    TReader p(native);
    quint16 header = 0, reserved = 0, type = 0;
    quint32 tempLength = 0, dataLength = 0;
    QByteArray label, origin, temp, data;
    // The header 2 and type 3 are the values Group writes. A data length over kMaxFileSize is
    // refused before anything is copied.
    if (!p.U16(&header) || header != 2 || !p.Zstring(&label) || !p.Zstring(&origin)
        || !p.U16(&reserved) || !p.U16(&type) || type != 3 || !p.U32(&tempLength)
        || !p.Bytes(tempLength, &temp) || !p.U32(&dataLength) || dataLength > kMaxFileSize
        || !p.Bytes(dataLength, &data))
        return false;
    // The 8-bit name in the code page the notes are written in; the UTF-16
    // name that newer packagers add after the data wins.
    QString name = TCVRtfCodePages::Codec(936)->toUnicode(label);
    QString wideTemp, wideLabel;
    // Group writes three wide names, and the second one is taken as the label. A record without
    // them fails the first Wide read and keeps the 8-bit name.
    if (p.Wide(&wideTemp) && p.Wide(&wideLabel) && !wideLabel.isEmpty())
        name = wideLabel;
    // The name is cut down to a bare file name, whichever form it came from.
    file->FileName = SafeName(name);
    file->Data = data;
    return true;
}

QImage TCVNotesPackages::Shown(const QImage &icon, const QString &fileName)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString name = metrics.elidedText(SafeName(fileName), Qt::ElideMiddle, 160);
    // The text uses a 12-pixel font and is elided in the middle to 160 pixels. The canvas is the
    // wider of icon and text plus 8: a 32-pixel icon and a 100-pixel name give 108.
    const int w = qMax(icon.width(), metrics.horizontalAdvance(name)) + 8;
    const int h = icon.height() + metrics.height() + 6;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage((w - icon.width()) / 2, 2, icon);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, icon.height() + 4, w, metrics.height()), Qt::AlignCenter, name);
    return image;
}
