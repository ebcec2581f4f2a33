// Placement of imported FreeMind maps: topics folded on import stand where
// folding those branches by hand puts them (the engine's sibling shifts are
// settled once at the end, and every topic ends where shifting at each fold
// puts it), and no two shown topics lie on each other, on real maps and on
// generated ones.

#include "CVFreemindFrameManager.h"
#include "CorpusTestSupport.h"
#include "FreemindMapGenerator.h"
#include "ImportTestHost.h"
#include "TopicOverlap.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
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

QString Place(const TORBGraphicNode *n)
{
    return QStringLiteral("%1 (%2,%3 %4x%5) exp=%6 vis=%7")
            .arg(n->Text()).arg(n->Left()).arg(n->Top()).arg(n->Width()).arg(n->Height())
            .arg(n->Expanded()).arg(n->Visible());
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
    const QDir corpus(CorpusDir() + QStringLiteral("/freemind"));
    if (HaveCorpus())
        for (const QString &name : corpus.entryList({QStringLiteral("*.mm")}, QDir::Files, QDir::Name))
            files << corpus.filePath(name);
    return files;
}

} // namespace

TEST(FreemindLayout, FoldedBranchesStandWhereFoldingThemByHandPutsThem)
{
    QTemporaryDir dir;
    int folded = 0, exact = 0;
    for (const QString &file : RealAndGeneratedMaps(dir)) {
        SCOPED_TRACE(file.toStdString());
        ImportTestHost imported(new TCVFreemindFrameManager);
        imported.Manager().FileName = file;
        imported.Manager().Open();

        // The same map with nothing folded, folded afterwards by hand,
        // inner branches first.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString unfoldedFile = dir.filePath(QStringLiteral("unfolded.mm"));
        WriteBytes(unfoldedFile, f.readAll().replace(" FOLDED=\"true\"", ""));
        ImportTestHost byHand(new TCVFreemindFrameManager);
        byHand.Manager().FileName = unfoldedFile;
        byHand.Manager().Open();

        const std::vector<TORBGraphicNode *> a = PreOrder(imported.Central());
        const std::vector<TORBGraphicNode *> b = PreOrder(byHand.Central());
        ASSERT_EQ(a.size(), b.size());
        std::vector<size_t> post;
        {
            std::vector<std::pair<size_t, bool>> stack{{0, false}};
            std::map<TORBGraphicNode *, size_t> index;
            for (size_t i = 0; i < b.size(); ++i)
                index[b[i]] = i;
            while (!stack.empty()) {
                auto [n, done] = stack.back();
                stack.pop_back();
                if (done) { post.push_back(n); continue; }
                stack.push_back({n, true});
                for (TORBGraphicNode *c = b[n]->LastChild(); c; c = c->PreviousSibling())
                    stack.push_back({index[c], false});
            }
        }
        for (size_t i : post)
            if (!a[i]->Expanded() && b[i]->ChildCount() > 0) {
                b[i]->SetExpanded(false);
                ++folded;
            }
        // Where folding by hand lays topics on each other (the engine also
        // shifts the siblings of every topic above a fold, even into that
        // topic), the import sets them apart as well and stands elsewhere.
        if (!NoShownTopicsOverlap(byHand.Sheet(0))) {
            EXPECT_TRUE(NoShownTopicsOverlap(imported.Sheet(0)));
            continue;
        }
        ++exact;
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(Place(a[i]), Place(b[i])) << "topic " << i;
    }
    EXPECT_GT(folded, 100);
    EXPECT_GE(exact, 6);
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
    const QDir corpus(CorpusDir() + QStringLiteral("/freemind"));
    if (HaveCorpus())
        for (const QString &name : corpus.entryList({QStringLiteral("*.mm")}, QDir::Files, QDir::Name))
            files << corpus.filePath(name);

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

TEST(FreemindLayout, FoldingATopicPullsItsEarlierSiblingsDown)
{
    // The first child of a topic sits 10 above it; folding the topic frees
    // that room, and its earlier siblings on the same side follow it down.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pull.mm"));
    WriteBytes(file, "<map><node TEXT=\"root\">"
                     "<node TEXT=\"a\" POSITION=\"right\"/>"
                     "<node TEXT=\"b\" POSITION=\"left\"/>"
                     "<node TEXT=\"c\" POSITION=\"right\" FOLDED=\"true\"><node TEXT=\"c1\"/></node>"
                     "</node></map>");
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = file;
    host.Manager().Open();
    TORBGraphicNode *a = FindTopic(host.Sheet(0), QStringLiteral("a"));
    TORBGraphicNode *b = FindTopic(host.Sheet(0), QStringLiteral("b"));
    TORBGraphicNode *c = FindTopic(host.Sheet(0), QStringLiteral("c"));
    EXPECT_EQ(a->Top(), 1457 + 10);
    EXPECT_EQ(b->Top(), 1457) << "the other side stays";
    EXPECT_EQ(c->Top(), 1457 + a->Height() + 10);
    EXPECT_FALSE(c->Expanded());
}
