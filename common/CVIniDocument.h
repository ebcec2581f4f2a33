#pragma once
// The lines of a settings file as CVIniFile and CVIniSnapshot see them:
// sections, keys and everything else (comments, blank lines), in file order.
// A line that nobody changes keeps its bytes when the file is written back.

#include <QByteArray>
#include <QList>
#include <QString>

struct CVIniLine
{
    enum Kind { Other, Section, Key };
    QByteArray raw;
    Kind kind = Other;
    QString name;  // section name or key
    QString value; // for keys, trimmed
};

struct CVIniDocument
{
    QList<CVIniLine> lines;
    QByteArray eol = "\n"; // as the file breaks its lines
    bool bom = false;

    // Empty for a missing or unreadable file.
    static CVIniDocument load(const QString &fileName);
    static CVIniLine parse(const QByteArray &raw);
    QByteArray serialize() const;

    // Index of the section's header line, -1 when absent (first one wins).
    int findSection(const QString &section) const;
    // One past the section's last line.
    int sectionEnd(int header) const;
    // Index of the key's line in the section, -1 when absent.
    int findKey(const QString &section, const QString &key) const;
};
