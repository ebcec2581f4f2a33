/*
 * Sizes and paints the pictures and objects of a note document, taking each picture from the
 * document's image resource named by its format. ShownSize is shared by layout (intrinsicSize) and
 * by the editor, which uses it to place handles, so both agree on where a picture stands. Large
 * pictures drawn smaller are scaled once and cached by name until the picture or the target size
 * changes.
 */
#include "CVNotesImageHandler.h"

#include "CVNotesPictures.h"

#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// The format's name is the resource URL; either a QImage or a QPixmap resource is accepted, and a
// null image means none is there.
QImage ImageOf(QTextDocument *doc, const QTextImageFormat &format)
{
    const QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.canConvert<QImage>())
        return resource.value<QImage>();
    if (resource.canConvert<QPixmap>())
        return resource.value<QPixmap>().toImage();
    return QImage();
}

} // namespace

QSizeF TCVNotesImageHandler::ShownSize(QTextDocument *doc, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    QSizeF size(image.width(), image.height());
    // A width or height that is not positive falls back to the picture's own pixels, or 64 by 64
    // when it has none.
    if (size.width() <= 0 || size.height() <= 0) {
        const QImage shown = ImageOf(doc, image);
        size = shown.isNull() ? QSizeF(64, 64) : QSizeF(shown.size());
    }
    // Room left inside the margins, less 4: a text width of 400 with margin 4 gives 388, so a 776
    // by 200 picture is shown at 388 by 100.
    const qreal room = doc->textWidth() - 2 * doc->documentMargin() - 4;
    if (doc->textWidth() > 0 && room > 16 && size.width() > room)
        size = QSizeF(room, size.height() * room / size.width());
    return size;
}

QSizeF TCVNotesImageHandler::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    return ShownSize(doc, format);
}

void TCVNotesImageHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                                      const QTextFormat &format)
{
    const QTextImageFormat imageFormat = format.toImageFormat();
    // The placeholder name never shows a resource, even if one is stored under it.
    const QImage image = QUrl(imageFormat.name()) == TCVNotesPictures::PlaceholderName()
        ? QImage()
        : ImageOf(doc, imageFormat);
    if (image.isNull()) {
        TCVNotesPictures::DrawPlaceholder(painter, rect);
        return;
    }
    // The target is in device pixels, so on a ratio-2 screen a 100 by 50 rect is scaled to 200 by
    // 100.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize target = (rect.size() * ratio).toSize();
    if (qint64(image.width()) * image.height() > 256 * 256 && !target.isEmpty()
        && (target.width() < image.width() || target.height() < image.height())) {
        // A large picture shown smaller: scaled once for this size.
        TScaled &scaled = m_scaled[imageFormat.name()];
        if (scaled.Key != image.cacheKey() || scaled.Size != target) {
            // The lookup above has already added this name's entry. Clearing leaves the reference
            // dangling, so the draw starts again and makes a fresh entry.
            if (m_scaled.size() > 64) { // pictures gone from the document
                m_scaled.clear();
                return drawObject(painter, rect, doc, 0, format);
            }
            scaled.Key = image.cacheKey();
            scaled.Size = target;
            scaled.Image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        painter->drawImage(rect, scaled.Image);
        return;
    }
    // Save and restore keep the smoothing hint from reaching later painting.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
    painter->restore();
}
