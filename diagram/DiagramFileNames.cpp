/*
 * Makes the file names the document commands use: a new map's name from its first topic's text, an
 * exported image's name and format, a path form for comparing files, the folder where a save may
 * start, and the documents folder with a fallback. The functions are independent of each other,
 * except that SaveFolderFor uses ComparablePath to resolve links.
 */
#include "DiagramFileNames.h"

#include "ORBFuncUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DiagramFileNames {

namespace {
// Linux allows 255 bytes in a name; ".cv" and a spare byte leave 251.
constexpr int kMaxNameBytes = 251;

// A suffix as typed, paired with the Qt image format name written for it.
struct TImageKind
{
    const char *Suffix;
    const char *Format;
};
// In the order of the export dialog's filter entries.
constexpr TImageKind kImageKinds[] = {{"png", "png"}, {"jpg", "jpeg"}, {"bmp", "bmp"}};
} // namespace

QString ProposedMapName(const QString &FirstDocName)
{
    QString name;
    int bytes = 0;
    // Walking the text by code point keeps each surrogate pair together, so the cut never splits a
    // character.
    const QList<uint> chars = FirstDocName.toUcs4();
    for (uint c : chars) {
        if (c == '/' || c == 0 || QChar::category(char32_t(c)) == QChar::Other_Control)
            continue;
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        const int size = int(one.toUtf8().size());
        // Stops at the first character that would go past the limit. For example, 83 three-byte
        // CJK characters use 249 bytes; an 84th would make 252, so the name keeps 83 characters.
        if (bytes + size > kMaxNameBytes)
            break;
        bytes += size;
        name += one;
    }
    // An empty result means there is no name to propose, and no bare ".cv" is returned.
    return name.isEmpty() ? QString() : name + QStringLiteral(".cv");
}

QString ImageFileName(const QString &Typed, int FilterEntry, QByteArray *Format)
{
    // The suffix after the last dot, lowercased, so "Map.JPEG" gives "jpeg".
    const QString suffix = QFileInfo(Typed).suffix().toLower();
    for (const TImageKind &kind : kImageKinds) {
        // "jpeg" matches the jpg row through its format. Whenever a suffix matches, the name is
        // kept exactly as typed.
        if (suffix == QLatin1String(kind.Suffix)
            || (suffix == QLatin1String("jpeg") && qstrcmp(kind.Format, "jpeg") == 0)) {
            if (Format)
                *Format = kind.Format;
            return Typed;
        }
    }
    // An entry out of range falls back to PNG. For example, entry 1 and "chart" give "chart.jpg"
    // with the format "jpeg", while "a.gif" with entry 0 becomes "a.gif.png".
    const TImageKind &chosen = kImageKinds[FilterEntry >= 0 && FilterEntry < 3 ? FilterEntry : 0];
    if (Format)
        *Format = chosen.Format;
    return Typed + u'.' + QLatin1String(chosen.Suffix);
}

QString ComparablePath(const QString &Path)
{
    if (Path.isEmpty())
        return QString();
    const QFileInfo info(Path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing file gets its
    // cleaned absolute path instead.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString SaveFolderFor(const QString &File)
{
    if (File.isEmpty())
        return QString();
    const QString folder = QFileInfo(File).absolutePath();
    // As named, and with links resolved: the samples may be linked in.
    auto within = [](const QString &path, const QString &root) {
        // The trailing "/" keeps "/opt/app2" from counting as inside "/opt/app".
        return path == root || path.startsWith(root + u'/');
    };
    // Both forms are tried, so a file reached through a link into AppPath() is caught, as well as
    // one named under AppPath() whose link points elsewhere.
    const bool inInstallation = within(QDir::cleanPath(folder), QDir::cleanPath(AppPath()))
                                || within(ComparablePath(folder), ComparablePath(AppPath()));
    if (inInstallation || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
        return QString();
    return folder;
}

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is unset or is not a directory.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace DiagramFileNames
