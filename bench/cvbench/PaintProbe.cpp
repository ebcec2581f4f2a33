/*
 * Shows the sheet in a temporary TORBFrameBox sized to the viewport and scrolls it so the chosen
 * point sits in the middle. It then times 15 full renders of the viewport into an image, and a 24
 * by 24 grid of pointer moves, each followed by a synchronous repaint. It reports the median of
 * each series and gives the sheet back to its previous owner.
 */
#include "PaintProbe.h"

#include "ORBFrameBox.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper of the two middle values; four samples give index 2.
    return v[v.size() / 2];
}

} // namespace

TPaintFigures MeasurePaint(TORBGraphicFrame *frame, const QSize &viewport, const QPoint *at)
{
    QWidget *oldOwner = frame->Owner();
    TORBFrameBox box;
    box.SetFrame(frame);
    box.resize(viewport);
    box.show();
    // Lets the show and resize be handled so that ClientWidth and ClientHeight report the laid-out
    // client area.
    QCoreApplication::processEvents();
    const QSize client(box.ClientWidth(), box.ClientHeight());

    QPoint centre;
    if (at) {
        centre = *at;
    } else if (frame->Count() > 0) {
        centre = frame->GetItem(0)->BoundsRect().center();
    }
    // Subtracting half the client size puts the centre in the middle; centre (3000,2000) in a
    // 1600x1000 client scrolls to (2200,1500).
    box.SetScrollPosition(centre - QPoint(client.width() / 2, client.height() / 2));
    QCoreApplication::processEvents();

    TPaintFigures figures;
    QImage target(client, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paints;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer t;
        t.start();
        box.viewport()->render(&target);
        paints.push_back(t.nsecsElapsed() / 1e6);
    }
    figures.PaintMs = Median(paints);
    if (!qEnvironmentVariableIsEmpty("CVBENCH_PAINT_IMAGE"))
        target.save(qEnvironmentVariable("CVBENCH_PAINT_IMAGE"));
    figures.Paints = int(paints.size());

    // The pointer sweeps the viewport in a grid; each move is handled and
    // whatever it asks to repaint is painted.
    std::vector<double> moves;
    const int steps = 24;
    for (int y = 0; y < steps; ++y) {
        for (int x = 0; x < steps; ++x) {
            // Each point is the centre of a grid cell; on a 1600-wide client, x = 0 gives 33.33
            // and x = 23 gives 1566.67.
            const QPointF pos((x + 0.5) * client.width() / steps, (y + 0.5) * client.height() / steps);
            QMouseEvent move(QEvent::MouseMove, pos, box.viewport()->mapToGlobal(pos),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QElapsedTimer t;
            t.start();
            QCoreApplication::sendEvent(box.viewport(), &move);
            box.viewport()->repaint();
            moves.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    figures.HoverMs = Median(moves);
    figures.Moves = int(moves.size());
    box.hide();
    // Detaches the sheet before the box is destroyed, then puts back the owner it had before it
    // was measured.
    box.SetFrame(nullptr);
    frame->SetOwner(oldOwner);
    return figures;
}
