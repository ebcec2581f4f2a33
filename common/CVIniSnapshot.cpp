#include "CVIniSnapshot.h"

#include "CVIniDocument.h"

#include <QSet>

namespace {

int parseInteger(const QString &text, bool *ok)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        s.remove(0, 1);
        base = 16;
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        s.remove(0, 2);
        base = 16;
    }
    if (s.isEmpty() || s.at(0) == u'+' || s.at(0) == u'-' || s.at(0).isSpace()) {
        *ok = false;
        return 0;
    }
    qint64 value = 0;
    if (base == 16) {
        const uint u = s.toUInt(ok, 16);
        value = qint32(u);
    } else {
        value = s.toLongLong(ok, 10);
        if (*ok && (value > 2147483648LL || (!negative && value > 2147483647LL)))
            *ok = false;
    }
    if (!*ok)
        return 0;
    return int(negative ? -value : value);
}

} // namespace

CVIniSnapshot::CVIniSnapshot(const QString &fileName)
    : m_document(std::make_shared<const CVIniDocument>(CVIniDocument::load(fileName)))
{
}

QString CVIniSnapshot::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int index = m_document->findKey(section, key);
    return index < 0 ? def : m_document->lines.at(index).value;
}

int CVIniSnapshot::ReadInteger(const QString &section, const QString &key, int def) const
{
    const int index = m_document->findKey(section, key);
    if (index < 0)
        return def;
    bool ok = false;
    const int value = parseInteger(m_document->lines.at(index).value, &ok);
    return ok ? value : def;
}

bool CVIniSnapshot::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList CVIniSnapshot::ReadSections() const
{
    QStringList names;
    QSet<QString> seen; // case-folded: a section written twice is listed once
    for (const CVIniLine &line : m_document->lines) {
        if (line.kind == CVIniLine::Section && !seen.contains(line.name.toCaseFolded())) {
            seen.insert(line.name.toCaseFolded());
            names.append(line.name);
        }
    }
    return names;
}

QStringList CVIniSnapshot::ReadSection(const QString &section) const
{
    QStringList keys;
    const int header = m_document->findSection(section);
    if (header < 0)
        return keys;
    const int end = m_document->sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_document->lines.at(i).kind == CVIniLine::Key)
            keys.append(m_document->lines.at(i).name);
    return keys;
}

bool CVIniSnapshot::SectionExists(const QString &section) const
{
    return m_document->findSection(section) >= 0;
}

bool CVIniSnapshot::ValueExists(const QString &section, const QString &key) const
{
    return m_document->findKey(section, key) >= 0;
}
