// The topic editing commands on a generated map of 100,000 topics, in a
// document window of the editor module (no host): add a child or a sibling
// under a topic with 1,000 children, delete a 50,000-topic branch, cut and
// paste a 10,000-topic branch, drop one and make one central.

#include "FDelTip.h"
#include "FDiagram.h"
#include "MapGenerator.h"
#include "ORBChildNode.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "CVFrameManagerRegistry.h"
#include "ORBScrollBox.h"

#include <QApplication>
#include <QTabBar>

#include <cmath>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The module, one window, its first sheet filled by the generator.
struct TEditorFixture
{
    // Owned by the fixture; the destructor deletes it last, after the window, and clears the
    // global DMUI before that delete so DMUI never points to a freed module.
    TDMUI *Module = nullptr;
    TfrmDiagram *Window = nullptr;
    TORBGraphicFrame *Sheet = nullptr;

    explicit TEditorFixture(int generatedTopics)
    {
        // DMUI is set before the window is made and stays set for the fixture's whole life.
        Module = new TDMUI;
        DMUI = Module;
        Window = new TfrmDiagram(false, CVFrameManagerClassOf(oftCorvanta));
        TMapGeneratorOptions options;
        options.Topics = generatedTopics;
        // The generator calls this once per caption. Each call makes a frame, registers it under
        // that caption and adds a tab with the same caption, so frame manager items and tabs are
        // added in step; the frame is returned to the generator.
        TMapGenerator(options).Fill([&](const QString &caption) {
            TORBGraphicFrame *frame = Window->AddFrame();
            Window->FrameManager->Add(caption, frame);
            Window->tsDoc->addTab(caption);
            return frame;
        });
        // Only the first sheet is used by the benchmarks below.
        Sheet = Window->FrameManager->GetItem(0);
        // The window is shown and made the active window before the module is told of it. Every
        // command below goes through the module, not the window.
        Window->resize(1600, 1000);
        Window->show();
        QApplication::setActiveWindow(Window);
        Module->OnActivate(Window);
        Focus();
        TfrmDelTip::SetNotDelTip(true); // deleting asks nothing
    }
    ~TEditorFixture()
    {
        delete Window;
        DMUI = nullptr;
        delete Module;
    }
    // Gives focus to the sheet's scroll box and runs pending events, so the focus change is
    // delivered before the next command is issued.
    void Focus()
    {
        TfrmDiagram::BoxOf(Sheet)->setFocus();
        QApplication::processEvents();
    }
    // The selection is cleared first, so node ends up as the only selected topic whatever was
    // selected before.
    void Select(TORBGraphicNode *node)
    {
        Sheet->SelClear();
        Sheet->SetSelNode(node);
        Focus();
    }
    // A branch of about n topics under parent (8 children a topic), placed
    // in rows 25 pixels apart on parent's right.
    static TORBGraphicNode *Branch(TORBGraphicNode *parent, int n, int top)
    {
        // x is 50 pixels right of parent plus 150 per level; y is 25 pixels a row below top. row
        // is the count of topics made so far, so each topic gets a row of its own.
        auto make = [&](TORBGraphicNode *p, int level, int row) {
            auto *t = new TORBChildNode;
            t->SetText(QStringLiteral("分支%1").arg(row));
            t->SetLeft(parent->Left() + parent->Width() + 50 + 150 * level);
            t->SetTop(top + 25 * row);
            p->AddChild(t);
            return t;
        };
        TORBGraphicNode *root = make(parent, 0, 0);
        std::vector<TORBGraphicNode *> queue{root};
        int made = 1;
        // Breadth-first: queue[i] gets up to 8 children until made reaches n. Starting from made =
        // 1, this gives exactly n topics for any n of 1 or more.
        for (size_t i = 0; i < queue.size() && made < n; ++i) {
            // i = 0 gives 1 + int(0) = 1; i = 8 gives 1 + int(ln 9 / ln 8) = 1 + int(1.057) = 2.
            const int level = 1 + int(std::log(double(i + 1)) / std::log(8.0));
            for (int c = 0; c < 8 && made < n; ++c, ++made)
                queue.push_back(make(queue[i], level, made));
        }
        return root;
    }
    // The sheet's first root item serves as the central topic.
    TORBGraphicNode *Central() const { return Sheet->GetItem(0); }
};

