#include "CVXmlTranscoder.h"

#include "CVXmlScanner.h"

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
