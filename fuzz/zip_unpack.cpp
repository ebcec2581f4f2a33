// libFuzzer target: the zip library's safe unpack of any bytes into a fresh
// folder. Whatever the archive says, nothing may appear outside that folder,
// and nothing inside it may be a link.

#include "FuzzHost.h"

#include "UnZipToFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList Listing(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

void Fail(const char *what, const QString &path)
{
    fprintf(stderr, "zip unpack: %s: %s\n", what, qPrintable(path));
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // root/case/{in.zip,out/}: the listing of root tells what appeared outside.
    const QString root = FuzzScratchDir() + QStringLiteral("/unpack");
    const QString caseDir = root + QStringLiteral("/case");
    QDir(caseDir).removeRecursively();
    QDir().mkpath(caseDir + QStringLiteral("/out"));
    const QString zip = caseDir + QStringLiteral("/in.zip");
    {
        QFile file(zip);
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            abort();
    }
    const QStringList before = Listing(root);
    const CVZipResult result = UnZipToFolder(zip, caseDir + QStringLiteral("/out"));
    const QString out = caseDir + QStringLiteral("/out/");
    for (const QString &path : Listing(root)) {
        if (before.contains(path))
            continue;
        if (!path.startsWith(out))
            Fail("written outside the folder", path);
        const QFileInfo info(path);
        if (info.isSymLink())
            Fail("a link was made", path);
        if (!info.canonicalFilePath().startsWith(out))
            Fail("leads outside the folder", path);
    }
    if (!result.ok() && Listing(root) != before)
        Fail("a refused archive left files", out);
    QDir(caseDir).removeRecursively();
    return 0;
}
