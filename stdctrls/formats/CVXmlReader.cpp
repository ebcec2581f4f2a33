#include "CVXmlReader.h"

#include "CVError.h"
#include "CVXmlHandler.h"
#include "CVXmlScanner.h"

#include <QBuffer>
#include <QFile>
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
    QXmlStreamReader reader(&device);
    reader.setNamespaceProcessing(false);
    std::vector<QByteArray> names;
    std::vector<QByteArray> values;
    std::vector<TCVXmlAttribute> attributes;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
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
    if (reader.hasError())
        throw CVError(QStringLiteral("XML 文件格式错误（第 %1 行，第 %2 列）")
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber()),
                      reader.errorString());
}
