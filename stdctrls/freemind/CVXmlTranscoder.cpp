#include "CVXmlTranscoder.h"

#include "CVXmlScanner.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextCodec>

#include <limits>

namespace {

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the declaration's parts lie in the document's bytes.
struct TDeclaration
{
    qsizetype Start = -1;         // "<?xml"
    qsizetype End = -1;           // just after "?>"
    qsizetype EncodingStart = -1; // the encoding's value, without quotes
    qsizetype EncodingEnd = -1;
};

// Reads the declaration at `from`, in the ASCII every encoding handled
// here writes it in.
TDeclaration FindDeclaration(const QByteArray &doc, qsizetype from)
{
    TDeclaration d;
    if (doc.size() < from + 6 || !QByteArrayView(doc).sliced(from).startsWith("<?xml")
        || !IsXmlSpace(doc[from + 5]))
        return d;
    // A declaration is short; a missing "?>" nearby means there is none.
    const qsizetype end = doc.indexOf("?>", from);
    if (end < 0 || end - from > 512)
        return d;
    d.Start = from;
    d.End = end + 2;
    const qsizetype key = doc.indexOf("encoding", from);
    if (key < 0 || key > end)
        return d;
    qsizetype p = key + 8;
    while (p < end && IsXmlSpace(doc[p]))
        ++p;
    if (p >= end || doc[p] != '=')
        return d;
    ++p;
    while (p < end && IsXmlSpace(doc[p]))
        ++p;
    if (p >= end || (doc[p] != '"' && doc[p] != '\''))
        return d;
    const char quote = doc[p];
    const qsizetype close = doc.indexOf(quote, p + 1);
    if (close < 0 || close > end)
        return d;
    d.EncodingStart = p + 1;
    d.EncodingEnd = close;
    return d;
}

bool HasUtf16Or32Bom(const QByteArray &doc)
{
    return doc.startsWith("\xFF\xFE") || doc.startsWith("\xFE\xFF")
        || doc.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
}

// A document written in UTF-16 or UTF-32 without a byte-order mark starts
// with a zero byte next to "<".
bool LooksWide(const QByteArray &doc)
{
    return doc.size() >= 2 && (doc[0] == '\0' || doc[1] == '\0');
}

QTextCodec *CodecFor(const QByteArray &encoding)
{
    const QByteArray name = encoding.trimmed().toLower();
    // Files that say GB2312 are written by programs that use the GBK code
    // page (its superset) whatever they call it.
    if (name == "gb2312" || name == "gbk" || name == "cp936" || name == "x-gbk"
        || name == "euc-cn" || name == "gb_2312-80" || name == "ms936" || name == "windows-936")
        return QTextCodec::codecForName("GBK");
    return QTextCodec::codecForName(name);
}

// Whether bytes that are not ASCII mostly fail to form UTF-8: a file in a
// single-byte code page, rather than UTF-8 with a stray byte or two.
bool MostlyNotUtf8(const QByteArray &doc)
{
    qsizetype valid = 0, invalid = 0;
    const auto *p = reinterpret_cast<const uchar *>(doc.constData());
    const qsizetype n = doc.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int follow = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2
                         : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        int k = 0;
        while (follow > 0 && k < follow && i + 1 + k < n && (p[i + 1 + k] & 0xC0) == 0x80)
            ++k;
        if (follow > 0 && k == follow) {
            ++valid;
            i += 1 + follow;
        } else {
            ++invalid;
            ++i;
        }
    }
    return invalid > valid;
}

// The characters a document names by numeric references (&#1055; &#x43f;)
// beyond ASCII, each once, with how often.
QHash<char32_t, qsizetype> ReferencedCharacters(const QByteArray &doc)
{
    QHash<char32_t, qsizetype> found;
    const qsizetype n = doc.size();
    for (qsizetype at = doc.indexOf("&#"); at >= 0; at = doc.indexOf("&#", at + 2)) {
        qsizetype i = at + 2;
        const bool hex = i < n && (doc[i] == 'x' || doc[i] == 'X');
        if (hex)
            ++i;
        char32_t cp = 0;
        qsizetype digits = 0;
        for (; i < n && digits < 8; ++i, ++digits) {
            const char c = doc[i];
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0)
                break;
            cp = cp * (hex ? 16 : 10) + char32_t(v);
        }
        if (digits > 0 && i < n && doc[i] == ';' && cp >= 0x80 && cp <= 0x10FFFF)
            ++found[cp];
    }
    return found;
}

