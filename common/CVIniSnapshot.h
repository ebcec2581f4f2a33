#pragma once
// One look at a settings file: the file is read once, when the snapshot is
// made, and every read answers from that copy with CVIniFile's rules (file
// order, case-insensitive look-up, raw values, integers and booleans). For
// code that reads several values together, such as the plug-in list or a
// settings page; CVIniFile's own reads each look at the file anew.
//
// The user's settings ("Corvanta.ini", "Diagram.ini") are read with the
// scope UserSettings: where the installation cannot be written, the user's
// file of the same name is read first and the installation's after it
// (CVIniLayers).

#include <QString>
#include <QList>
#include <QStringList>

#include <memory>

struct CVIniDocument;

enum class CVIniScope { File, UserSettings };

class CVIniSnapshot
{
public:
    // A missing or unreadable file reads as an empty one.
    explicit CVIniSnapshot(const QString &fileName, CVIniScope scope = CVIniScope::File);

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
    // The user's file first when it is read, then the installation's.
    QList<std::shared_ptr<const CVIniDocument>> m_layers;
};
