// Placement of imported FreeMind maps: topics folded on import stand where
// folding those branches by hand puts them (the engine's sibling shifts are
// settled once at the end, and every topic ends where shifting at each fold
// puts it), every branch on its side, no two shown topics on each other and
// no connector line through a topic, on real maps and on generated ones.

#include "CVFreemindFrameManager.h"
#include "CorpusTestSupport.h"
#include "FreemindMapGenerator.h"
#include "ImportPlacement.h"
#include "ImportTestHost.h"
#include "TopicOverlap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

QStringList Layout(const QString &file, bool defer)
{
    auto *manager = new TCVFreemindFrameManager;
    manager->DeferShifts = defer;
    ImportTestHost host(manager);
    manager->FileName = file;
    manager->Open();
    QStringList out;
    std::vector<std::pair<TORBGraphicNode *, int>> stack{{host.Central(), 0}};
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        out << QStringLiteral("%1%2 (%3,%4 %5x%6) left=%7 exp=%8 vis=%9")
                       .arg(QString(depth, QLatin1Char(' ')), n->Text())
                       .arg(n->Left()).arg(n->Top()).arg(n->Width()).arg(n->Height())
                       .arg(n->IsLeft()).arg(n->Expanded()).arg(n->Visible());
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back({c, depth + 1});
    }
    return out;
}

// A map with many folded topics on both sides, some deep enough on the
// left to pass the sheet's left edge, where the engine refuses moves.
QByteArray FoldedMap(int nodes, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out = "<map><node TEXT=\"root\">";
    int made = 0;
    std::vector<int> wanted{1 << 30};
    while (!wanted.empty()) {
        if (made < nodes && wanted.back() > 0) {
            --wanted.back();
            const int depth = int(wanted.size());
            out += "<node TEXT=\"t" + QByteArray::number(made++) + QByteArray(int(rng() % 12), 'x')
                 + '"';
            if (rng() % 5 == 0 || depth == 1)
                out += (rng() % 2) ? " POSITION=\"left\"" : " POSITION=\"right\"";
            if (rng() % 4 == 0)
                out += " FOLDED=\"true\"";
            out += '>';
            wanted.push_back(depth < 14 ? int(rng() % 5) : 0);
        } else {
            out += "</node>";
            wanted.pop_back();
        }
    }
    out += "</map>";
    return out;
}

// Every topic, parent first, children in order.
std::vector<TORBGraphicNode *> PreOrder(TORBGraphicNode *root)
{
    std::vector<TORBGraphicNode *> out, stack{root};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(c);
    }
    return out;
}

// Every shown folded topic with a next sibling on its side: that sibling's
// shown branch starts the placing gap (10) below the folded topic.
::testing::AssertionResult FoldsTakeTheRoomOfTheirBox(TORBGraphicNode *central, int &checked)
{
    int found = 0;
    QString examples;
    for (TORBGraphicNode *t : PreOrder(central)) {
        if (t->Expanded() || !t->Visible() || t->ChildCount() == 0)
            continue;
        TORBGraphicNode *next = NextOnItsSide(t);
        if (!next)
            continue;
        ++checked;
        int branchTop = next->Top();
        for (TORBGraphicNode *n : PreOrder(next))
            if (n->Visible())
                branchTop = std::min(branchTop, n->Top());
        const int gap = branchTop - (t->Top() + t->Height());
        if (gap != 10 && ++found <= 5)
            examples += QStringLiteral("\n  %1 below \"%2\"").arg(gap).arg(t->Text().left(30));
    }
    if (found == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found << " folded topics followed at another distance than 10:"
                                         << examples.toStdString();
}

QStringList RealAndGeneratedMaps(const QTemporaryDir &dir)
{
    QStringList files = {QStringLiteral(CV_FREEMIND_FIXTURES "/folding.mm"),
                         QStringLiteral(CV_FREEMIND_FIXTURES "/sides.mm"),
                         QStringLiteral(CV_FREEMIND_FIXTURES "/notes.mm")};
    for (unsigned seed = 1; seed <= 2; ++seed) {
        const QString file = dir.filePath(QStringLiteral("generated%1.mm").arg(seed));
        WriteBytes(file, GenerateFreemindMap(1000, seed));
        files << file;
    }
    files << CorpusFiles(QStringLiteral("freemind"), {QStringLiteral("*.mm")});
    return files;
}

} // namespace

