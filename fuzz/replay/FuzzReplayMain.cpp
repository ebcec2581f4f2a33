// Replays a fuzz target without libFuzzer: calls its entry point once for
// every file named, so that CTest runs each target over its seeds and its
// kept findings with the ordinary compiler.
//
//   replay_TARGET PATH... [--corpus SUB] [--entry NAME]
//
// A PATH is a file or a folder (read recursively; a missing folder is
// empty). --corpus SUB reads CV_CORPUS_DIR/SUB, the real maps beside the
// project: a clone without them skips them with a message, but under CI
// their absence is a failure. --entry NAME makes the following corpus
// folder give that entry of each archive instead of the archive itself.

#include "UnZipToStreamByName.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

QStringList FilesUnder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {path};
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

void Run(const QString &name, const QByteArray &bytes)
{
    fprintf(stderr, "replay %s (%lld bytes)\n", qPrintable(name), static_cast<long long>(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 0;
    QString entry;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--entry") && i + 1 < argc) {
            entry = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        QString path = arg;
        if (arg == QLatin1String("--corpus") && i + 1 < argc) {
            path = QStringLiteral(CV_CORPUS_DIR "/") + QString::fromLocal8Bit(argv[++i]);
            if (!QFileInfo(path).isDir()) {
                if (!qEnvironmentVariableIsEmpty("CI")) {
                    fprintf(stderr, "the real maps are missing: %s\n", qPrintable(path));
                    return 1;
                }
                fprintf(stderr, "skipped: the real maps are not at %s\n", qPrintable(path));
                continue;
            }
        }
        for (const QString &file : FilesUnder(path)) {
            QByteArray bytes;
            if (!entry.isEmpty() && arg == QLatin1String("--corpus")) {
                if (!UnZipToStreamByName(file, bytes, entry).ok()) {
                    fprintf(stderr, "no %s in %s\n", qPrintable(entry), qPrintable(file));
                    return 1;
                }
            } else {
                QFile in(file);
                if (!in.open(QIODevice::ReadOnly)) {
                    fprintf(stderr, "cannot read %s\n", qPrintable(file));
                    return 1;
                }
                bytes = in.readAll();
            }
            Run(file, bytes);
            ++runs;
        }
        entry.clear();
    }
    fprintf(stderr, "%d inputs replayed\n", runs);
    return 0;
}
