#pragma once
// The settings files ("Corvanta.ini", "Diagram.ini", "CVPlugin.ini"): sections
// and keys in file order, case-insensitive look-up, raw values, booleans
// written "1"/"0". Every read looks at the file as it is now and every write
// is a fresh read-modify-write saved atomically, so two modules (or two
// programs) sharing one file keep each other's keys. Lines the class does not
// change (comments, foreign keys) are written back byte for byte. To read
// several values with one look at the file, use CVIniSnapshot.
//
// The user's settings use the scope UserSettings: where the installation
// cannot be written, writes go to the user's file of the same name and reads
// look there first (CVIniLayers); a write that fails on the installation is
// made to the user's file instead.

#include "CVIniSnapshot.h"

#include <QString>
#include <QStringList>

#include <exception>

class CVIniFile
{
public:
    explicit CVIniFile(const QString &fileName, CVIniScope scope = CVIniScope::File);

    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal (or "$"/"0x" hexadecimal) integer; def when missing or not a number.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer, 0 meaning false; def when missing or not a number.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // Writes throw CVError when the file cannot be saved; the previous file
    // is then left as it was.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    QStringList ReadSections() const;                      // file order
    QStringList ReadSection(const QString &section) const; // keys, file order
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);

    QString FileName() const { return m_fileName; }

    // Shows the failure of a settings write that no dialog reports (one made
    // at exit, say) in the error box the first time it happens in a run, and
    // only logs it afterwards: the user hears of it once, never not at all.
    static void ReportWriteFailure(const std::exception &error);

private:
    template <typename Change> void Modify(Change change);

    QString m_fileName;
    CVIniScope m_scope = CVIniScope::File;
};
