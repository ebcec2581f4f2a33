#pragma once
// What the importer tests ask of an imported map's shape, beyond no two
// shown topics on each other (TopicOverlap.h; the check of a real map's
// folds asks that too, once every branch is open):
// - every topic, hidden ones included, stands on its branch's side: left of
//   its parent on the left, right of it on the right, and on the side of
//   the central topic its first-level branch takes;
// - siblings on a side stand one below the other in their file's order;
// - no shown connector line runs through the box of a shown topic other
//   than the two it joins;
// - a tree is no taller than its shown topics need, stacked one below the
//   other with a gap, plus the climb of first children above their parents;
// - a folded topic, at any depth, keeps no room for what it hides, and once
//   every branch is opened by hand no band is left where a fold was.
// Checked on the topics' boxes and the lines' curves, independently of how
// the import placed them; a failure names the first few faults found.

#include "CVEngineGDI.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBNodeLine.h"
#include "TopicOverlap.h"

#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace placement_detail {

inline QString Describe(const TORBGraphicNode *n)
{
    const QRect r = n->BoundsRect();
    return QStringLiteral("\"%1\" (%2,%3 %4x%5)")
            .arg(n->Text().left(30).replace(QLatin1Char('\n'), QLatin1Char(' ')))
            .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline std::vector<TORBGraphicNode *> Subtree(TORBGraphicNode *root, bool shownOnly)
{
    std::vector<TORBGraphicNode *> out, stack{root};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        if (shownOnly && !n->Visible())
            continue;
        out.push_back(n);
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(c);
    }
    return out;
}

inline ::testing::AssertionResult Report(int found, const QString &what, const QString &examples)
{
    if (found == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found << ' ' << what.toStdString() << ", among them:"
                                         << examples.toStdString();
}

} // namespace placement_detail

// Left and right first-level branches of a central topic, by their side.
struct TBranchSides
{
    int Left = 0;
    int Right = 0;
};

inline TBranchSides BranchSides(const TORBGraphicNode *central)
{
    TBranchSides sides;
    for (const TORBGraphicNode *c = central->FirstChild(); c; c = c->NextSibling())
        (c->IsLeft() ? sides.Left : sides.Right)++;
    return sides;
}

// Every topic under every central topic of the sheet stands on its first-level
// branch's side (its side flag and its box beside its parent's box).
inline ::testing::AssertionResult EveryTopicOnItsBranchSide(TORBGraphicFrame *sheet)
{
    using namespace placement_detail;
    int found = 0;
    QString examples;
    for (int i = 0; i < sheet->Count(); ++i) {
        TORBGraphicNode *central = sheet->GetItem(i);
        for (TORBGraphicNode *branch = central->FirstChild(); branch; branch = branch->NextSibling()) {
            const bool left = branch->IsLeft();
            for (TORBGraphicNode *n : Subtree(branch, false)) {
                const TORBGraphicNode *p = n->ParentNode();
                const bool beside = left ? n->Left() + n->Width() <= p->Left()
                                         : n->Left() >= p->Left() + p->Width();
                if (n->IsLeft() == left && beside)
                    continue;
                if (++found <= 5)
                    examples += QStringLiteral("\n  %1 on the %2 of its parent %3 (branch \"%4\" on the %5)")
                                        .arg(Describe(n), n->IsLeft() ? QStringLiteral("left") : QStringLiteral("right"),
                                             Describe(p), branch->Text().left(30),
                                             left ? QStringLiteral("left") : QStringLiteral("right"));
            }
        }
    }
    return Report(found, QStringLiteral("topics off their branch's side"), examples);
}

// The children on each side of every topic, hidden ones included, stand
// one below the other in their file's order.
inline ::testing::AssertionResult SiblingsInFileOrder(TORBGraphicFrame *sheet)
{
    using namespace placement_detail;
    int found = 0;
    QString examples;
    for (int i = 0; i < sheet->Count(); ++i)
        for (TORBGraphicNode *n : Subtree(sheet->GetItem(i), false))
            for (const bool left : {false, true}) {
                const TORBGraphicNode *before = nullptr;
                for (const TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling()) {
                    if (c->IsLeft() != left)
                        continue;
                    if (before && c->Top() < before->Top() + before->Height() && ++found <= 5)
                        examples += QStringLiteral("\n  %1 above or beside %2, which comes before it")
                                            .arg(Describe(c), Describe(before));
                    before = c;
                }
            }
    return Report(found, QStringLiteral("topics out of their file's order"), examples);
}

