/*
 * Builds a throwaway installation for the updater's tests, along with the data used to compare it
 * and to feed it. The constructor fills a fresh QTemporaryDir through Write, which creates parent
 * folders first. It copies in the program named by CV_STANDIN_PROGRAM with its permissions, then a
 * plugin ini, an engine library and a template. Snapshot reads a folder back into a QMap, sorted
 * by relative path, of mode and bytes, and PrintTo shortens such a map for gtest failure output.
 * StandInWithVersion patches the program's FileVersion value in place; GoodPackage uses it to zip
 * a newer program, and UpdateListXml writes the list that offers it.
 */
#include "UpdateTestInstallation.h"

#include "ZipFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

// Reads the whole file named by the build-time CV_STANDIN_PROGRAM macro; the constructor and
// StandInWithVersion both start from these bytes.
QByteArray StandInBytes()
{
    QFile file(QStringLiteral(CV_STANDIN_PROGRAM));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QString StandInVersion()
{
    return QStringLiteral("1.0.0.0");
}

QByteArray StandInWithVersion(const QByteArray &version)
{
    QByteArray bytes = StandInBytes();
    // The explicit length of 12 makes the NUL part of the key, so a match must end at the key's
    // terminator and the value starts right after it.
    const QByteArray key("FileVersion\0", 12);
    const int at = bytes.indexOf(key);
    if (at < 0)
        return {};
    const int value = at + key.size();
    const int end = bytes.indexOf('\0', value);
    if (end - value != version.size())
        return {};
    bytes.replace(value, version.size(), version);
    return bytes;
}

FolderSnapshot Snapshot(const QString &dir)
{
    FolderSnapshot snapshot;
    // Hidden and System entries are listed so dot folders and special files left behind show up in
    // a comparison; NoDotAndDotDot keeps . and .. out.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The trailing slash makes mid(root.size()) drop the separator as well, so
    // <dir>/templates/a.cvt becomes templates/a.cvt.
    const QString root = QDir(dir).absolutePath() + QLatin1Char('/');
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = info.absoluteFilePath().mid(root.size());
        if (info.isDir()) {
            // A trailing slash and empty bytes key a folder, so an empty folder left over still
            // differs from its absence and never collides with a file of the same name.
            snapshot.insert(relative + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile file(info.absoluteFilePath());
        file.open(QIODevice::ReadOnly);
        // Only the permission bits are kept, written in octal: a file at 0755 holding "ab" is
        // stored as "755:ab".
        struct stat status {};
        ::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &status);
        snapshot.insert(relative, QByteArray::number(int(status.st_mode & 07777), 8) + ':' + file.readAll());
    }
    return snapshot;
}

void PrintTo(const FolderSnapshot &snapshot, std::ostream *out)
{
    *out << "{";
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
        // Splits at the first colon, which Snapshot writes after the mode. Folder values are
        // empty, so indexOf gives -1 and only their path is printed; "755:ab" prints as 755 and 2
        // bytes.
        const int colon = it.value().indexOf(':');
        *out << "\n  " << it.key().toStdString();
        if (colon > 0)
            *out << " " << it.value().left(colon).toStdString() << " " << (it.value().size() - colon - 1) << " bytes";
    }
    *out << " }";
}

QString Sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A null edition or downUrl drops its element, while an empty but non-null string keeps an empty
// element, so tests can tell missing from blank. The sha256 element is dropped when merely empty.
// Note and URL are HTML-escaped so characters such as & or < stay inside their elements.
QByteArray UpdateListXml(const QString &edition, const QString &downUrl, const QString &sha256, const QString &note)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<newedition>");
    if (!edition.isNull())
        xml += QStringLiteral("<Edition>%1</Edition>").arg(edition);
    xml += QStringLiteral("<Date>2026-12-01</Date><Note>%1</Note>").arg(note.toHtmlEscaped());
    if (!downUrl.isNull())
        xml += QStringLiteral("<DownURL>%1</DownURL>").arg(downUrl.toHtmlEscaped());
    if (!sha256.isEmpty())
        xml += QStringLiteral("<SHA256>%1</SHA256>").arg(sha256);
    xml += QStringLiteral("</newedition>\n");
    return xml.toUtf8();
}

// QTemporaryDir replaces the XXXXXX with random characters, so each instance gets its own folder,
// which is removed when the object is destroyed.
UpdateTestInstallation::UpdateTestInstallation(const QString &parent)
    : m_dir(parent.isEmpty() ? QDir::tempPath() + QStringLiteral("/cvupdate-test-XXXXXX")
                             : parent + QStringLiteral("/cvupdate-test-XXXXXX"))
{
    Write(QStringLiteral("Corvanta"), StandInBytes());
    // Write creates an ordinary file, so the source program's permissions, execute bits included,
    // are copied over separately.
    QFile::setPermissions(Path(QStringLiteral("Corvanta")), QFile::permissions(QStringLiteral(CV_STANDIN_PROGRAM)));
    Write(QStringLiteral("CVPlugin.ini"), "[CVEngine]\nName=libCVEngine.so\n");
    Write(QStringLiteral("libCVEngine.so"), "engine 1");
    Write(QStringLiteral("templates/default.cvt"), "template 1");
}

void UpdateTestInstallation::Write(const QString &relative, const QByteArray &bytes)
{
    // mkpath runs first so nested names such as templates/default.cvt work in a fresh folder;
    // WriteOnly truncates any existing file.
    QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
    QFile file(Path(relative));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray ZipBytes(const QVector<QuaZipItem> &items)
{
    // The temporary file is opened only to reserve a unique name, then closed so WriteQuaZip can
    // write to that path, and reopened to read the archive back; it is deleted when it leaves
    // scope.
    QTemporaryFile file;
    file.open();
    file.close();
    WriteQuaZip(file.fileName(), items);
    file.open();
    return file.readAll();
}

QByteArray UpdateTestInstallation::GoodPackage() const
{
    // Written elsewhere: no Unix mode for "Corvanta", which keeps the
    // permissions of the program it replaces.
    RawZipEntry program = RawFile("Corvanta", StandInWithVersion("2.0.0.0"));
    program.versionMadeBy = 0x0014;
    program.externalAttributes = 0x20;
    // The package leaves libCVEngine.so and templates/default.cvt out, so tests can check that
    // files it does not name stay untouched.
    return BuildZip({program, RawFile("CVPlugin.ini", "[CVEngine]\nName=libCVEngine.so\n; 2\n"),
                     RawFile("templates/new.cvt", "template 2")});
}
