#include "CVHtmlPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

bool TCVHtmlPicture::DataUrlBytes(const QString &src, QByteArray *bytes)
{
    const QString text = src.trimmed();
    if (!text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    const QString header = text.mid(5, comma - 5);
    const QByteArray payload = text.mid(comma + 1).toLatin1();
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        // Browsers skip blanks inside base64 data.
        QByteArray compact;
        compact.reserve(payload.size());
        for (const char c : payload) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f')
                compact.append(c);
        }
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        *bytes = *decoded;
    } else {
        *bytes = QByteArray::fromPercentEncoding(payload);
    }
    return true;
}

QImage TCVHtmlPicture::Decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024)) + 16);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPixels)
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

QImage TCVHtmlPicture::FromSource(const QString &src)
{
    QByteArray bytes;
    if (DataUrlBytes(src, &bytes))
        return Decode(bytes);
    const QString text = src.trimmed();
    QString path;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(text);
        // file://host/... names another machine's file.
        if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            return QImage();
        // This machine: without the host, which would otherwise stay in the
        // path as "//localhost/...".
        url.setHost(QString());
        path = url.toLocalFile();
        // "file:a.png" or "file:../a.png" is relative to no address: reading
        // it from the working folder would give whatever happens to lie there.
        if (!QDir::isAbsolutePath(path))
            return QImage();
    } else if (QDir::isAbsolutePath(text) && !text.startsWith(QLatin1String("//"))) {
        path = text;
    } else {
        return QImage(); // a web address, or a name relative to no address
    }
    // Regular files only: a device or a pipe could block or never end.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxFileBytes)
        return QImage();
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes)
        return QImage();
    return Decode(bytes);
}
