// Resizing a 4,000 x 3,000 picture in the notes editor by its corner handle:
// the time of one mouse move of the drag, the repaint it causes included.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_notes_resize

#include "CVNotesCodec.h"
#include "ORBRichEdit.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QTextCursor>

#include <benchmark/benchmark.h>

namespace {

void Send(QWidget *viewport, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void BM_ResizeBigPictureMouseMove(benchmark::State &state)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x * 255 / 4000, y * 255 / 3000, (x ^ y) & 255);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "jpeg", 90);

    TORBRichEdit edit;
    edit.resize(900, 700);
    edit.show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents(); // shown and laid out before it is timed
    QTextCursor cursor = edit.textCursor();
    cursor.insertText(QStringLiteral("Before the picture "));
    const int position = cursor.position();
    cursor.insertImage(TCVNotesCodec::NewPicture(edit.document(), jpeg));
    cursor.insertText(QStringLiteral(" after it."));
    edit.ResizeObject(position, QSize(600, 450));
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    QWidget *viewport = edit.viewport();
    viewport->repaint();

    const QRectF rect = edit.ObjectRect(position);
    const QPointF corner = rect.bottomRight();
    if (edit.HandleAt(corner) != 4) {
        state.SkipWithError("the corner handle is not where the picture is shown");
        return;
    }
    Send(viewport, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const qreal d = (step++ % 200) - 100;
        Send(viewport, QEvent::MouseMove, corner + QPointF(d, d * 0.5), Qt::LeftButton);
        viewport->repaint(); // what the move asked to be painted, painted now
    }
    Send(viewport, QEvent::MouseButtonRelease, corner + QPointF(-60, -30), Qt::NoButton);
    state.counters["start_w"] = rect.width();
    state.counters["shown_w"] = edit.ObjectRect(position).width(); // 540 after the release
}

} // namespace

BENCHMARK(BM_ResizeBigPictureMouseMove)->Unit(benchmark::kMillisecond);
