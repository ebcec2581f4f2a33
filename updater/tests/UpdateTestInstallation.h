#pragma once
// A temporary installation for the updater's tests: a stand-in "Corvanta"
// with a version record and a few files, snapshots to compare it file by
// file, and packages and update lists to offer.

#include "QuaZipWriter.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// The stand-in program's bytes with its FileVersion value replaced by one of
// the same length ("1.0.0.0" -> "2.0.0.0").
QByteArray StandInWithVersion(const QByteArray &version);
QByteArray StandInBytes();
QString StandInVersion();

// Every file below dir (hidden ones included) as "<octal mode>:<bytes>"; folders as "name/" with empty bytes.
using FolderSnapshot = QMap<QString, QByteArray>;
FolderSnapshot Snapshot(const QString &dir);
// Failures print each path with its mode and size, not every byte.
void PrintTo(const FolderSnapshot &snapshot, std::ostream *out);

QString Sha256Hex(const QByteArray &data);
// An update list offering edition; sha256 "" leaves the element out.
QByteArray UpdateListXml(const QString &edition, const QString &downUrl, const QString &sha256,
                         const QString &note = QStringLiteral("修正了若干问题\n新增模板"));

class UpdateTestInstallation
{
public:
    // A fresh folder under parent (the system's temporary folder when empty).
    explicit UpdateTestInstallation(const QString &parent = QString());
    QString AppDir() const { return m_dir.path() + QLatin1Char('/'); }
    QString Path(const QString &relative) const { return AppDir() + relative; }
    void Write(const QString &relative, const QByteArray &bytes);
    // A package that replaces "Corvanta" with version 2.0.0.0 and
    // "CVPlugin.ini", and adds "templates/new.cvt".
    QByteArray GoodPackage() const;

private:
    QTemporaryDir m_dir;
};

QByteArray ZipBytes(const QVector<QuaZipItem> &items);
