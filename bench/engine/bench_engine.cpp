// Engine model benchmarks: deletion, selection, identifier look-up, sibling
// navigation, deep chains, hit tests and image export on big sheets.

#include "BenchNode.h"
#include "CVRefList.h"

#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>

// Building 100,000 children is timed; freeing them is not.
static void BM_BuildFan100k(benchmark::State &state)
{
    for (auto _ : state) {
        auto frame = std::make_unique<TORBGraphicFrame>();
        BuildFan(*frame, 100000);
        state.PauseTiming();
        frame.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildFan100k)->Unit(benchmark::kMillisecond);

static void BM_DeleteSubtree100kChildren(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = std::make_unique<TORBGraphicFrame>();
        BenchNode *root = BuildFan(*frame, 100000);
        int events = 0;
        // The handler on OnNodeDelete makes the timed delete pay for its notifications.
        // DoNotOptimize keeps the count from being optimised away.
        frame->OnNodeDelete = [&](TORBGraphicNode *) { ++events; };
        state.ResumeTiming();
        root->Delete();
        state.PauseTiming();
        benchmark::DoNotOptimize(events);
        frame.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteSubtree100kChildren)->Unit(benchmark::kMillisecond);

static void BM_SelDeleteAll10kOf100k(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = std::make_unique<TORBGraphicFrame>();
        BenchNode *root = BuildFan(*frame, 100000);
        QRandomGenerator rng(7);
        // The loop ends when SelCount reaches 10,000, not after a fixed number of draws. The seed
        // is fixed, so every iteration draws the same picks.
        while (frame->SelCount() < 10000)
            frame->SelAdd(root->GetChildItem(rng.bounded(root->ChildCount())));
        state.ResumeTiming();
        frame->SelDeleteAll();
        state.PauseTiming();
        frame.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelDeleteAll10kOf100k)->Unit(benchmark::kMillisecond);

static void BM_IdentifierLookup(benchmark::State &state)
{
    TORBGraphicFrame frame;
    BenchNode *root = BuildTree(frame, 100000);
    std::vector<QString> ids;
    // Every topic's identifier is collected first. Each iteration then looks one up at random
    // through the static FindByIdentifier, so ids must outlive the loop.
    for (TORBGraphicNode *n : frame.AllNodes())
        ids.push_back(n->Identifier());
    QRandomGenerator rng(3);
    size_t found = 0;
    for (auto _ : state)
        found += TORBGraphicNode::FindByIdentifier(ids[rng.bounded(int(ids.size()))]) != nullptr;
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(root);
}
BENCHMARK(BM_IdentifierLookup);

static void BM_SiblingWalk100k(benchmark::State &state)
{
    TORBGraphicFrame frame;
    BenchNode *root = BuildFan(frame, 100000);
    for (auto _ : state) {
        int n = 0;
        // GetNextNode is followed from the first child until it returns null. The items-processed
        // figure assumes 100,000 steps a walk.
        for (TORBGraphicNode *c = root->GetChildItem(0); c; c = c->GetNextNode())
            ++n;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SiblingWalk100k)->Unit(benchmark::kMicrosecond);

static void BM_NodeIndexAfterMiddleRemoval(benchmark::State &state)
{
    // Index of every 100th child after one removal in the middle of 100,000.
    TORBGraphicFrame frame;
    BenchNode *root = BuildFan(frame, 100000);
    for (auto _ : state) {
        state.PauseTiming();
        // The child at index 50,000 is removed and appended again, untimed. Each iteration thus
        // starts right after a middle removal, and the child order changes every time.
        TORBGraphicNode *mid = root->GetChildItem(root->ChildCount() / 2);
        root->DeleteChild(mid);
        root->AddChild(mid);
        state.ResumeTiming();
        int sum = 0;
        // 1,000 index look-ups, at children 0, 100, …, 99,900.
        for (int i = 0; i < root->ChildCount(); i += 100)
            sum += root->GetChildItem(i)->GetNodeIndex();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_NodeIndexAfterMiddleRemoval)->Unit(benchmark::kMicrosecond);

static void BM_DeepChain100k(benchmark::State &state)
{
    // Build, collapse, expand and delete a chain 100,000 levels deep.
    for (auto _ : state) {
        // The frame, the build, the collapse, the expand and the delete are all inside the timed
        // loop. Each child sits one pixel below its parent.
        TORBGraphicFrame frame;
        BenchNode *root = BenchRoot(frame, 100, 100);
        TORBGraphicNode *n = root;
        for (int i = 0; i < 100000; ++i) {
            auto *k = new BenchNode(300, 100 + i);
            n->AddChild(k);
            n = k;
        }
        root->SetExpanded(false);
        root->SetExpanded(true);
        root->Delete();
    }
}
BENCHMARK(BM_DeepChain100k)->Unit(benchmark::kMillisecond);

static void BM_RefListRemovalsInterleavedWithReads(benchmark::State &state)
{
    // A list of 2 x N entries; N removals at random places, each followed
    // by a read by position and a position look-up.
    const int n = int(state.range(0));
    // items owns the ints and the list holds pointers to them, so the same addresses refill a
    // fresh list each iteration.
    std::vector<int> items(size_t(2 * n));
    for (auto _ : state) {
        state.PauseTiming();
        TCVRefList<int> list;
        for (int &it : items)
            list.Add(&it);
        QRandomGenerator rng(7);
        state.ResumeTiming();
        qint64 sum = 0;
        for (int i = 0; i < n; ++i) {
            // Count falls by one a pass. For N = 10,000 it goes from 20,000 down to 10,000, so
            // bounded never gets zero and a read always has an entry.
            list.Remove(list.At(int(rng.bounded(list.Count()))));
            int *read = list.At(int(rng.bounded(list.Count())));
            sum += list.IndexOf(read);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RefListRemovalsInterleavedWithReads)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_HitTest100k(benchmark::State &state)
{
    TORBGraphicFrame frame;
    BuildTree(frame, 100000);
    const QRect bounds = frame.DrawingBounds();
    QRandomGenerator rng(5);
    int hits = 0;
    for (auto _ : state) {
        // Points are drawn anywhere in the drawing bounds, so some fall between topics, where
        // NodeAt returns null and adds no hit.
        const QPoint p(bounds.left() + rng.bounded(bounds.width()),
                       bounds.top() + rng.bounded(bounds.height()));
        hits += frame.NodeAt(p) != nullptr;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTest100k)->Unit(benchmark::kMicrosecond);

static void BM_ViewportQuery100k(benchmark::State &state)
{
    // The topics and lines meeting a 1920 x 1080 viewport.
    TORBGraphicFrame frame;
    BuildTree(frame, 100000);
    const QRect bounds = frame.DrawingBounds();
    QRandomGenerator rng(9);
    size_t items = 0;
    for (auto _ : state) {
        // The top-left is random within the bounds less the view size. qMax(1, …) keeps bounded's
        // range positive: a map 1,500 pixels wide gives bounded(1), so left is always
        // bounds.left().
        const QRect view(bounds.left() + rng.bounded(qMax(1, bounds.width() - 1920)),
                         bounds.top() + rng.bounded(qMax(1, bounds.height() - 1080)), 1920, 1080);
        items += size_t(frame.NodesIn(view).size() + frame.LinesIn(view).size());
    }
    benchmark::DoNotOptimize(items);
}
BENCHMARK(BM_ViewportQuery100k)->Unit(benchmark::kMicrosecond);

static void BM_ExportPreview100k(benchmark::State &state)
{
    TORBGraphicFrame frame;
    BuildTree(frame, 100000);
    for (auto _ : state) {
        QImage image = frame.ExportPreview();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ExportPreview100k)->Unit(benchmark::kMillisecond);

static void BM_ExportBitmap2k(benchmark::State &state)
{
    // A full-size user export: about 2,000 topics, 900 x 50,000 pixels.
    TORBGraphicFrame frame;
    BuildTree(frame, 2000);
    for (auto _ : state) {
        QImage image = frame.ExportBitmap();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ExportBitmap2k)->Unit(benchmark::kMillisecond);

static void BM_PaintViewport100k(benchmark::State &state)
{
    // PaintArea of a 1920 x 1080 viewport of a 100,000-topic map with 1,000
    // link lines, onto an image (no view).
    TORBGraphicFrame frame;
    BuildTree(frame, 100000);
    // 1,000 near link lines, each to a topic at most 100 places away, from seed 11.
    AddLinkLines(frame.AllNodes(), 1000, false, 11);
    QRandomGenerator rng(11);
    const QRect bounds = frame.DrawingBounds();
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        // Only the vertical offset is random; the view always starts at the map's left edge.
        const QRect view(bounds.left(), bounds.top() + rng.bounded(qMax(1, bounds.height() - 1080)),
                         1920, 1080);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The painter is shifted by the view's top-left, so sheet coordinates inside view land at
        // 0,0 onwards in the image.
        painter.translate(-view.topLeft());
        frame.PaintArea(painter, view);
    }
}
BENCHMARK(BM_PaintViewport100k)->Unit(benchmark::kMillisecond);
