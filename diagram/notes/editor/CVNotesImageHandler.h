#pragma once
// Draws the pictures and objects of the notes editor. A picture wider than
// the editor is shown scaled down to its width; the document keeps the
// size it was given, so that is what is stored. A large picture shown
// smaller is scaled once per shown size, smoothed over all its pixels, and
// kept so, rather than sampled by the painter at every paint.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

class TCVNotesImageHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    // The size a picture is shown at in a document laid out to its width.
    static QSizeF ShownSize(QTextDocument *doc, const QTextFormat &format);

private:
    struct TScaled
    {
        qint64 Key = 0;
        QSize Size;
        QImage Image;
    };
    QHash<QString, TScaled> m_scaled; // by picture name
};
