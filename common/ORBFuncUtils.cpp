/*
 * Small process and desktop helpers: the program's file and folder (with an override), opening
 * files, URLs and web pages through the desktop, folder pickers, debug output, version lookup, MD5
 * hex and line-wrapped Base64. Shell asks for confirmation before opening a file that looks
 * runnable, and passes only a few URL schemes to the desktop.
 */
#include "ORBFuncUtils.h"

#include "CVPrompt.h"
#include "CVVersionRecord.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

QString AppFileName()
{
    // The program file does not move while it runs.
    static const QString program = [] {
        // Once the marker is chopped, the path names whatever file now sits at that place, not the
        // running image.
        QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        // The kernel marks a program file replaced while running (an update).
        const QLatin1String deleted(" (deleted)");
        if (path.endsWith(deleted))
            path.chop(deleted.size());
        return path;
    }();
    return program;
}

namespace {
QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString &movedAppPath()
{
    static QString folder;
    return folder;
}
} // namespace

QString AppPath()
{
    // A folder set through SetAppPath takes precedence. An empty argument there restores the
    // program's own folder, which is computed once and ends with a slash.
    const QString &moved = movedAppPath();
    if (!moved.isEmpty())
        return moved;
    static const QString folder = withSlash(QFileInfo(AppFileName()).absolutePath());
    return folder;
}

void SetAppPath(const QString &folder)
{
    movedAppPath() = folder.isEmpty() ? QString() : withSlash(folder);
}

namespace {

bool isExecutableFile(const QFileInfo &info)
{
    // An x bit, a MIME type that inherits a listed runnable type, or a listed suffix compared in
    // lower case is enough. For example, "Setup.EXE" matches "exe" even without the x bit.
    if (info.isExecutable())
        return true;
    // Files the desktop would run rather than show, even without the x bit.
    static const char *const runnable[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/x-msi", "application/x-bat",
        "application/x-java-archive", "application/vnd.microsoft.portable-executable",
        "text/x-python", "text/x-python3", "application/x-perl", "application/x-ruby",
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char *name : runnable)
        if (type.inherits(QLatin1String(name)))
            return true;
    static const char *const suffixes[] = {"exe", "com", "bat", "cmd", "msi", "scr", "pif",
                                           "sh", "desktop", "jar", "vbs", "js", "ps1", "run",
                                           "appimage", "py", "pl"};
    const QString suffix = info.suffix().toLower();
    for (const char *s : suffixes)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}

void openFile(const QString &path)
{
    const QFileInfo info(path);
    // Missing paths are ignored without a message. Only regular files can prompt, so a directory
    // opens without asking, and any answer but Yes abandons the open.
    if (!info.exists())
        return;
    if (info.isFile() && isExecutableFile(info)) {
        const QString question = QStringLiteral("“%1”是可执行文件，打开它可能会运行其中的程序。\n确定要打开吗？")
                                         .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
        if (CVPrompt::MessageBox(nullptr, question, QStringLiteral("提示"), CVPrompt::MB_YESNO,
                                 CVPrompt::MB_ICONWARNING)
            != CVPrompt::IDYES)
            return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace

bool Shell(const QString &s)
{
    const QString target = s.trimmed();
    if (target.isEmpty())
        return true;
    // Absolute paths and paths starting with ./ or ../ are opened as files and always return true,
    // even when the file is missing or the user declines.
    if (target.startsWith(u'/') || target.startsWith(QLatin1String("./"))
        || target.startsWith(QLatin1String("../"))) {
        openFile(target);
        return true;
    }
    if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + target, QUrl::TolerantMode));
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    // The scheme must be longer than one letter, so "C:/x", whose scheme would be "c", falls
    // through to a plain file name.
    if (url.isValid() && scheme.size() > 1) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
            || scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto")) {
            return QDesktopServices::openUrl(url);
        } else if (scheme == QLatin1String("file") && url.isLocalFile()) {
            openFile(url.toLocalFile());
        }
        return true; // any other scheme could run a handler the user never chose
    }
    // A plain relative file name.
    openFile(target);
    return true;
}

void OpenWebPage(QWidget *owner, const QString &url)
{
    if (Shell(url))
        return;
    qWarning("Corvanta: no web browser could be started for %s", qPrintable(url));
    CVPrompt::MessageBox(owner,
                         QStringLiteral("无法启动网页浏览器，网页没有打开。\n"
                                        "请复制下面的地址，粘贴到浏览器的地址栏中打开：\n\n%1")
                             .arg(url),
                         QStringLiteral("打开网页"), CVPrompt::MB_OK, CVPrompt::MB_ICONWARNING);
}

QString SelFolder(QWidget *owner, const QString &title, bool includeFiles)
{
    // includeFiles chooses a dialog that accepts files as well as folders. Neither dialog starts
    // in a preset folder.
    if (includeFiles)
        return CVPrompt::GetFileOrDirectory(owner, title, QString());
    return CVPrompt::GetExistingDirectory(owner, title, QString());
}

void Debug(const QString &s)
{
    qDebug().noquote() << s;
}

void Debug(int i)
{
    qDebug().noquote() << QString::number(i);
}

QString GetVerInfo(const QString &fileName, const QString &key)
{
    return CVReadVersionRecord(fileName, key);
}

QString MD5S(const QByteArray &bytes)
{
    // toHex gives 32 lower-case ASCII hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString MD5S(const QString &text)
{
    return MD5S(text.toUtf8());
}

QByteArray EncodeBase64(const void *input, int size)
{
    if (!input || size <= 0)
        return {};
    const QByteArray encoded =
            QByteArray::fromRawData(static_cast<const char *>(input), size).toBase64();
    constexpr int lineLength = 76;
    QByteArray out;
    // Reserves two bytes of CRLF for each full 76-character line.
    out.reserve(encoded.size() + (encoded.size() / lineLength) * 2);
    for (int at = 0; at < encoded.size(); at += lineLength) {
        const int n = qMin(lineLength, int(encoded.size()) - at);
        out.append(encoded.constData() + at, n);
        // CRLF follows full lines only, so a short last line ends without one. For example, 60
        // input bytes encode to 80 characters: 76 characters and CRLF, then 4 characters.
        if (n == lineLength)
            out.append("\r\n", 2);
    }
    return out;
}
