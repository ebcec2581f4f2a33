// Fuzzes the updater's reader of the update list the site publishes: any
// bytes up to the list's size bound, read as XML, then every text the updater
// takes from it, the offered version compared with an installed one, the
// package checksum and the package's file name.

#include "PackageName.h"
#include "UpdateList.h"
#include "VersionNumber.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

// The updater refuses lists above 1 MiB before reading them.
constexpr size_t kMaxListSize = 1024 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxListSize)
        return 0;
    CVUpdateList list;
    if (!list.Read(QByteArray(reinterpret_cast<const char *>(data), int(size))))
        return 0;
    const QString edition = list.Edition();
    const QString date = list.Date();
    const QStringList lines = CVUpdateList::NoteLines(list.Note());
    const QByteArray sha256 = list.Sha256();
    if (!sha256.isEmpty() && sha256.size() != 32)
        __builtin_trap();
    const QUrl url(list.DownURL().trimmed(), QUrl::TolerantMode);
    const QString name = PackageFileName(url, QStringLiteral("/nonexistent-cvupdate-fuzz/"));
    if (name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name.startsWith(QLatin1Char('.')))
        __builtin_trap();
    // Never offered against itself; newer one way is older the other way.
    const QString installed = QStringLiteral("1.0.0.0");
    const CVOfferedVersion offered = CompareOfferedVersion(edition, installed);
    const CVOfferedVersion back = CompareOfferedVersion(installed, edition);
    if (CompareOfferedVersion(edition, edition) != CVOfferedVersion::Same
        || (offered == CVOfferedVersion::Same) != (edition == installed)
        || (offered == CVOfferedVersion::Newer) != (back == CVOfferedVersion::Older))
        __builtin_trap();
    (void)date;
    (void)lines;
    return 0;
}
