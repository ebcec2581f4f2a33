#include "CVIniFile.h"

#include "CVError.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// One line of the file. Untouched lines keep their bytes.
struct IniLine
{
    enum Kind { Other, Section, Key };
    QByteArray raw;
    Kind kind = Other;
    QString name;  // section name or key
    QString value; // for keys
};

struct IniDocument
{
    QList<IniLine> lines;
    QByteArray eol = "\n";
    bool bom = false;

    static IniLine parse(const QByteArray &raw)
    {
        IniLine line;
        line.raw = raw;
        const QString text = QString::fromUtf8(raw).trimmed();
        if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
            return line;
        if (text.startsWith(u'[')) {
            const int close = text.indexOf(u']');
            if (close > 0) {
                line.kind = IniLine::Section;
                line.name = text.mid(1, close - 1).trimmed();
            }
            return line;
        }
        const int eq = text.indexOf(u'=');
        if (eq > 0) {
            line.kind = IniLine::Key;
            line.name = text.left(eq).trimmed();
            line.value = text.mid(eq + 1).trimmed();
            if (line.name.isEmpty())
                line.kind = IniLine::Other;
        }
        return line;
    }

    static IniDocument load(const QString &fileName)
    {
        IniDocument doc;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return doc;
        QByteArray data = file.readAll();
        if (data.startsWith("\xEF\xBB\xBF")) {
            data.remove(0, 3);
            doc.bom = true;
        }
        const int firstBreak = data.indexOf('\n');
        if (firstBreak > 0 && data.at(firstBreak - 1) == '\r')
            doc.eol = "\r\n";
        QList<QByteArray> rows = data.split('\n');
        if (!rows.isEmpty() && rows.last().isEmpty())
            rows.removeLast(); // the file's final line break
        doc.lines.reserve(rows.size());
        for (QByteArray &row : rows) {
            if (row.endsWith('\r'))
                row.chop(1);
            doc.lines.append(parse(row));
        }
        return doc;
    }

    QByteArray serialize() const
    {
        QByteArray out;
        if (bom)
            out += "\xEF\xBB\xBF";
        for (const IniLine &line : lines) {
            out += line.raw;
            out += eol;
        }
        return out;
    }

    // Index of the section's header line, -1 when absent (first one wins).
    int findSection(const QString &section) const
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).kind == IniLine::Section && sameName(lines.at(i).name, section))
                return i;
        return -1;
    }

    // One past the section's last line.
    int sectionEnd(int header) const
    {
        int i = header + 1;
        while (i < lines.size() && lines.at(i).kind != IniLine::Section)
            ++i;
        return i;
    }

    int findKey(const QString &section, const QString &key) const
    {
        const int header = findSection(section);
        if (header < 0)
            return -1;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (lines.at(i).kind == IniLine::Key && sameName(lines.at(i).name, key))
                return i;
        return -1;
    }
};

IniLine keyLine(const QString &key, const QString &value)
{
    return IniDocument::parse(key.toUtf8() + '=' + value.toUtf8());
}

void checkName(const QString &name, bool isKey)
{
    const bool bad = name.trimmed().isEmpty() || name.contains(u'\n') || name.contains(u'\r')
            || (isKey && (name.contains(u'=') || name.trimmed().startsWith(u'[')))
            || (!isKey && name.contains(u']'));
    if (bad)
        throw CVError(QStringLiteral("无效的配置项名称 [ %1 ]").arg(name));
}

// Runs one read-modify-write under the file's lock. change() answers whether
// it changed the document; an unchanged document is not written.
template <typename Change>
void modifyFile(const QString &fileName, Change change)
{
    QLockFile lock(fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    // Without the lock (a read-only folder, say) the save below decides.
    const bool locked = lock.tryLock(5000);
    IniDocument doc = IniDocument::load(fileName);
    if (change(doc)) {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(doc.serialize()) < 0 || !file.commit())
            throw CVError(QStringLiteral("无法写入配置文件 [ %1 ]").arg(QDir::toNativeSeparators(fileName)));
    }
    if (locked)
        lock.unlock();
}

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

CVIniFile::CVIniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

QString CVIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const IniDocument doc = IniDocument::load(m_fileName);
    const int index = doc.findKey(section, key);
    return index < 0 ? def : doc.lines.at(index).value;
}

int CVIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const IniDocument doc = IniDocument::load(m_fileName);
    const int index = doc.findKey(section, key);
    if (index < 0)
        return def;
    bool ok = false;
    const int value = parseInteger(doc.lines.at(index).value, &ok);
    return ok ? value : def;
}

bool CVIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void CVIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    checkName(section, false);
    checkName(key, true);
    // A line break would start a new line of the file: keep the value on one.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    modifyFile(m_fileName, [&](IniDocument &doc) {
        const int index = doc.findKey(section, key);
        if (index >= 0) {
            if (doc.lines.at(index).value == flat.trimmed())
                return false;
            doc.lines[index] = keyLine(doc.lines.at(index).name, flat);
            return true;
        }
        const int header = doc.findSection(section);
        if (header < 0) {
            if (!doc.lines.isEmpty() && !doc.lines.last().raw.trimmed().isEmpty())
                doc.lines.append(IniDocument::parse(QByteArray()));
            doc.lines.append(IniDocument::parse('[' + section.trimmed().toUtf8() + ']'));
            doc.lines.append(keyLine(key.trimmed(), flat));
            return true;
        }
        // After the section's last key (or its header), before any trailing
        // blank lines and comments that lead into the next section.
        int insertAt = header + 1;
        const int end = doc.sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (doc.lines.at(i).kind == IniLine::Key)
                insertAt = i + 1;
        doc.lines.insert(insertAt, keyLine(key.trimmed(), flat));
        return true;
    });
}

void CVIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void CVIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList CVIniFile::ReadSections() const
{
    const IniDocument doc = IniDocument::load(m_fileName);
    QStringList names;
    for (const IniLine &line : doc.lines) {
        if (line.kind != IniLine::Section)
            continue;
        bool seen = false;
        for (const QString &name : std::as_const(names))
            seen = seen || sameName(name, line.name);
        if (!seen)
            names.append(line.name);
    }
    return names;
}

QStringList CVIniFile::ReadSection(const QString &section) const
{
    const IniDocument doc = IniDocument::load(m_fileName);
    QStringList keys;
    const int header = doc.findSection(section);
    if (header < 0)
        return keys;
    const int end = doc.sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (doc.lines.at(i).kind == IniLine::Key)
            keys.append(doc.lines.at(i).name);
    return keys;
}

bool CVIniFile::SectionExists(const QString &section) const
{
    return IniDocument::load(m_fileName).findSection(section) >= 0;
}

bool CVIniFile::ValueExists(const QString &section, const QString &key) const
{
    return IniDocument::load(m_fileName).findKey(section, key) >= 0;
}

void CVIniFile::DeleteKey(const QString &section, const QString &key)
{
    if (!ValueExists(section, key))
        return;
    modifyFile(m_fileName, [&](IniDocument &doc) {
        const int index = doc.findKey(section, key);
        if (index < 0)
            return false;
        doc.lines.removeAt(index);
        return true;
    });
}

void CVIniFile::EraseSection(const QString &section)
{
    if (!SectionExists(section))
        return;
    modifyFile(m_fileName, [&](IniDocument &doc) {
        const int header = doc.findSection(section);
        if (header < 0)
            return false;
        doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + doc.sectionEnd(header));
        return true;
    });
}