// No shown connector line comes into the box of a shown topic other than
// the two it joins (the box less a pixel all round, so that lines ending at
// a topic's edge beside its siblings do not count).
inline ::testing::AssertionResult NoConnectorThroughALabel(TORBGraphicFrame *sheet)
{
    using namespace placement_detail;
    std::vector<TORBGraphicNode *> shown;
    for (int i = 0; i < sheet->Count(); ++i)
        for (TORBGraphicNode *n : Subtree(sheet->GetItem(i), true))
            shown.push_back(n);
    std::sort(shown.begin(), shown.end(),
              [](const TORBGraphicNode *a, const TORBGraphicNode *b) { return a->Top() < b->Top(); });
    int tallest = 0;
    for (const TORBGraphicNode *n : shown)
        tallest = std::max(tallest, n->Height());
    int found = 0;
    QString examples;
    for (const TORBGraphicNode *n : shown) {
        const TORBNodeLine *line = n->NodeLine();
        TORBNodeLine::Geometry g;
        if (!n->ParentNode() || !line || !line->GetGeometry(g))
            continue;
        const QRectF bounds = CV_BezierBounds(g.Start, g.Control1, g.Control2, g.End);
        auto it = std::lower_bound(shown.begin(), shown.end(), int(bounds.top()) - tallest,
                                   [](const TORBGraphicNode *a, int top) { return a->Top() < top; });
        for (; it != shown.end() && (*it)->Top() <= bounds.bottom(); ++it) {
            const TORBGraphicNode *m = *it;
            if (m == n || m == n->ParentNode())
                continue;
            const QRectF box = QRectF(m->BoundsRect()).adjusted(1, 1, -2, -2);
            if (!box.intersects(bounds) || !CV_BezierMeets(g.Start, g.Control1, g.Control2, g.End, box))
                continue;
            if (++found <= 5)
                examples += QStringLiteral("\n  the line to %1 from %2 through %3")
                                    .arg(Describe(n), Describe(n->ParentNode()), Describe(m));
        }
    }
    return Report(found, QStringLiteral("connector lines through other topics"), examples);
}

// How tall the shown part of a topic's branch needs to be: its box, or its
// shown children's branches on each side stacked with Gap between them,
// whichever is taller.
inline int NeededHeight(const TORBGraphicNode *n, int gap)
{
    int side[2] = {0, 0};
    int count[2] = {0, 0};
    if (n->Expanded())
        for (const TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling()) {
            if (!c->Visible())
                continue;
            side[c->IsLeft()] += NeededHeight(c, gap);
            ++count[c->IsLeft()];
        }
    for (int s = 0; s < 2; ++s)
        if (count[s] > 1)
            side[s] += gap * (count[s] - 1);
    return std::max({n->Height(), side[0], side[1]});
}

// The shown topics of each tree of the sheet take no more height than they
// need (NeededHeight with Gap) plus Slack a level of depth: first children
// stand a little above their parents.
inline ::testing::AssertionResult HeightWithinShownRows(TORBGraphicFrame *sheet, int gap, int slack)
{
    using namespace placement_detail;
    for (int i = 0; i < sheet->Count(); ++i) {
        TORBGraphicNode *central = sheet->GetItem(i);
        int top = central->Top(), bottom = central->Top() + central->Height(), depth = 0;
        std::vector<std::pair<TORBGraphicNode *, int>> stack{{central, 0}};
        while (!stack.empty()) {
            const auto [n, d] = stack.back();
            stack.pop_back();
            if (!n->Visible())
                continue;
            top = std::min(top, n->Top());
            bottom = std::max(bottom, n->Top() + n->Height());
            depth = std::max(depth, d);
            for (TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling())
                stack.push_back({c, d + 1});
        }
        const int needed = NeededHeight(central, gap) + slack * depth;
        if (bottom - top > needed)
            return ::testing::AssertionFailure()
                   << "the tree of " << Describe(central).toStdString() << " is " << bottom - top
                   << " pixels tall where its shown topics need " << needed;
    }
    return ::testing::AssertionSuccess();
}

// The next sibling of T on T's side of the central topic, or none.
inline TORBGraphicNode *NextOnItsSide(const TORBGraphicNode *t)
{
    TORBGraphicNode *next = t->NextSibling();
    while (next && next->IsLeft() != t->IsLeft())
        next = next->NextSibling();
    return next;
}

