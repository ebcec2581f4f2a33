// Sheet view benchmarks: painting a viewport of a 100,000-topic map with
// 1,000 link lines through the frame box, and the pointer moves over it
// (hover with hit zone and cursor, and a drag with its drop-target test
// and ghost).

#include "BenchNode.h"

#include "ORBFrameBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One sheet shown in one view, built once for all cases.
struct Sheet
{
    std::unique_ptr<TORBGraphicFrame> frame;
    std::unique_ptr<TORBFrameBox> box;
    QList<TORBGraphicNode *> nodes;
    QRect bounds;
};

// longLinks: each link line joins two topics anywhere on the map (long
// curves crossing most viewports); otherwise topics near each other.
// Freed before the application goes: a widget must not outlive it.
std::unique_ptr<Sheet> g_sheets[2];

Sheet &SharedSheet(bool longLinks)
{
    std::unique_ptr<Sheet> &s = g_sheets[longLinks ? 1 : 0];
    if (s)
        return *s;
    s = std::make_unique<Sheet>();
    s->frame = std::make_unique<TORBGraphicFrame>();
    BuildTree(*s->frame, 100000);
    s->nodes = s->frame->AllNodes();
    AddLinkLines(s->nodes, 1000, longLinks, longLinks ? 29 : 11);
    s->bounds = s->frame->DrawingBounds();
    s->frame->SetHorzRange(s->bounds.right() + 500);
    s->frame->SetVertRange(s->bounds.bottom() + 500);
    s->box = std::make_unique<TORBFrameBox>();
    s->box->resize(1920, 1080);
    s->box->SetFrame(s->frame.get());
    // Shown (offscreen) so the viewport takes its size.
    s->box->show();
    QCoreApplication::processEvents();
    return *s;
}

// A scroll position showing a random part of the map's rows.
QPoint RandomView(const Sheet &s, QRandomGenerator &rng)
{
    const int h = s.box->ClientHeight();
    return QPoint(qMax(0, s.bounds.left()),
                  qMax(0, s.bounds.top() + rng.bounded(qMax(1, s.bounds.height() - h))));
}