TEST(FreemindLayout, FoldedTopicsKeepNoRoomForWhatTheyHide)
{
    // The next branch on a folded topic's side starts 10 below the folded
    // topic, as below a topic without children; the folds themselves are
    // the engine's (DeferredShiftsEndWhereImmediateShiftsDo).
    QTemporaryDir dir;
    int checked = 0;
    for (const QString &file : RealAndGeneratedMaps(dir)) {
        SCOPED_TRACE(file.toStdString());
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        host.Manager().Open();
        EXPECT_TRUE(FoldsTakeTheRoomOfTheirBox(host.Central(), checked));
    }
    EXPECT_GT(checked, 100);
}

TEST(FreemindLayout, NoShownTopicsOverlapOnRealAndGeneratedMaps)
{
    QTemporaryDir dir;
    QStringList files = RealAndGeneratedMaps(dir);
    const QString large = dir.filePath(QStringLiteral("generated50k.mm"));
    WriteBytes(large, GenerateFreemindMap(50000, 7));
    files << large;
    for (const QString &file : files) {
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        host.Manager().Open();
        EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0))) << file.toStdString();
        // Shown siblings on a side stand in the file's order, top down.
        for (TORBGraphicNode *n : PreOrder(host.Central())) {
            if (!n->Visible() || !n->Expanded())
                continue;
            for (const bool left : {false, true}) {
                const TORBGraphicNode *before = nullptr;
                for (TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling()) {
                    if (c->IsLeft() != left)
                        continue;
                    if (before) {
                        EXPECT_GT(c->Top(), before->Top()) << c->Text().toStdString();
                    }
                    before = c;
                }
            }
        }
        // Nothing pushes the chain of first children from the central
        // topic: each stays 10 above its parent, however many branches
        // below it fold (each fold moves the earlier siblings at every
        // level above it down by what its branch reaches above it).
        for (TORBGraphicNode *n = host.Central()->FirstChild(); n && n->ParentNode()->Expanded();
             n = n->FirstChild()) {
            if (n->ParentNode() != host.Central()) {
                EXPECT_EQ(n->Top(), n->ParentNode()->Top() - 10) << file.toStdString();
            }
        }
    }
}

TEST(FreemindLayout, BranchesGoBelowTheWholeBranchBeforeThem)
{
    // A chain of first children climbs 10 a level above its parent, and
    // the rule places a topic below its previous sibling's chain of last
    // children only: b's chain would reach into a's branch. b's branch moves
    // down below all of a's; a, which meets nothing, keeps the rule's place.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("climb.mm"));
    WriteBytes(file, "<map><node TEXT=\"root\">"
                     "<node TEXT=\"a\" POSITION=\"right\"><node TEXT=\"a1\"><node TEXT=\"a11\"/>"
                     "<node TEXT=\"a12\"/></node></node>"
                     "<node TEXT=\"b\" POSITION=\"right\"><node TEXT=\"b1\"><node TEXT=\"b11\">"
                     "<node TEXT=\"b111\"><node TEXT=\"b1111\"/></node></node></node></node>"
                     "<node TEXT=\"c\" POSITION=\"right\"/>"
                     "</node></map>");
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = file;
    host.Manager().Open();
    const auto topic = [&](const char *text) {
        return FindTopic(host.Sheet(0), QString::fromLatin1(text));
    };
    // The rule's places where nothing is in the way.
    EXPECT_EQ(topic("a")->Top(), 1457);
    EXPECT_EQ(topic("a1")->Top(), 1447);
    EXPECT_EQ(topic("a12")->Top(), 1437 + kTextHeight + 2 + 10);
    // b's branch starts 10 below the bottom of a's, its chain kept.
    TORBGraphicNode *a12 = topic("a12");
    TORBGraphicNode *b = topic("b");
    EXPECT_EQ(topic("b1111")->Top(), a12->Top() + a12->Height() + 10);
    EXPECT_EQ(topic("b1111")->Top(), b->Top() - 40);
    // c, placed by the rule below b's old place, follows b's new one.
    EXPECT_EQ(topic("c")->Top(), b->Top() + b->Height() + 10);
    EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0)));
}

