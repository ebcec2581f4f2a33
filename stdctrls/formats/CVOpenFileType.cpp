#include "CVOpenFileType.h"

#include "CVError.h"
#include "ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace {

// What is read of a file to find its root element. What stands before the
// root (declaration, comments, a document type) is short in every real map.
constexpr qint64 kHeadBytes = 1 << 20;

bool IsZip(QByteArrayView head)
{
    return head.startsWith(QByteArrayView("PK\x03\x04", 4))
        || head.startsWith(QByteArrayView("PK\x05\x06", 4));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

struct TRootTag
{
    QByteArray Name;
    QByteArray NameAttribute; // empty also when missing
};

// Walks the raw bytes of an XML document up to its root element's start tag.
// Only the markup is looked at, and markup is ASCII in every encoding that
// is ASCII-compatible: text in a legacy code page after the root, or bytes
// that are not UTF-8 at all, do not matter here.
class TRootTagReader
{
public:
    explicit TRootTagReader(QByteArrayView data) : m_d(data) {}

    std::optional<TRootTag> Read()
    {
        if (m_d.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
        for (;;) {
            SkipBlanks();
            if (!At('<'))
                return std::nullopt;
            bool skipped;
            if (Rest().startsWith("<?"))
                skipped = SkipPast("?>");
            else if (Rest().startsWith("<!--"))
                skipped = SkipPast("-->");
            else if (Rest().startsWith("<!"))
                skipped = SkipDoctype();
            else
                break;
            if (!skipped)
                return std::nullopt;
        }
        ++m_at; // '<'
        TRootTag tag;
        tag.Name = ReadName();
        if (tag.Name.isEmpty())
            return std::nullopt;
        // Attributes up to the end of the tag; a broken tag ends the walk
        // with what was read (reading the document proper judges it).
        for (;;) {
            SkipBlanks();
            const QByteArray name = ReadName();
            if (name.isEmpty())
                break;
            SkipBlanks();
            if (!At('='))
                break;
            ++m_at;
            SkipBlanks();
            if (!At('"') && !At('\''))
                break;
            const char quote = m_d[m_at++];
            const qsizetype end = m_d.indexOf(quote, m_at);
            if (end < 0)
                break;
            if (name == "name")
                tag.NameAttribute = m_d.sliced(m_at, end - m_at).toByteArray();
            m_at = end + 1;
        }
        return tag;
    }

private:
    QByteArrayView Rest() const { return m_d.sliced(m_at); }
    bool At(char c) const { return m_at < m_d.size() && m_d[m_at] == c; }

    void SkipBlanks()
    {
        while (m_at < m_d.size() && IsBlank(m_d[m_at]))
            ++m_at;
    }

    bool SkipPast(const char *end)
    {
        const qsizetype found = m_d.indexOf(QByteArrayView(end), m_at);
        if (found < 0)
            return false;
        m_at = found + qsizetype(qstrlen(end));
        return true;
    }

    // "<!DOCTYPE ...>" with an internal subset in brackets, whose quoted
    // values and comments may hold '>' and ']'.
    bool SkipDoctype()
    {
        m_at += 2;
        int depth = 0;
        while (m_at < m_d.size()) {
            const char c = m_d[m_at];
            if (c == '"' || c == '\'') {
                const qsizetype end = m_d.indexOf(c, m_at + 1);
                if (end < 0)
                    return false;
                m_at = end + 1;
            } else if (depth > 0 && Rest().startsWith("<!--")) {
                if (!SkipPast("-->"))
                    return false;
            } else {
                ++m_at;
                if (c == '[')
                    ++depth;
                else if (c == ']' && depth > 0)
                    --depth;
                else if (c == '>' && depth == 0)
                    return true;
            }
        }
        return false;
    }

    // Up to a blank, '=', '/' or '>'; the root's name is compared, not checked.
    QByteArray ReadName()
    {
        const qsizetype from = m_at;
        while (m_at < m_d.size()) {
            const char c = m_d[m_at];
            if (IsBlank(c) || c == '=' || c == '/' || c == '>' || c == '<' || c == '"' || c == '\'')
                break;
            ++m_at;
        }
        return m_d.sliced(from, m_at - from).toByteArray();
    }

    QByteArrayView m_d;
    qsizetype m_at = 0;
};

// The head as bytes whose markup is ASCII: a document in UTF-16 or UTF-32
// (by its byte-order mark, or a zero byte next to its first "<") is
// decoded first.
QByteArray AsciiCompatible(const QByteArray &head)
{
    const std::optional<QStringConverter::Encoding> encoding =
            QStringConverter::encodingForData(head, u'<');
    if (!encoding || *encoding == QStringConverter::Utf8)
        return head;
    QStringDecoder decode(*encoding);
    return QString(decode(head)).toUtf8();
}

} // namespace

TCVOpenFileType DetectOpenFileType(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return oftFolder;
    if (!info.exists())
        throw CVError(QStringLiteral("文件不存在：%1").arg(path));
    const QString unknown = QStringLiteral("无法识别的文件类型：%1").arg(path);
    // Never a device or pipe, which reading could hang on.
    if (!info.isFile())
        throw CVError(unknown);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CVError(QStringLiteral("无法读取文件 [ %1 ]：%2").arg(path, file.errorString()));
    const QByteArray head = file.read(kHeadBytes);
    file.close();

    if (IsZip(head)) {
        CVZipArchive archive(path);
        if (archive.open().ok()) {
            for (const CVZipEntry &e : archive.entries()) {
                if (e.rawName == "content.xml")
                    return oftXMind;
                if (e.rawName == "CDDocument.xml")
                    return oftConceptMind;
                if (e.rawName == "Document.xml")
                    return oftMangerMind;
            }
        }
        throw CVError(QStringLiteral("无法识别的压缩文件：%1").arg(path));
    }

    const QByteArray markup = AsciiCompatible(head);
    if (const std::optional<TRootTag> root = TRootTagReader(markup).Read()) {
        if (root->Name == "map")
            return oftFreeMind;
        if (root->NameAttribute == "corvanta")
            return oftCorvanta;
    }
    throw CVError(unknown);
}
