// Topics folded on import: the engine's sibling shifts are settled once at
// the end, and every topic ends where shifting at each fold puts it.

#include "CVFreemindFrameManager.h"
#include "CorpusTestSupport.h"
#include "ImportTestHost.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace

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
