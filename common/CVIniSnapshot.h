#pragma once
// One look at a settings file: the file is read once, when the snapshot is
// made, and every read answers from that copy with CVIniFile's rules (file
// order, case-insensitive look-up, raw values, integers and booleans). For
// code that reads several values together, such as the plug-in list or a
// settings page; CVIniFile's own reads each look at the file anew.

#include <QString>
#include <QStringList>

#include <memory>

struct CVIniDocument;

class CVIniSnapshot
{
public:
    // A missing or unreadable file reads as an empty one.
    explicit CVIniSnapshot(const QString &fileName);

    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal (or "$"/"0x" hexadecimal) integer; def when missing or not a number.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer, 0 meaning false; def when missing or not a number.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    QStringList ReadSections() const;                      // file order
    QStringList ReadSection(const QString &section) const; // keys, file order
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

private:
    std::shared_ptr<const CVIniDocument> m_document;
};