TEST(FreemindLayout, DeferredShiftsEndWhereImmediateShiftsDo)
{
    QTemporaryDir dir;
    QStringList files = {QStringLiteral(CV_FREEMIND_FIXTURES "/folding.mm"),
                         QStringLiteral(CV_FREEMIND_FIXTURES "/sides.mm")};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const QString file = dir.filePath(QStringLiteral("folded%1.mm").arg(seed));
        WriteBytes(file, FoldedMap(1500, seed));
        files << file;
    }
    files << CorpusFiles(QStringLiteral("freemind"), {QStringLiteral("*.mm")});

    int pastLeftEdge = 0;
    for (const QString &file : files) {
        const QStringList deferred = Layout(file, true);
        const QStringList immediate = Layout(file, false);
        static const QRegularExpression atLeftEdge(QStringLiteral("\\((-\\d+|0),"));
        pastLeftEdge += int(immediate.filter(atLeftEdge).size());
        ASSERT_EQ(deferred.size(), immediate.size()) << file.toStdString();
        for (qsizetype i = 0; i < deferred.size(); ++i)
            ASSERT_EQ(deferred[i], immediate[i]) << file.toStdString() << " line " << i;
    }
    EXPECT_GT(pastLeftEdge, 0) << "the maps reach the sheet's left edge, where moves are refused";
    CV_REQUIRE_CORPUS();
}

TEST(FreemindLayout, FoldingATopicMovesNoEarlierSibling)
{
    // A folded topic's hidden branch starts at its top, not 10 above it as
    // a first child would: folding it frees no room above it, and its
    // earlier siblings keep their places.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pull.mm"));
    WriteBytes(file, "<map><node TEXT=\"root\">"
                     "<node TEXT=\"a\" POSITION=\"right\"/>"
                     "<node TEXT=\"b\" POSITION=\"left\"/>"
                     "<node TEXT=\"c\" POSITION=\"right\" FOLDED=\"true\"><node TEXT=\"c1\"/></node>"
                     "<node TEXT=\"d\" POSITION=\"right\"/>"
                     "</node></map>");
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = file;
    host.Manager().Open();
    TORBGraphicNode *a = FindTopic(host.Sheet(0), QStringLiteral("a"));
    TORBGraphicNode *b = FindTopic(host.Sheet(0), QStringLiteral("b"));
    TORBGraphicNode *c = FindTopic(host.Sheet(0), QStringLiteral("c"));
    TORBGraphicNode *c1 = FindTopic(host.Sheet(0), QStringLiteral("c1"));
    TORBGraphicNode *d = FindTopic(host.Sheet(0), QStringLiteral("d"));
    EXPECT_EQ(a->Top(), 1457);
    EXPECT_EQ(b->Top(), 1457);
    EXPECT_EQ(c->Top(), 1457 + a->Height() + 10);
    EXPECT_FALSE(c->Expanded());
    EXPECT_FALSE(c1->Visible());
    // d follows c itself, not c's hidden branch.
    EXPECT_EQ(d->Top(), c->Top() + c->Height() + 10);
    // Unfolded, c1 stands level with c.
    c->SetExpanded(true);
    EXPECT_EQ(c1->Top(), c->Top());
    EXPECT_EQ(d->Top(), c1->Top() + c1->Height() + 10);
    EXPECT_EQ(a->Top(), 1457);
}

TEST(FreemindLayout, NoShownTopicsOverlapWithTheMachinesFonts)
{
    // The places follow the sizes the topics really take, whatever the
    // fonts make of their texts.
    const TORBChildNode::TScopedTextMeasure machineFonts({});
    QTemporaryDir dir;
    for (const QString &file : RealAndGeneratedMaps(dir)) {
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        host.Manager().Open();
        EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0))) << file.toStdString();
    }
}

namespace {

// What every imported map must show, with the tests' fixed text measure and
// with the machine's fonts.
void ExpectWellPlaced(const QString &file)
{
    for (const bool machineFonts : {false, true}) {
        SCOPED_TRACE(machineFonts ? "the machine's fonts" : "the fixed text measure");
        std::unique_ptr<TORBChildNode::TScopedTextMeasure> measure;
        if (machineFonts)
            measure = std::make_unique<TORBChildNode::TScopedTextMeasure>(TORBChildNode::TTextMeasure());
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        host.Manager().Open();
        EXPECT_TRUE(EveryTopicOnItsBranchSide(host.Sheet(0)));
        EXPECT_TRUE(SiblingsInFileOrder(host.Sheet(0)));
        EXPECT_TRUE(NoConnectorThroughALabel(host.Sheet(0)));
        EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0)));
        int folds = 0;
        EXPECT_TRUE(FoldsTakeTheRoomOfTheirBox(host.Central(), folds));
        // Inner folds too, as they show once the branches above are opened.
        folds = 0;
        EXPECT_TRUE(FoldsKeepNoRoom(host.Sheet(0), 10, folds));
        // Stacked with the placing rule's larger gap (20 below a branch),
        // first children 10 above their parents.
        EXPECT_TRUE(HeightWithinShownRows(host.Sheet(0), 20, 10));
    }
}

} // namespace

