// Two dialogs on a generated 100,000-topic map, from making the dialog to
// its first paint: the hyperlink dialog's topic page (every row expanded,
// the linked topic selected) and the re-parent dialog's tree (collapsed).

#include "CVLinkTopicModel.h"
#include "CVPrompt.h"
#include "FModifyLink.h"
#include "FSetParentNode.h"
#include "MapGenerator.h"
#include "ORBFrameEx.h"
#include "ORBGraphicNode.h"

#include <QApplication>
#include <QDialog>
#include <QTreeView>
#include <QTreeWidget>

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
    // Built on the first call and kept for the rest of the program. The generator's callback makes
    // each sheet, owned by Sheets, and records its frame and caption in parallel lists, so index i
    // in Frames matches index i in Captions.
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
        // Starts at the last top-level topic of the last sheet and follows LastChild until it
        // reaches a topic that has none.
        TORBGraphicNode *n = m.Frames.last()->GetItem(m.Frames.last()->Count() - 1);
        while (n->LastChild())
            n = n->LastChild();
        m.Deepest = n;
        return m;
    }();
    return map;
}

// Instead of a modal loop: the dialog is shown and painted once, then
// closed as cancelled.
class TShowOnce : public ICVPromptHandler
{
public:
    TShowOnce() { CVPrompt::SetHandler(this); }
    ~TShowOnce() override { CVPrompt::SetHandler(nullptr); }
    int Exec(QDialog *dialog) override
    {
        // processEvents lets the layout and pending events from show run before repaint paints
        // synchronously.
        dialog->show();
        QApplication::processEvents();
        dialog->repaint();
        dialog->hide();
        return QDialog::Rejected;
    }
};

void BM_LinkDialogTopicPage100k(benchmark::State &state)
{
    TGeneratedMap &map = Map100k();
    // Installed for the whole loop and removed at the end of scope, so every Execute in the loop
    // goes through Exec instead of blocking.
    TShowOnce shown;
    qint64 rows = 0;
    for (auto _ : state) {
        TfrmModifyLink dialog;
        dialog.SetDocument(map.Frames, map.Captions, QString());
        dialog.SetLink(map.Deepest->Identifier());
        dialog.SetLinkType(2);
        dialog.Execute();
        benchmark::DoNotOptimize(dialog.TopicTree()->currentIndex());
        // Counted only on the first iteration by walking indexBelow from the first row, which
        // visits only rows visible under expanded parents.
        if (!rows) {
            for (QModelIndex i = dialog.TopicModel()->index(0, 0); i.isValid();
                 i = dialog.TopicTree()->indexBelow(i))
                ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LinkDialogTopicPage100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReparentTree100k(benchmark::State &state)
{
    TGeneratedMap &map = Map100k();
    TShowOnce shown;
    TORBGraphicFrame *sheet = map.Frames.first();
    // A second-level topic under the first top-level topic of the first sheet, so the map needs at
    // least that depth.
    TORBGraphicNode *moved = sheet->GetItem(0)->FirstChild()->FirstChild();
    int items = 0;
    for (auto _ : state) {
        TfrmSetParentNode dialog;
        dialog.SetFrame(sheet);
        dialog.SetNode(moved);
        dialog.Execute();
        // Only the root count from the last iteration is reported.
        items = dialog.Tree()->topLevelItemCount();
    }
    state.counters["roots"] = items;
}
BENCHMARK(BM_ReparentTree100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
