/*
 * Converts a topic's stored notes to and from a QTextDocument. Load checks the size first, then
 * sends text that does not start with "{\rtf" to a plain-text line splitter and the rest to
 * TCVRtfReader. Each load runs inside a TFreshHistory guard, so the loaded content never enters
 * the undo history. Writing goes through TCVRtfWriter, and an empty document is stored as an empty
 * string. New pictures become document image resources whose format properties carry the bytes the
 * writer encodes later.
 */
#include "CVNotesCodec.h"

#include "CVNotesFormat.h"
#include "CVNotesLimits.h"
#include "CVNotesPictures.h"
#include "CVRtfReader.h"
#include "CVRtfWriter.h"

#include <QAtomicInteger>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Loading starts a fresh undo history: one topic's notes must never be
// undone into another's.
class TFreshHistory
{
public:
    // The constructor turns off undo and clears the document. The destructor turns undo back on
    // and clears the modified flag, so everything inserted while the guard lives is neither
    // undoable nor counted as an edit.
    explicit TFreshHistory(QTextDocument *doc) : m_doc(doc)
    {
        m_doc->setUndoRedoEnabled(false);
        m_doc->clear();
    }
    ~TFreshHistory()
    {
        m_doc->setUndoRedoEnabled(true);
        m_doc->setModified(false);
    }

private:
    QTextDocument *m_doc;
};

// CR, LF and CR LF each end a paragraph: "a\r\nb\rc" gives three blocks. U+2029 and U+0085 become
// line breaks inside the paragraph. Control characters other than tab are dropped.
void LoadPlainText(QStringView text, QTextDocument *doc)
{
    QTextCursor cursor(doc);
    QString line;
    bool first = true;
    const auto flush = [&] {
        // The first line goes into the document's existing empty block; each later one opens a new
        // block.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(line);
        line.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            flush();
        } else if (c == 0x2029 || c == 0x85) {
            line.append(QChar(0x2028));
        } else if ((c >= 0x20 || c == '\t') && c != QChar::ObjectReplacementCharacter
                   && c != 0xFDD0 && c != 0xFDD1 && c != 0xFFFE && c != 0xFFFF) {
            // The same characters the RTF reader leaves out, so that what is
            // written reads back the same.
            line.append(QChar(c));
        }
    }
    // A trailing line end adds no empty paragraph: "a\n" gives one block, while "a\n\n" gives "a"
    // and an empty block.
    if (!line.isEmpty())
        flush(); // the last line had no line end of its own
}

QUrl NewImageName()
{
    // An atomic process-wide counter, so names stay unique across documents and threads; the first
    // name ends in 1.
    static QAtomicInteger<quint64> next = 0;
    return QUrl(QStringLiteral("cvnotes:new/%1").arg(++next));
}

// Registers the image under a fresh name and sizes the format to its pixels. The two properties
// hold the bytes and type that the writer encodes.
QTextImageFormat PictureFormat(QTextDocument *doc, const QImage &image, const QByteArray &data,
                               const QByteArray &type)
{
    const QUrl name = NewImageName();
    doc->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(image.width());
    format.setHeight(image.height());
    format.setProperty(kCVNotesPictureDataProperty, data);
    format.setProperty(kCVNotesPictureTypeProperty, type);
    return format;
}

QByteArray EncodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

} // namespace

TCVNotesLoad TCVNotesCodec::Load(const QString &description, QTextDocument *doc)
{
    TFreshHistory fresh(doc);
    // The guard has already cleared the document, so an oversized note leaves it empty. The
    // message gives the limit in MB (64 MiB >> 20 = 64).
    if (description.size() > kCVNotesMaxLength) {
        TCVNotesLoad load;
        load.Verdict = nvOverLimit;
        load.Message = QStringLiteral("备注超过 %1 MB，无法读取").arg(kCVNotesMaxLength >> 20);
        return load;
    }
    if (!description.startsWith(QLatin1String("{\\rtf"))) {
        LoadPlainText(description, doc);
        return TCVNotesLoad();
    }
    return TCVRtfReader::Read(description, doc);
}

