/*
 * Loads the layers of a settings file once: the user's file first when CVIniLayers says it is in
 * use, then the installation's. Every read is answered from them. A key or section counts if any
 * layer has it, and a value comes from the first layer that has the key. Integers are parsed here
 * with an optional sign and a "$" or "0x" hexadecimal prefix.
 */
#include "CVIniSnapshot.h"

#include "CVIniDocument.h"
#include "CVIniLayers.h"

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
    // After the sign and prefix there must be a digit: "--5", "$-1" and "- 5" are rejected here
    // rather than left to Qt's conversion.
    if (s.isEmpty() || s.at(0) == u'+' || s.at(0) == u'-' || s.at(0).isSpace()) {
        *ok = false;
        return 0;
    }
    qint64 value = 0;
    if (base == 16) {
        // Hexadecimal takes 32 unsigned bits read as signed: "$FFFFFFFF" gives -1, and "-$1" gives
        // -1 too.
        const uint u = s.toUInt(ok, 16);
        value = qint32(u);
    } else {
        value = s.toLongLong(ok, 10);
        // Decimal allows one more on the negative side, so "-2147483648" is read and "2147483648"
        // is not.
        if (*ok && (value > 2147483648LL || (!negative && value > 2147483647LL)))
            *ok = false;
    }
    if (!*ok)
        return 0;
    return int(negative ? -value : value);
}

} // namespace

CVIniSnapshot::CVIniSnapshot(const QString &fileName, CVIniScope scope)
{
    if (scope == CVIniScope::UserSettings && CVIniLayers::UserLayerActive(fileName))
        m_layers.append(std::make_shared<const CVIniDocument>(CVIniDocument::load(CVIniLayers::UserFile(fileName))));
    m_layers.append(std::make_shared<const CVIniDocument>(CVIniDocument::load(fileName)));
}

QString CVIniSnapshot::ReadString(const QString &section, const QString &key, const QString &def) const
{
    for (const auto &document : m_layers) {
        const int index = document->findKey(section, key);
        if (index >= 0)
            return document->lines.at(index).value;
    }
    return def;
}

int CVIniSnapshot::ReadInteger(const QString &section, const QString &key, int def) const
{
    // An absent key keeps def, and so does a value that does not parse, an empty one included.
    if (!ValueExists(section, key))
        return def;
    bool ok = false;
    const int value = parseInteger(ReadString(section, key), &ok);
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
    // The installation's order first, then what only the user's file has.
    for (auto layer = m_layers.crbegin(); layer != m_layers.crend(); ++layer) {
        for (const CVIniLine &line : (*layer)->lines) {
            if (line.kind == CVIniLine::Section && !seen.contains(line.name.toCaseFolded())) {
                seen.insert(line.name.toCaseFolded());
                names.append(line.name);
            }
        }
    }
    return names;
}

QStringList CVIniSnapshot::ReadSection(const QString &section) const
{
    QStringList keys;
    QSet<QString> seen;
    for (auto layer = m_layers.crbegin(); layer != m_layers.crend(); ++layer) {
        const CVIniDocument &document = **layer;
        const int header = document.findSection(section);
        if (header < 0)
            continue;
        // Within one file every key line counts, as it always did; a later
        // layer adds only keys the earlier ones lack.
        const QSet<QString> earlier = seen;
        const int end = document.sectionEnd(header);
        for (int i = header + 1; i < end; ++i) {
            const CVIniLine &line = document.lines.at(i);
            // Example: installation keys a, b and user keys B, c give a, b, c; a key present twice
            // in one file is listed twice.
            if (line.kind == CVIniLine::Key && !earlier.contains(line.name.toCaseFolded())) {
                seen.insert(line.name.toCaseFolded());
                keys.append(line.name);
            }
        }
    }
    return keys;
}

bool CVIniSnapshot::SectionExists(const QString &section) const
{
    for (const auto &document : m_layers)
        if (document->findSection(section) >= 0)
            return true;
    return false;
}

bool CVIniSnapshot::ValueExists(const QString &section, const QString &key) const
{
    for (const auto &document : m_layers)
        if (document->findKey(section, key) >= 0)
            return true;
    return false;
}