void BM_AddChildUnder1000Children(benchmark::State &state)
{
    TEditorFixture f(99000);
    // parent is the central topic's first child. It gets 1,000 extra children, 300 pixels to its
    // right, one 25-pixel row each.
    TORBGraphicNode *parent = f.Central()->FirstChild();
    for (int i = 0; i < 1000; ++i) {
        auto *t = new TORBChildNode;
        t->SetText(QStringLiteral("子%1").arg(i));
        t->SetLeft(parent->Left() + 300);
        t->SetTop(parent->Top() + 25 * i);
        parent->AddChild(t);
    }
    // With Arg 1, parent itself is selected and InsertNode(true) runs; with Arg 0, its child at
    // index 500 is selected and InsertNode(false) runs.
    const bool child = state.range(0) == 1;
    for (auto _ : state) {
        f.Select(child ? parent : parent->GetChildItem(500));
        f.Module->InsertNode(child);
        // Hiding the editor and deleting parent's last child are left out of the timing; only
        // select and insert are measured.
        state.PauseTiming();
        f.Sheet->HideEdit();
        parent->LastChild()->Delete();
        state.ResumeTiming();
    }
    state.SetLabel(child ? "child" : "sibling");
}
BENCHMARK(BM_AddChildUnder1000Children)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Delete50kBranch(benchmark::State &state)
{
    TEditorFixture f(50000);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh 50,000-topic branch is built and selected each iteration, untimed, starting
        // 2,000 pixels below the central topic.
        TORBGraphicNode *branch = TEditorFixture::Branch(f.Central(), 50000, f.Central()->Top() + 2000);
        f.Select(branch);
        state.ResumeTiming();
        f.Module->actDeleteNodeExecute();
        state.PauseTiming();
        // A total still above 60,000 means the branch was not removed. The run stops with an error
        // rather than piling up branches.
        if (f.Sheet->NodeTotal() > 60000) {
            state.SkipWithError("not deleted");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete50kBranch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CutPaste10kBranch(benchmark::State &state)
{
    TEditorFixture f(90000);
    TORBGraphicNode *target = f.Central()->FirstChild();
    // 90,000 generated topics plus this branch give about 100,000.
    TORBGraphicNode *branch = TEditorFixture::Branch(f.Central(), 10000, f.Central()->Top() + 2000);
    for (auto _ : state) {
        f.Select(branch);
        // Both the cut and the paste are timed.
        f.Module->actCutNodeExecute();
        f.Select(target);
        f.Module->actPasteNodeExecute();
        state.PauseTiming();
        // The pasted branch is taken as target's last child and becomes the next iteration's
        // branch. Its root must still have the 8 children Branch gave it, and the clipboard must
        // have left its cut state.
        branch = target->LastChild();
        if (branch->ChildCount() != 8 || DMUI->Clipboard().IsCut()) {
            state.SkipWithError("not pasted");
            break;
        }
        // target alternates between the central topic's first child and the child before its last,
        // so each paste moves the branch to the other topic.
        target = target == f.Central()->FirstChild() ? f.Central()->LastChild()->PreviousSibling()
                                                     : f.Central()->FirstChild();
        state.ResumeTiming();
    }
    // The sheet's total after all runs, so a change in size shows up next to the timing.
    state.counters["topics"] = f.Sheet->NodeTotal();
}
BENCHMARK(BM_CutPaste10kBranch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Drop10kBranch(benchmark::State &state)
{
    TEditorFixture f(90000);
    TORBGraphicNode *a = f.Central()->FirstChild();
    TORBGraphicNode *b = a->NextSibling();
    TORBGraphicNode *branch = TEditorFixture::Branch(f.Central(), 10000, f.Central()->Top() + 2000);
    bool toA = true;
    for (auto _ : state) {
        // The drag and the parent check after it are both timed; nothing is paused here.
        f.Sheet->DoNodeDrag(branch, toA ? a : b);
        if (branch->ParentNode() != (toA ? a : b)) {
            state.SkipWithError("not dropped");
            break;
        }
        toA = !toA;
    }
}
BENCHMARK(BM_Drop10kBranch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MakeCentral10kBranch(benchmark::State &state)
{
    TEditorFixture f(90000);
    TORBGraphicNode *home = f.Central()->FirstChild();
    TORBGraphicNode *branch = TEditorFixture::Branch(f.Central(), 10000, f.Central()->Top() + 2000);
    // The root count before any runs; making the branch central adds one root item.
    const int roots = f.Sheet->Count();
    for (auto _ : state) {
        f.Select(branch);
        f.Module->actSetMainNodeExecute();
        state.PauseTiming();
        if (f.Sheet->Count() != roots + 1) {
            state.SkipWithError("not made central");
            break;
        }
        // Back under a topic: the new central topic dropped there.
        TORBGraphicNode *central = f.Sheet->GetItem(f.Sheet->Count() - 1);
        // Dropping the new central topic on home puts it back as home's last child. That child
        // becomes the branch for the next iteration, and all of this is untimed.
        f.Sheet->DoNodeDrag(central, home);
        branch = home->LastChild();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeCentral10kBranch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DropCentral10kBranch(benchmark::State &state)
{
    TEditorFixture f(90000);
    TORBGraphicNode *homes[2] = {f.Central()->FirstChild(), f.Central()->FirstChild()->NextSibling()};
    int turn = 0;
    TORBGraphicNode *branch = TEditorFixture::Branch(f.Central(), 10000, f.Central()->Top() + 2000);
    const int roots = f.Sheet->Count();
    for (auto _ : state) {
        state.PauseTiming();
        // Selecting and making the branch central are untimed. The new central topic is read as
        // the sheet's last root item.
        f.Select(branch);
        f.Module->actSetMainNodeExecute();
        TORBGraphicNode *central = f.Sheet->GetItem(f.Sheet->Count() - 1);
        TORBGraphicNode *home = homes[turn++ % 2]; // somewhere else each time: the branch moves
        state.ResumeTiming();
        f.Sheet->DoNodeDrag(central, home);
        state.PauseTiming();
        // A good drop restores the root count and leaves home's last child with children of its
        // own.
        if (f.Sheet->Count() != roots || home->LastChild()->ChildCount() == 0) {
            state.SkipWithError("not dropped");
            break;
        }
        branch = home->LastChild();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropCentral10kBranch)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
