/*
 * Reads back what the notes codec put into a QTextDocument: its pictures and objects in document
 * order, the image shown for one, and whether stored RTF bytes keep the stored line form.
 */
#include "NotesTestSupport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

QList<QTextImageFormat> Objects(const QTextDocument *doc)
{
    QList<QTextImageFormat> out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                // Neighbouring characters with the same image format merge into one fragment, so
                // each character of the fragment is one picture.
                for (int i = 0; i < it.fragment().length(); ++i)
                    out.append(format.toImageFormat());
            }
        }
    }
    return out;
}

QImage Shown(const QTextDocument *doc, const QTextImageFormat &format)
{
    // Looked up by the format's name as a resource URL; a name with no resource gives a null
    // image.
    return doc->resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
}

bool IsStoredForm(const QByteArray &rtf)
{
    // An empty array fails here too.
    if (!rtf.endsWith("\r\n"))
        return false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const uchar c = uchar(rtf[i]);
        if (c >= 0x80)
            return false;
        // A lone LF or a CR without the LF after it fails, as does any byte outside ASCII.
        if (c == '\n' && (i == 0 || rtf[i - 1] != '\r'))
            return false;
        if (c == '\r' && (i + 1 == rtf.size() || rtf[i + 1] != '\n'))
            return false;
    }
    return true;
}