TCVNotesLoad TCVNotesCodec::LoadRtf(const QByteArray &rtf, QTextDocument *doc)
{
    TFreshHistory fresh(doc);
    // fromLatin1 maps each byte to the code point of the same value, so bytes 0x80-0xFF reach the
    // reader unchanged.
    return TCVRtfReader::Read(QString::fromLatin1(rtf), doc, true);
}

QByteArray TCVNotesCodec::ToRtf(const QTextDocument *doc)
{
    return TCVRtfWriter::Write(doc);
}

QString TCVNotesCodec::ToDescription(const QTextDocument *doc)
{
    if (IsEmpty(doc))
        return QString();
    return QString::fromLatin1(TCVRtfWriter::Write(doc));
}

bool TCVNotesCodec::IsEmpty(const QTextDocument *doc)
{
    // A block's length counts its separator, so 1 means no characters. A picture is one object
    // replacement character, which makes its block longer than 1.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.length() > 1)
            return false;
    }
    return true;
}

QString TCVNotesCodec::PlainText(const QTextDocument *doc)
{
    QString out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // CR LF goes between blocks, never after the last one.
        if (block != doc->begin())
            out += QLatin1String("\r\n");
        const QString text = block.text();
        for (QChar c : text) {
            if (c == QChar::ObjectReplacementCharacter)
                continue;
            if (c == QChar::LineSeparator)
                out += QLatin1String("\r\n");
            else
                out += c;
        }
    }
    return out;
}

QString TCVNotesCodec::PlainTextOf(const QString &description)
{
    QTextDocument doc;
    // The verdict is ignored; a description over the limit gives an empty text.
    Load(description, &doc);
    return PlainText(&doc);
}

QString TCVNotesCodec::Hint(const QString &plainText)
{
    if (plainText.size() <= 40)
        return plainText;
    // Index 39 is the 40th unit; if it starts a surrogate pair, cutting after it would split the
    // pair, so only 39 units are kept.
    const int keep = plainText.at(39).isHighSurrogate() ? 39 : 40;
    return plainText.left(keep) + QLatin1String("...");
}

QTextImageFormat TCVNotesCodec::NewPicture(QTextDocument *doc, const QByteArray &fileBytes)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    // The kind is sniffed from the bytes, not from a file name; decoding itself goes through
    // TCVNotesPictures.
    const QByteArray kind = QImageReader::imageFormat(&buffer);
    const QImage image = TCVNotesPictures::DecodeFile(fileBytes);
    if (image.isNull())
        return QTextImageFormat();
    // PNG and JPEG keep the file's own bytes; any other format is re-encoded as PNG.
    if (kind == "png" || kind == "jpeg")
        return PictureFormat(doc, image, fileBytes, kind);
    return PictureFormat(doc, image, EncodePng(image), "png");
}

QTextImageFormat TCVNotesCodec::NewPicture(QTextDocument *doc, const QImage &image)
{
    // The product is taken in 64 bits: 50000 x 50000 is 2.5e9, which would overflow int.
    if (image.isNull() || qint64(image.width()) * image.height() > kCVNotesMaxPicturePixels)
        return QTextImageFormat();
    return PictureFormat(doc, image, EncodePng(image), "png");
}

QTextImageFormat TCVNotesCodec::KeptGroup(QTextDocument *doc, const QByteArray &group)
{
    if (!group.startsWith('{') || !group.endsWith('}'))
        return QTextImageFormat();
    QTextDocument scratch;
    // The group is wrapped in a minimal RTF header so the reader parses it alone into a scratch
    // document.
    TCVRtfReader::Read(QString::fromLatin1("{\\rtf1 " + group + '}'), &scratch, true);
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            QTextImageFormat image = format.toImageFormat();
            // Only the first picture is taken, and its kept group must equal the input exactly;
            // otherwise the input was more than one picture or object group.
            if (image.property(kCVNotesGroupProperty).toByteArray() != group)
                return QTextImageFormat();
            // The shown image is copied into doc before scratch is destroyed, so the format's name
            // resolves there.
            doc->addResource(QTextDocument::ImageResource, QUrl(image.name()),
                             scratch.resource(QTextDocument::ImageResource, QUrl(image.name())));
            return image;
        }
    }
    return QTextImageFormat();
}