void SendMove(QWidget *viewport, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

void SendButton(QWidget *viewport, QEvent::Type type, const QPoint &pos)
{
    QMouseEvent e(type, pos, viewport->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

void PaintViewport(benchmark::State &state, bool longLinks)
{
    Sheet &s = SharedSheet(longLinks);
    QRandomGenerator rng(5);
    const QRect client(0, 0, s.box->ClientWidth(), s.box->ClientHeight());
    QImage image(client.size(), QImage::Format_ARGB32_Premultiplied);
    qint64 lines = 0, topics = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.box->SetScrollPosition(RandomView(s, rng));
        const QRect sheetRect = client.translated(s.box->ScrollPosition());
        lines += s.frame->LinesIn(sheetRect).size();
        topics += s.frame->NodesIn(sheetRect).size();
        state.ResumeTiming();
        QPainter painter(&image);
        s.box->PaintSheet(painter, client);
    }
    state.counters["topics"] = benchmark::Counter(double(topics), benchmark::Counter::kAvgIterations);
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

} // namespace

// The frame box's paint of a whole 1920 x 1080 viewport: background, the
// connector and link lines meeting it, the topics, clipped; one core.
static void BM_ViewPaintViewport100k_NearLinks(benchmark::State &state)
{
    PaintViewport(state, false);
}
BENCHMARK(BM_ViewPaintViewport100k_NearLinks)->Unit(benchmark::kMillisecond);

static void BM_ViewPaintViewport100k_FarLinks(benchmark::State &state)
{
    PaintViewport(state, true);
}
BENCHMARK(BM_ViewPaintViewport100k_FarLinks)->Unit(benchmark::kMillisecond);

// A pointer move with no button over the viewport: the topic under the
// pointer, its hit zone and cursor, enter and leave.
static void BM_ViewHoverMove100k(benchmark::State &state)
{
    Sheet &s = SharedSheet(true);
    QRandomGenerator rng(7);
    s.box->SetScrollPosition(RandomView(s, rng));
    QWidget *vp = s.box->viewport();
    std::vector<QPoint> points(4096);
    for (QPoint &p : points)
        p = QPoint(rng.bounded(vp->width()), rng.bounded(vp->height()));
    size_t i = 0;
    for (auto _ : state)
        SendMove(vp, points[i++ % points.size()], Qt::NoButton);
}
BENCHMARK(BM_ViewHoverMove100k)->Unit(benchmark::kMicrosecond);

// A pointer move with no button along the link lines in the view: every
// point lies on a curve (behind no topic), so each move finds the line,
// marks it and unmarks the one before, asking for their areas' repaint.
static void BM_ViewHoverLinkLines100k(benchmark::State &state)
{
    Sheet &s = SharedSheet(true);
    QWidget *vp = s.box->viewport();
    // Long curves cross most views far from where they pass: the view is
    // put round a point of one of them.
    std::vector<QPointF> samples;
    QList<TORBNodeLinkLine *> lines;
    for (TORBGraphicNode *n : s.nodes)
        for (TORBNodeLinkLine *line : n->NodeLinkLine()->Items())
            lines.append(line);
    auto at = [](const TORBNodeLinkLine *line, qreal t) {
        const qreal u = 1 - t;
        return u * u * u * QPointF(line->GetPoint(0)) + 3 * u * u * t * QPointF(line->GetPoint(1))
            + 3 * u * t * t * QPointF(line->GetPoint(2)) + t * t * t * QPointF(line->GetPoint(3));
    };
    QRandomGenerator rng(9);
    const QPoint centre = at(lines.value(rng.bounded(lines.size())), 0.5).toPoint();
    s.box->SetScrollPosition(centre - QPoint(vp->width() / 2, vp->height() / 2));
    const QRect sheetRect(s.box->ScrollPosition(), vp->size());
    std::vector<QPoint> points;
    for (TCVGraphic *g : s.frame->LinesIn(sheetRect)) {
        if (g->Kind() != gkLinkLine)
            continue;
        for (int k = 1; k < 65536; k += 7) {
            const QPoint p = at(static_cast<TORBNodeLinkLine *>(g), k / 65536.0).toPoint();
            if (sheetRect.contains(p) && !s.frame->NodeAt(p) && s.frame->LinkLineAt(p))
                points.push_back(s.box->SheetToClient(p));
        }
    }
    if (points.empty()) {
        state.SkipWithError("no link line in view");
        return;
    }
    std::shuffle(points.begin(), points.end(), rng);
    size_t i = 0;
    for (auto _ : state)
        SendMove(vp, points[i++ % points.size()], Qt::NoButton);
    state.counters["points"] = double(points.size());
    SendMove(vp, QPoint(-1, -1), Qt::NoButton);
}
BENCHMARK(BM_ViewHoverLinkLines100k)->Unit(benchmark::kMicrosecond);

// A pointer move while a topic is dragged: the drop-target hit test and its
// highlight, and the ghost (a window of its own) following the pointer; with
// repaint, also the repaint the highlight causes in the view.
static void DragMove(benchmark::State &state, bool repaint)
{
    Sheet &s = SharedSheet(true);
    QRandomGenerator rng(13);
    s.box->SetScrollPosition(RandomView(s, rng));
    QWidget *vp = s.box->viewport();
    const QRect sheetRect(s.box->ScrollPosition(), vp->size());
    const QList<TORBGraphicNode *> visible = s.frame->NodesIn(sheetRect);
    TORBGraphicNode *dragged = visible.value(visible.size() / 2);
    if (!dragged) {
        state.SkipWithError("no topic in view");
        return;
    }
    const QPoint grab = s.box->SheetToClient(dragged->BoundsRect().center());
    std::vector<QPoint> points;
    for (int k = 0; k < 4096; ++k) {
        // Mostly over other topics, so the target changes often.
        TORBGraphicNode *over = visible.value(rng.bounded(visible.size()));
        points.push_back(s.box->SheetToClient(over->BoundsRect().center()));
    }
    SendButton(vp, QEvent::MouseButtonPress, grab);
    SendMove(vp, grab + QPoint(3, 3), Qt::LeftButton);
    size_t i = 0;
    for (auto _ : state) {
        SendMove(vp, points[i++ % points.size()], Qt::LeftButton);
        if (repaint)
            QCoreApplication::processEvents();
    }
    // Let go back where it started: a drop on itself is nothing.
    SendMove(vp, grab, Qt::LeftButton);
    SendButton(vp, QEvent::MouseButtonRelease, grab);
}

static void BM_ViewDragMove100k(benchmark::State &state)
{
    DragMove(state, false);
}
BENCHMARK(BM_ViewDragMove100k)->Unit(benchmark::kMicrosecond);

static void BM_ViewDragMoveRepaint100k(benchmark::State &state)
{
    DragMove(state, true);
}
BENCHMARK(BM_ViewDragMoveRepaint100k)->Unit(benchmark::kMicrosecond);

// Frames of moving about a 100,000-topic map: each iteration is one input
// event sent to the view and the repaint it causes (the event loop run until
// the view is painted), as a frame on screen.
namespace {

void SendKey(QWidget *box, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

void SendWheel(QWidget *viewport, const QPoint &angle, Qt::KeyboardModifiers modifiers)
{
    const QPoint pos(viewport->width() / 2, viewport->height() / 2);
    QWheelEvent e(pos, viewport->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &e);
}

void SendMiddle(QWidget *viewport, QEvent::Type type, const QPoint &pos)
{
    QMouseEvent e(type, pos, viewport->mapToGlobal(pos),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MiddleButton,
                  Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
}

} // namespace

// An arrow key: the sheet's navigation selects the next topic and the view
// scrolls to keep it in sight, then repaints. A random walk, mostly down and
// to the right, so that many moves leave the view.
static void BM_ViewKeyMoveFrame100k(benchmark::State &state)
{
    Sheet &s = SharedSheet(true);
    QRandomGenerator rng(17);
    s.frame->SetSelNode(s.nodes.value(0));
    s.box->SetScrollPosition(QPoint(0, 0));
    QCoreApplication::processEvents();
    qint64 scrolled = 0;
    for (auto _ : state) {
        const int r = int(rng.bounded(100));
        const int key = r < 45 ? Qt::Key_Down : r < 75 ? Qt::Key_Right : r < 90 ? Qt::Key_Left : Qt::Key_Up;
        const QPoint before = s.box->ScrollPosition();
        SendKey(s.box.get(), key);
        QCoreApplication::processEvents();
        if (s.box->ScrollPosition() != before)
            ++scrolled;
        TORBGraphicNode *sel = s.frame->SelNode();
        if (!sel || !QRect(s.box->ScrollPosition(), s.box->viewport()->size()).contains(sel->BoundsRect())) {
            state.SkipWithError("the selected topic left the view");
            break;
        }
    }
    state.counters["scrolled"] = benchmark::Counter(double(scrolled), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewKeyMoveFrame100k)->Unit(benchmark::kMillisecond);

// One wheel notch, vertical or (with Shift) sideways, and the repaint.
static void BM_ViewWheelFrame100k(benchmark::State &state)
{
    Sheet &s = SharedSheet(true);
    QRandomGenerator rng(19);
    s.box->SetScrollPosition(RandomView(s, rng));
    QCoreApplication::processEvents();
    QWidget *vp = s.box->viewport();
    int i = 0;
    for (auto _ : state) {
        const bool sideways = i % 2 != 0;
        const int turn = (i / 2) % 40 < 20 ? -120 : 120; // out and back
        SendWheel(vp, QPoint(0, turn), sideways ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
        ++i;
    }
}
BENCHMARK(BM_ViewWheelFrame100k)->Unit(benchmark::kMillisecond);

// A pointer move while the middle button drags the sheet, and the repaint.
static void BM_ViewMiddlePanFrame100k(benchmark::State &state)
{
    Sheet &s = SharedSheet(true);
    QRandomGenerator rng(23);
    s.box->SetScrollPosition(RandomView(s, rng) + QPoint(400, 400));
    QCoreApplication::processEvents();
    QWidget *vp = s.box->viewport();
    const QPoint start(vp->width() / 2, vp->height() / 2);
    SendMiddle(vp, QEvent::MouseButtonPress, start);
    int i = 0;
    for (auto _ : state) {
        // A circle of 300 pixels, 30 pixels a move.
        const double a = (i++ % 63) * 0.1;
        SendMiddle(vp, QEvent::MouseMove, start + QPoint(int(300 * std::cos(a)), int(300 * std::sin(a))));
        QCoreApplication::processEvents();
    }
    SendMiddle(vp, QEvent::MouseButtonRelease, start);
}
BENCHMARK(BM_ViewMiddlePanFrame100k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &sheet : g_sheets)
        if (sheet) {
            sheet->box.reset();
            sheet.reset();
        }
    return 0;
}
