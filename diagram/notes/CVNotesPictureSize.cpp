/*
 * Changes the size a note's picture is shown at while its stored data stay as they are. OwnSize
 * reads the image the document holds under the picture's name. Resized bounds a pixel size and
 * writes it as the format's width and height. When the format carries a kept RTF group, Resized
 * also rewrites that group's size words through ResizedGroup, at 15 twips a pixel.
 */
#include "CVNotesPictureSize.h"

#include "CVNotesFormat.h"
#include "CVNotesPictures.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace {

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

QSize TCVNotesPictureSize::OwnSize(const QTextDocument *doc, const QTextImageFormat &format)
{
    const QUrl name(format.name());
    if (name == TCVNotesPictures::PlaceholderName())
        return QSize();
    const QVariant resource = doc->resource(QTextDocument::ImageResource, name);
    const QImage image = resource.value<QImage>();
    return image.isNull() ? QSize() : image.size();
}

QTextImageFormat TCVNotesPictureSize::Resized(const QTextImageFormat &format, QSize size)
{
    // Bounded first so that the twips fit. For example, 0 x 5000 becomes 1 x 2184 pixels, which is
    // 15 x 32760 twips.
    size = size.expandedTo(QSize(1, 1)).boundedTo(QSize(kMaxPixels, kMaxPixels));
    QTextImageFormat resized = format;
    resized.setWidth(size.width());
    resized.setHeight(size.height());
    // A format without a kept group, such as a picture inserted in the editor, only changes its
    // width and height.
    const QByteArray group = format.property(kCVNotesGroupProperty).toByteArray();
    if (!group.isEmpty())
        resized.setProperty(kCVNotesGroupProperty, ResizedGroup(group, size * 15));
    return resized;
}

QByteArray TCVNotesPictureSize::ResizedGroup(const QByteArray &group, QSize twips)
{
    const QByteArray w = QByteArray::number(twips.width());
    const QByteArray h = QByteArray::number(twips.height());
    // Goal words a group lacks go right after \pict, where no parameter can
    // run into the picture's data.
    QByteArray missing;
    if (!group.contains("\\picwgoal"))
        missing += "\\picwgoal" + w;
    if (!group.contains("\\pichgoal"))
        missing += "\\pichgoal" + h;
    QByteArray out;
    out.reserve(group.size() + 64);
    const qsizetype n = group.size();
    qsizetype i = 0;
    // Scans one control at a time and copies everything between controls unchanged. A word's
    // parameter, sign included, is read whole so that a size word is replaced whole: with twips
    // 1500 x 750, \picwgoal-5 becomes \picwgoal1500.
    while (i < n) {
        // Picture data and text hold no backslash: jump to the next control.
        const qsizetype slash = group.indexOf('\\', i);
        if (slash < 0) {
            out.append(group.constData() + i, n - i);
            break;
        }
        out.append(group.constData() + i, slash - i);
        i = slash;
        // After \' only two characters are copied as a symbol; the hex digits that follow are
        // copied as plain text on the next pass.
        if (i + 1 >= n || !IsLetter(group[i + 1])) {
            // A control symbol (\\, \{, \', \*...): kept as it is.
            const qsizetype length = qMin<qsizetype>(2, n - i);
            out.append(group.constData() + i, length);
            i += length;
            continue;
        }
        qsizetype p = i + 1;
        while (p < n && IsLetter(group[p]))
            ++p;
        const QByteArrayView word(group.constData() + i + 1, p - i - 1);
        qsizetype end = p;
        if (end < n && group[end] == '-')
            ++end;
        const qsizetype digits = end;
        while (end < n && group[end] >= '0' && group[end] <= '9')
            ++end;
        if (end == digits)
            end = p; // no parameter (a lone '-' is text)
        if (word == "picwgoal" || word == "objw") {
            out += '\\' + word.toByteArray() + w;
        } else if (word == "pichgoal" || word == "objh") {
            out += '\\' + word.toByteArray() + h;
        } else if (word == "picscalex" || word == "picscaley" || word == "objscalex" || word == "objscaley") {
            out += '\\' + word.toByteArray() + "100";
        } else {
            out.append(group.constData() + i, end - i);
            // The missing goal words are inserted straight after each \pict, before anything else:
            // \pict\pngblip becomes \pict\picwgoal1500\pichgoal750\pngblip.
            if (word == "pict")
                out += missing;
        }
        i = end;
    }
    return out;
}
