// Collapsing and expanding a topic near the top of a 100,000-topic sheet:
// the same-side siblings below it, about 99,990 topics with their subtrees,
// close the gap and open it again.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_layout

#include "CVImportTreeBuilder.h"
#include "ORBFrameEx.h"
#include "ORBGraphicNode.h"
#include "ORBMainNode.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct TSheet
{
    std::unique_ptr<TORBFrameEx> Frame;
    TORBGraphicNode *Top = nullptr; // the topic collapsed and expanded
};

// Central topic; first right-side child with 9 children of its own, then
// ten right-side siblings with balanced subtrees (8 children a topic): Topics
// topics in all.
TSheet MakeSheet(int Topics)
{
    TSheet sheet;
    sheet.Frame = std::make_unique<TORBFrameEx>();
    sheet.Frame->SetHorzRange(3000);
    sheet.Frame->SetVertRange(3000);
    TORBMainNode *main = TCVImportBuilder::NewMainNode(sheet.Frame.get(), QStringLiteral("中心主题"));
    TCVImportTreeBuilder builder(sheet.Frame.get(), main, TCVImportRules());
    TCVImportTopic t;
    int made = 1;
    auto add = [&](int parent) {
        t.Text = QStringLiteral("主题 %1").arg(made++);
        return builder.Add(parent, t);
    };
    const int top = add(0);
    for (int i = 0; i < 9; ++i)
        add(top);
    // Ten further siblings below it, each a balanced tree filled breadth first.
    const int perSibling = (Topics - made) / 10 + 1;
    for (int s = 0; s < 10 && made < Topics; ++s) {
        std::vector<int> queue{add(0)};
        const int last = qMin(Topics, made + perSibling - 1);
        // Each parent in turn takes up to eight children; add() counts the topics made.
        size_t next = 0;
        while (made < last) {
            for (int i = 0; i < 8 && made < last; ++i)
                queue.push_back(add(queue[next]));
            ++next;
        }
    }
    builder.Finish();
    sheet.Top = builder.Topic(top);
    return sheet;
}

void BM_CollapseExpandNearTop100k(benchmark::State &state)
{
    TSheet sheet = MakeSheet(100000);
    double collapseMs = 0, expandMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        sheet.Top->SetExpanded(false);
        collapseMs += t.nsecsElapsed() / 1e6;
        t.start();
        sheet.Top->SetExpanded(true);
        expandMs += t.nsecsElapsed() / 1e6;
    }
    state.counters["collapse_ms"] = collapseMs / double(state.iterations());
    state.counters["expand_ms"] = expandMs / double(state.iterations());
}
BENCHMARK(BM_CollapseExpandNearTop100k)->Unit(benchmark::kMillisecond);

} // namespace