// A topic's branch as it shows once every topic above it is open: the topic
// and everything below expanded topics, shown now or not.
inline std::vector<TORBGraphicNode *> OpenPart(TORBGraphicNode *root)
{
    std::vector<TORBGraphicNode *> out, stack{root};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        out.push_back(n);
        if (n->Expanded())
            for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
                stack.push_back(c);
    }
    return out;
}

// Every folded topic with children, shown or inside another folded branch,
// is followed on its side by its next sibling's branch (as it shows once
// the branches above are open) Gap below it, as after folding it by hand:
// opening the branches above shows no room kept for what it hides. Checked
// counts the folded topics that have a next sibling on their side.
inline ::testing::AssertionResult FoldsKeepNoRoom(TORBGraphicFrame *sheet, int gap, int &checked)
{
    using namespace placement_detail;
    int found = 0;
    QString examples;
    for (int i = 0; i < sheet->Count(); ++i)
        for (TORBGraphicNode *t : Subtree(sheet->GetItem(i), false)) {
            if (t->Expanded() || t->ChildCount() == 0 || !t->ParentNode())
                continue;
            TORBGraphicNode *next = NextOnItsSide(t);
            if (!next)
                continue;
            ++checked;
            int top = next->Top();
            for (const TORBGraphicNode *n : OpenPart(next))
                top = std::min(top, n->Top());
            const int distance = top - (t->Top() + t->Height());
            if (distance != gap && ++found <= 5)
                examples += QStringLiteral("\n  %1 below %2").arg(distance).arg(Describe(t));
        }
    return Report(found, QStringLiteral("folded topics followed at another distance than %1").arg(gap),
                  examples);
}

// Opens every folded topic of the sheet as the user does by its fold sign,
// the outer ones first, and returns them in that order.
inline std::vector<TORBGraphicNode *> OpenEveryBranch(TORBGraphicFrame *sheet)
{
    std::vector<TORBGraphicNode *> opened, stack;
    for (int i = sheet->Count() - 1; i >= 0; --i)
        stack.push_back(sheet->GetItem(i));
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        if (!n->Expanded() && n->ChildCount() > 0) {
            n->SetExpanded(true);
            opened.push_back(n);
        }
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(c);
    }
    return opened;
}

// Once every branch is open (OpenEveryBranch), no branch that was folded is
// followed by an empty band: its next sibling's branch on its side starts
// at most MaxGap below the bottom of its own.
inline ::testing::AssertionResult OpenedFoldsLeaveNoBand(const std::vector<TORBGraphicNode *> &opened,
                                                         int maxGap, int &checked)
{
    using namespace placement_detail;
    int found = 0;
    QString examples;
    for (TORBGraphicNode *t : opened) {
        TORBGraphicNode *next = NextOnItsSide(t);
        if (!next || !t->ParentNode())
            continue;
        ++checked;
        int bottom = t->Top() + t->Height();
        for (const TORBGraphicNode *n : Subtree(t, true))
            bottom = std::max(bottom, n->Top() + n->Height());
        int top = next->Top();
        for (const TORBGraphicNode *n : Subtree(next, true))
            top = std::min(top, n->Top());
        if (top - bottom > maxGap && ++found <= 5)
            examples += QStringLiteral("\n  a band of %1 below the branch of %2").arg(top - bottom).arg(Describe(t));
    }
    return Report(found, QStringLiteral("opened branches followed by a band wider than %1").arg(maxGap),
                  examples);
}

// The whole check on a real map: every fold, at any depth, keeps no room
// (FoldsKeepNoRoom), and once every branch is opened by hand none is
// followed by a band wider than the placing rule's gap below a branch (20)
// and no two shown topics lie on each other. At least MinFolds folds are
// checked each way.
inline void ExpectFoldsCompactOpenedOrNot(TORBGraphicFrame *sheet, int minFolds)
{
    int checked = 0;
    EXPECT_TRUE(FoldsKeepNoRoom(sheet, 10, checked));
    EXPECT_GT(checked, minFolds);
    const std::vector<TORBGraphicNode *> opened = OpenEveryBranch(sheet);
    checked = 0;
    EXPECT_TRUE(OpenedFoldsLeaveNoBand(opened, 20, checked));
    EXPECT_GT(checked, minFolds);
    EXPECT_TRUE(NoShownTopicsOverlap(sheet));
}
