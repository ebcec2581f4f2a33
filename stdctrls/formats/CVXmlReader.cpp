#include "CVXmlReader.h"

#include "CVError.h"
#include "CVXmlHandler.h"
#include "CVXmlScanner.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace {

TCVXmlReader::TReadBy ReadView(QByteArrayView data, TCVXmlHandler &handler)
{
    TCVXmlScanner scanner;
    if (scanner.Parse(data, handler) == TCVXmlScanner::Done)
        return TCVXmlReader::ByScanner;
    handler.Reset();
    QByteArray raw = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    TCVXmlReader::ReadWithQt(buffer, handler);
    return TCVXmlReader::ByQt;
}

// The line and column where the text from the device's position to its
// end ends, counted as QXmlStreamReader counts: CR LF, CR and LF each end a
// line, and the column is the number of UTF-16 units after the last line
// end. The bytes are decoded as the reader decoded them: by the encoding the
// declaration names, else the one a byte-order mark or the first "<" shows,
// else UTF-8.
void EndOfText(QIODevice &device, QStringView declared, qint64 &line, qint64 &column)
{
    QStringDecoder decoder;
    if (!declared.isEmpty())
        decoder = QStringDecoder(declared.toLatin1().constData());
    line = 1;
    column = 0;
    bool afterCr = false;
    for (;;) {
        const QByteArray bytes = device.read(64 * 1024);
        if (bytes.isEmpty())
            break;
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::encodingForData(bytes, u'<')
                                             .value_or(QStringConverter::Utf8));
        const QString text = decoder(bytes);
        for (const QChar c : text) {
            if (c == u'\r' || (c == u'\n' && !afterCr)) {
                ++line;
                column = 0;
            } else if (c != u'\n') {
                ++column;
            }
            afterCr = c == u'\r';
        }
    }
}

} // namespace

TCVXmlReader::TReadBy TCVXmlReader::ReadFile(const QString &fileName, TCVXmlHandler &handler)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw CVError(QStringLiteral("无法读取文件 [ %1 ]：%2").arg(fileName, file.errorString()));
    TReadBy by = ByScanner;
    WithContent(file, [&](QByteArrayView content) { by = ReadView(content, handler); });
    return by;
}

void TCVXmlReader::WithContent(QFile &file, const std::function<void(QByteArrayView)> &use)
{
    const qint64 size = file.size();
#ifdef Q_OS_UNIX
    // The whole file is read once, front to back: map it with its pages
    // in place rather than faulting them in one at a time.
    if (size > 0 && file.handle() >= 0) {
        void *mapped = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                            file.handle(), 0);
        if (mapped != MAP_FAILED) {
            struct TUnmap
            {
                void *At;
                size_t Size;
                ~TUnmap() { munmap(At, Size); }
            } unmap{mapped, size_t(size)};
            use(QByteArrayView(static_cast<const char *>(mapped), size));
            return;
        }
    }
#endif
    if (size > 0) {
        if (uchar *mapped = file.map(0, size)) {
            use(QByteArrayView(reinterpret_cast<const char *>(mapped), size));
            return;
        }
    }
    const QByteArray data = file.readAll();
    use(data);
}

TCVXmlReader::TReadBy TCVXmlReader::ReadData(const QByteArray &data, TCVXmlHandler &handler)
{
    return ReadView(data, handler);
}

void TCVXmlReader::ReadWithQt(QIODevice &device, TCVXmlHandler &handler)
{
    const qint64 start = device.pos();
    QXmlStreamReader reader(&device);
    reader.setNamespaceProcessing(false);
    std::vector<QByteArray> names;
    std::vector<QByteArray> values;
    std::vector<TCVXmlAttribute> attributes;
    QString encoding; // as declared; the reader forgets it after the declaration
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            encoding = reader.documentEncoding().toString();
            break;
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes attrs = reader.attributes();
            names.clear();
            values.clear();
            attributes.clear();
            for (const QXmlStreamAttribute &a : attrs) {
                names.push_back(a.qualifiedName().toUtf8());
                values.push_back(a.value().toUtf8());
            }
            for (size_t i = 0; i < names.size(); ++i)
                attributes.push_back({names[i], values[i]});
            const QByteArray name = reader.qualifiedName().toUtf8();
            handler.StartElement(name, attributes.data(), int(attributes.size()));
            break;
        }
        case QXmlStreamReader::EndElement:
            handler.EndElement();
            break;
        case QXmlStreamReader::Characters:
            handler.Characters(reader.text().toUtf8(), reader.isCDATA());
            break;
        case QXmlStreamReader::Comment:
            handler.Comment();
            break;
        case QXmlStreamReader::ProcessingInstruction:
            handler.ProcessingInstruction();
            break;
        default:
            break;
        }
    }
    if (!reader.hasError())
        return;
    qint64 line = reader.lineNumber();
    qint64 column = reader.columnNumber();
    // A document cut short ends where its text ends. The reader's own line
    // is wrong there when the cut falls inside a CDATA section, comment or
    // processing instruction: it winds its line count back to the start of
    // that piece, to read it again once more data comes, and no more does.
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && !device.isSequential()
        && device.seek(start))
        EndOfText(device, encoding, line, column);
    throw CVError(QStringLiteral("XML 文件格式错误（第 %1 行，第 %2 列）").arg(line).arg(column),
                  reader.errorString());
}
