// The hyperlink dialog's topic page on a generated 100,000-topic map: from
// making the dialog to its first paint with every row expanded and the
// linked topic selected, as the add-link command opens it.

#include "CVLinkTopicModel.h"
#include "FModifyLink.h"
#include "MapGenerator.h"
#include "ORBFrameEx.h"
#include "ORBGraphicNode.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct TGeneratedMap
{
    std::vector<std::unique_ptr<TORBFrameEx>> Sheets;
    QList<TORBGraphicFrame *> Frames;
    QStringList Captions;
    TORBGraphicNode *Deepest = nullptr; // last topic of the last tree walked
};

TGeneratedMap &Map100k()
{
    static TGeneratedMap map = [] {
        TGeneratedMap m;
        TMapGeneratorOptions options;
        options.Topics = 100000;
        options.Sheets = 2;
        TMapGenerator(options).Fill([&](const QString &caption) {
            m.Sheets.push_back(std::make_unique<TORBFrameEx>());
            m.Frames << m.Sheets.back().get();
            m.Captions << caption;
            return m.Sheets.back().get();
        });
        TORBGraphicNode *n = m.Frames.last()->GetItem(m.Frames.last()->Count() - 1);
        while (n->LastChild())
            n = n->LastChild();
        m.Deepest = n;
        return m;
    }();
    return map;
}

void BM_LinkDialogTopicPage100k(benchmark::State &state)
{
    TGeneratedMap &map = Map100k();
    qint64 rows = 0;
    for (auto _ : state) {
        TfrmModifyLink dialog;
        dialog.SetDocument(map.Frames, map.Captions, QString());
        dialog.SetLink(map.Deepest->Identifier());
        dialog.SetLinkType(2);
        dialog.show();
        QApplication::processEvents();
        dialog.TopicTree()->viewport()->repaint();
        benchmark::DoNotOptimize(dialog.TopicTree()->currentIndex());
        if (!rows) {
            for (QModelIndex i = dialog.TopicModel()->index(0, 0); i.isValid();
                 i = dialog.TopicTree()->indexBelow(i))
                ++rows;
        }
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LinkDialogTopicPage100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