TEST(FreemindLayout, RealMapsStandAsMade)
{
    CV_REQUIRE_CORPUS();
    // First-level branches on each side, as the files give them (POSITION
    // "left"; anything else, Freeplane's "top_or_left" included, right).
    const QHash<QString, TBranchSides> sides = {
            {QStringLiteral("fm090-huangdineijing-zh.mm"), {0, 3}},
            {QStringLiteral("fm090-sed-gbk-bytes.mm"), {0, 6}},
            {QStringLiteral("fm100-testmap-small.mm"), {0, 3}},
            {QStringLiteral("fm101-perl-big.mm"), {0, 15}},
            {QStringLiteral("fm101-riscv-zh.mm"), {0, 4}},
            {QStringLiteral("fmmx-uml-training-zh.mm"), {5, 5}},
            {QStringLiteral("fp1121-userguide.mm"), {0, 19}},
            {QStringLiteral("fm101-freemind-doc-en.mm"), {8, 36}},
    };
    const QStringList files = CorpusFiles(QStringLiteral("freemind"), {QStringLiteral("*.mm")});
    EXPECT_EQ(files.size(), sides.size());
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(sides.contains(name)) << "a real map without its sides in this table";
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        host.Manager().Open();
        const TBranchSides found = BranchSides(host.Central());
        EXPECT_EQ(found.Left, sides[name].Left);
        EXPECT_EQ(found.Right, sides[name].Right);
        ExpectWellPlaced(file);
    }
}

TEST(FreemindLayout, SmallMapsStandAsMade)
{
    // Each shows a fault once seen on a real map: a folded topic with an
    // empty title before a wider sibling on the left, which then reached
    // past its parent's edge and was taken for a right-side topic placed
    // below the hidden branch; a left-side topic folded by hand grows
    // towards its parent, into the line to the topic below; POSITION on
    // topics below the first level.
    const QStringList files = {QStringLiteral(CV_FREEMIND_FIXTURES "/folded-blank.mm"),
                               QStringLiteral(CV_FREEMIND_FIXTURES "/folded-left.mm"),
                               QStringLiteral(CV_FREEMIND_FIXTURES "/sides.mm"),
                               QStringLiteral(CV_FREEMIND_FIXTURES "/folding.mm")};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        ExpectWellPlaced(file);
    }
}

