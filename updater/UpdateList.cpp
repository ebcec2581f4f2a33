#include "UpdateList.h"

#include <QRegularExpression>

bool CVUpdateList::Read(const QByteArray &data)
{
    m_document = QDomDocument();
    m_error.clear();
    QString message;
    int line = 0;
    int column = 0;
    if (!m_document.setContent(data, &message, &line, &column)) {
        m_document = QDomDocument();
        m_error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return false;
    }
    return true;
}

QString CVUpdateList::GetXMLNodeText(const QString &path) const
{
    const QStringList segments = path.split(QLatin1Char('\\'));
    QDomElement element = m_document.documentElement();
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
    return QByteArray::fromHex(text.toLatin1());
}

bool CVUpdateList::Sha256Unreadable() const
{
    const QDomElement element = m_document.documentElement().firstChildElement(QStringLiteral("SHA256"));
    return !element.isNull() && !isSha256Text(element.text().trimmed());
}

QStringList CVUpdateList::NoteLines(const QString &note)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n\r|\n|\r"));
    return note.split(breaks);
}