// A map saved in a single-byte code page without saying so: FreeMind
// writes titles as character references but copies notes and pasted text
// as the bytes of the author's system. The characters referred to tell
// which code page that was: the one that holds more than half of them
// (the first listed on a tie). None when they point to no single-byte
// code page (a Chinese map's GBK bytes stay marked as not decoded).
QTextCodec *UndeclaredSingleByteCodec(const QByteArray &doc)
{
    if (!MostlyNotUtf8(doc))
        return nullptr;
    const QHash<char32_t, qsizetype> referenced = ReferencedCharacters(doc);
    qsizetype total = 0;
    for (const qsizetype count : referenced)
        total += count;
    if (total == 0)
        return nullptr;
    static const char *const candidates[] = {"windows-1251", "windows-1252", "windows-1250",
                                             "windows-1253", "windows-1254", "windows-1257",
                                             "windows-1255", "windows-1256"};
    QTextCodec *best = nullptr;
    qsizetype bestCount = 0;
    for (const char *name : candidates) {
        QTextCodec *codec = QTextCodec::codecForName(name);
        if (!codec)
            continue;
        char high[128];
        for (int b = 0; b < 128; ++b)
            high[b] = char(0x80 + b);
        const QString upper = codec->toUnicode(high, 128);
        qsizetype count = 0;
        for (auto it = referenced.cbegin(); it != referenced.cend(); ++it)
            if (it.key() <= 0xFFFF && upper.contains(QChar(char16_t(it.key()))))
                count += it.value();
        if (count > bestCount) {
            best = codec;
            bestCount = count;
        }
    }
    return bestCount * 2 > total ? best : nullptr;
}

} // namespace

QByteArray TCVXmlTranscoder::DeclaredEncoding(const QByteArray &document)
{
    const qsizetype from = document.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const TDeclaration d = FindDeclaration(document, from);
    if (d.EncodingStart < 0)
        return QByteArray();
    return document.mid(d.EncodingStart, d.EncodingEnd - d.EncodingStart);
}

QByteArray TCVXmlTranscoder::ToUtf8(const QByteArray &document)
{
    if (HasUtf16Or32Bom(document) || LooksWide(document))
        return document;
    const bool utf8Bom = document.startsWith("\xEF\xBB\xBF");
    const qsizetype from = utf8Bom ? 3 : 0;
    const TDeclaration d = FindDeclaration(document, from);
    const QByteArray encoding = d.EncodingStart < 0
            ? QByteArray()
            : document.mid(d.EncodingStart, d.EncodingEnd - d.EncodingStart).trimmed().toLower();

    if (utf8Bom || encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") {
        if (TCVXmlScanner::IsCleanUtf8Xml(document))
            return document;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(document);
        if (!decoder.hasError())
            return document; // UTF-8 after all; the reader judges the rest
        if (!utf8Bom && document.size() <= std::numeric_limits<int>::max())
            if (QTextCodec *codec = UndeclaredSingleByteCodec(document))
                return codec->toUnicode(document.constData(), int(document.size())).toUtf8();
        return text.toUtf8(); // each undecodable byte now reads U+FFFD
    }
    if (encoding.startsWith("utf-16") || encoding.startsWith("utf-32")
        || encoding.startsWith("ucs-") || encoding == "iso-10646-ucs-2")
        return document;

    QTextCodec *codec = CodecFor(encoding);
    if (!codec || document.size() > std::numeric_limits<int>::max())
        return document;
    QByteArray out;
    out.reserve(document.size() + document.size() / 2);
    const QByteArrayView all(document);
    out += all.sliced(from, d.EncodingStart - from);
    out += "UTF-8";
    out += all.sliced(d.EncodingEnd, d.End - d.EncodingEnd);
    const QByteArrayView rest = all.sliced(d.End);
    out += codec->toUnicode(rest.data(), int(rest.size())).toUtf8();
    return out;
}
