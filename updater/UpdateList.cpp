/*
 * Read parses the bytes into m_document, clearing the document and m_error first; on failure it
 * leaves an empty document and a message for the user. Every getter walks a "\"-separated path
 * from the document element through GetXMLNodeText, so each answers empty after a failed Read.
 * Sha256 accepts only 64 hexadecimal digits, and Sha256Unreadable separates a missing element from
 * one that cannot be read.
 */
#include "UpdateList.h"

#include <QRegularExpression>

namespace {

// What came instead of a list is a web page: a network that wants its users
// to log in first (a hotel's, a station's) answers every address with one.
bool looksLikeWebPage(const QByteArray &data)
{
    // Only the first 1024 bytes are lowercased, so "<!DOCTYPE HTML" matches as well.
    const QByteArray start = data.left(1024).trimmed().toLower();
    return start.startsWith("<!doctype html") || start.contains("<html");
}

// The reader's message (in the interface's language where Qt's catalogue
// has it) with the place it gives, for the user.
QString notXmlMessage(const QByteArray &data, const QString &readerMessage, int line, int column)
{
    // An answer holding nothing but a UTF-8 byte order mark counts as empty too.
    if (data.trimmed().isEmpty() || data.trimmed() == "\xEF\xBB\xBF")
        return QStringLiteral("更新列表不是有效的 XML：网站返回的内容是空的。");
    QString place;
    // A column without a line gives no place at all.
    if (line > 0 && column > 0)
        place = QStringLiteral("（第 %1 行第 %2 列）").arg(line).arg(column);
    else if (line > 0)
        place = QStringLiteral("（第 %1 行）").arg(line);
    QString text = QStringLiteral("更新列表不是有效的 XML%1：%2").arg(place, readerMessage);
    if (looksLikeWebPage(data))
        text += QStringLiteral("\n收到的是一个网页，而不是更新列表：所在的网络可能要求先在浏览器中登录。");
    return text;
}

} // namespace

bool CVUpdateList::Read(const QByteArray &data)
{
    m_document = QDomDocument();
    m_error.clear();
    QString message;
    int line = 0;
    int column = 0;
    if (!m_document.setContent(data, &message, &line, &column)) {
        // Reset again so that getters answer empty whatever setContent left behind.
        m_document = QDomDocument();
        m_error = notXmlMessage(data, message, line, column);
        return false;
    }
    return true;
}

QString CVUpdateList::GetXMLNodeText(const QString &path) const
{
    const QStringList segments = path.split(QLatin1Char('\\'));
    QDomElement element = m_document.documentElement();
    // Segment 0 names the root and is skipped unchecked: "newedition\Edition" takes one step, to
    // the first Edition child.
    for (int i = 1; i < segments.size() && !element.isNull(); ++i)
        element = element.firstChildElement(segments.at(i));
    return element.isNull() ? QString() : element.text();
}

QString CVUpdateList::Edition() const { return GetXMLNodeText(QStringLiteral("newedition\\Edition")).trimmed(); }
QString CVUpdateList::Date() const { return GetXMLNodeText(QStringLiteral("newedition\\Date")); }
QString CVUpdateList::Note() const { return GetXMLNodeText(QStringLiteral("newedition\\Note")); }
QString CVUpdateList::DownURL() const { return GetXMLNodeText(QStringLiteral("newedition\\DownURL")); }

namespace {

bool isSha256Text(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

} // namespace

QByteArray CVUpdateList::Sha256() const
{
    const QString text = GetXMLNodeText(QStringLiteral("newedition\\SHA256")).trimmed();
    if (!isSha256Text(text))
        return {};
    // 64 digits give the 32 bytes.
    return QByteArray::fromHex(text.toLatin1());
}

bool CVUpdateList::Sha256Unreadable() const
{
    // The same element Sha256 reads, looked up directly under the root.
    const QDomElement element = m_document.documentElement().firstChildElement(QStringLiteral("SHA256"));
    return !element.isNull() && !isSha256Text(element.text().trimmed());
}

QStringList CVUpdateList::NoteLines(const QString &note)
{
    // "\r\n" comes before "\r" and "\n", so a CRLF pair is one break: "a\r\nb" gives "a" and "b",
    // with no empty line between them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n\r|\n|\r"));
    return note.split(breaks);
}
