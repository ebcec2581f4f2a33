/*
 * Reads a settings file into a list of lines, each keeping its raw bytes beside the kind, name and
 * value parse() reads from them, and writes the list back by joining those raw bytes with the
 * file's own line break. load() splits and parses, and serialize() reverses it. findSection,
 * sectionEnd and findKey give the indices callers use to edit the list, with names matched
 * case-insensitively.
 */
#include "CVIniDocument.h"

#include <QFile>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

CVIniLine CVIniDocument::parse(const QByteArray &raw)
{
    CVIniLine line;
    line.raw = raw;
    const QString text = QString::fromUtf8(raw).trimmed();
    // Blank lines and lines starting with ';' or '#' stay Other. So does a '[' line without ']',
    // and a line with no '=' or with '=' first.
    if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
        return line;
    if (text.startsWith(u'[')) {
        const int close = text.indexOf(u']');
        if (close > 0) {
            line.kind = CVIniLine::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const int eq = text.indexOf(u'=');
    if (eq > 0) {
        line.kind = CVIniLine::Key;
        line.name = text.left(eq).trimmed();
        line.value = text.mid(eq + 1).trimmed();
        if (line.name.isEmpty())
            line.kind = CVIniLine::Other;
    }
    return line;
}

CVIniDocument CVIniDocument::load(const QString &fileName)
{
    CVIniDocument doc;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return doc;
    QByteArray data = file.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        doc.bom = true;
    }
    // The line break is judged from the first line only: "a\r\nb\n" is taken as CRLF, and
    // serialize then ends every line, "b" too, with "\r\n".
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

QByteArray CVIniDocument::serialize() const
{
    QByteArray out;
    if (bom)
        out += "\xEF\xBB\xBF";
    // Every line, the last one too, is followed by eol, so a file that lacked a final break gains
    // one.
    for (const CVIniLine &line : lines) {
        out += line.raw;
        out += eol;
    }
    return out;
}

int CVIniDocument::findSection(const QString &section) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).kind == CVIniLine::Section && sameName(lines.at(i).name, section))
            return i;
    return -1;
}

int CVIniDocument::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines.size() && lines.at(i).kind != CVIniLine::Section)
        ++i;
    return i;
}

int CVIniDocument::findKey(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (lines.at(i).kind == CVIniLine::Key && sameName(lines.at(i).name, key))
            return i;
    return -1;
}