TEST(FreemindLayout, AFoldedTopicTakesTheRoomOfItsBoxWhateverItsTitle)
{
    // The same map with the folded topic's title empty or not: its next
    // sibling follows the folded topic itself, and the tree is as tall.
    QTemporaryDir dir;
    int heights[2] = {0, 0};
    for (const bool titled : {false, true}) {
        QByteArray map;
        {
            QFile f(QStringLiteral(CV_FREEMIND_FIXTURES "/folded-blank.mm"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            map = f.readAll();
        }
        if (titled)
            map.replace("<node FOLDED=\"true\">", "<node TEXT=\"Folded\" FOLDED=\"true\">");
        const QString file = dir.filePath(QStringLiteral("map%1.mm").arg(titled));
        WriteBytes(file, map);
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        host.Manager().Open();
        TORBGraphicNode *branch = FindTopic(host.Sheet(0), QStringLiteral("Branch"));
        ASSERT_NE(branch, nullptr);
        TORBGraphicNode *folded = branch->FirstChild();
        TORBGraphicNode *next = FindTopic(host.Sheet(0), QStringLiteral("Next sibling"));
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(folded->Expanded());
        EXPECT_TRUE(next->IsLeft());
        EXPECT_EQ(next->Left() + next->Width(), branch->Left() - 50);
        EXPECT_EQ(next->Top(), folded->Top() + folded->Height() + 10);
        int top = host.Central()->Top(), bottom = top + host.Central()->Height();
        for (TORBGraphicNode *n : ShownTopics(host.Sheet(0))) {
            top = std::min(top, n->Top());
            bottom = std::max(bottom, n->Top() + n->Height());
        }
        heights[titled] = bottom - top;
    }
    EXPECT_EQ(heights[0], heights[1]);
}

TEST(FreemindLayout, RandomMapsStandAsMade)
{
    // Both sides, folds in folds, empty titles, titles of several lines,
    // POSITION at every level.
    QTemporaryDir dir;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        QByteArray map = "<map><node TEXT=\"root\">";
        int made = 0;
        std::vector<int> wanted{int(rng() % 8) + 1};
        while (!wanted.empty()) {
            if (made < 300 && wanted.back() > 0) {
                --wanted.back();
                const int depth = int(wanted.size());
                map += "<node";
                if (rng() % 6)
                    map += " TEXT=\"t" + QByteArray::number(made) + QByteArray(int(rng() % 30), 'x')
                         + (rng() % 7 == 0 ? "&#xa;second line" : "") + '"';
                ++made;
                if (depth == 1 || rng() % 5 == 0)
                    map += (rng() % 2) ? " POSITION=\"left\"" : " POSITION=\"right\"";
                if (rng() % 3 == 0)
                    map += " FOLDED=\"true\"";
                map += '>';
                wanted.push_back(depth < 8 ? int(rng() % 5) : 0);
            } else {
                map += "</node>";
                wanted.pop_back();
            }
        }
        map += "</map>";
        const QString file = dir.filePath(QStringLiteral("random%1.mm").arg(seed));
        WriteBytes(file, map);
        SCOPED_TRACE(seed);
        ExpectWellPlaced(file);
    }
}

TEST(FreemindLayout, FoldsInsideFoldsKeepNoRoomOnceOpened)
{
    // Folded branches holding folded topics, on both sides and two deep:
    // opened by hand, each inner folded topic is followed by its next
    // sibling at the folded step, as after folding it by hand. So is the
    // map saved and read back.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("folds.cv"));
    const QString fixture = QStringLiteral(CV_FREEMIND_FIXTURES "/folds-in-folds.mm");
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "saved and read back" : "imported");
        ImportTestHost host(reopened ? new TORBFrameManager : new TCVFreemindFrameManager);
        host.Manager().FileName = reopened ? saved : fixture;
        host.Manager().Open();
        TORBGraphicFrame *sheet = host.Sheet(0);
        int checked = 0;
        EXPECT_TRUE(FoldsKeepNoRoom(sheet, 10, checked));
        EXPECT_EQ(checked, 5); // L1, R1, R2, R21 and Right
        if (!reopened) {
            host.Manager().FileName = saved;
            host.Manager().Save();
        }
        const auto topic = [&](const char *text) {
            TORBGraphicNode *n = FindTopic(sheet, QString::fromLatin1(text));
            EXPECT_NE(n, nullptr) << text;
            return n;
        };
        struct Case
        {
            const char *Outer, *Inner, *Next;
        };
        const Case cases[] = {{"Left", "L1", "L2"}, {"Right", "R1", "R2"}, {"R2", "R21", "R22"}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Outer);
            TORBGraphicNode *outer = topic(c.Outer);
            TORBGraphicNode *inner = topic(c.Inner);
            TORBGraphicNode *next = topic(c.Next);
            ASSERT_FALSE(outer->Expanded());
            outer->SetExpanded(true);
            EXPECT_TRUE(inner->Visible());
            EXPECT_FALSE(inner->Expanded());
            EXPECT_EQ(next->Top() - (inner->Top() + inner->Height()), 10);
            EXPECT_TRUE(NoShownTopicsOverlap(sheet));
        }
        // Opening the inner ones too leaves no band anywhere.
        const std::vector<TORBGraphicNode *> opened = OpenEveryBranch(sheet);
        EXPECT_EQ(opened.size(), 3u);
        EXPECT_TRUE(NoShownTopicsOverlap(sheet));
        checked = 0;
        EXPECT_TRUE(OpenedFoldsLeaveNoBand(opened, 10, checked));
        EXPECT_EQ(checked, 3);
    }
}

TEST(FreemindLayout, OpeningEveryFoldOfARealMapShowsNoBand)
{
    CV_REQUIRE_CORPUS();
    // Real maps with many folded topics inside folded branches.
    const QStringList names = {QStringLiteral("fp1121-userguide.mm"), QStringLiteral("fmmx-uml-training-zh.mm"),
                               QStringLiteral("fm101-perl-big.mm")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString file = CorpusDir() + QStringLiteral("/freemind/") + name;
        ASSERT_TRUE(QFileInfo::exists(file));
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        host.Manager().Open();
        ExpectFoldsCompactOpenedOrNot(host.Sheet(0), 50);
    }
}
