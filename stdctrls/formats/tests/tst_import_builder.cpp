// The topic building and placement the importers share.

#include "CVError.h"
#include "CVImportBuilder.h"
#include "CVImportSpacing.h"
#include "CVImportTreeBuilder.h"
#include "CVValueConvert.h"
#include "FormatsTestSupport.h"
#include "ORBNodeLine.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(ImportBuilder, CentralTopicAndFirstChildrenLandWhereTheRulesSay)
{
    TestHost host;
    TORBGraphicFrame *frame = host.NewSheet(QStringLiteral("s"));
    TORBMainNode *main = TCVImportBuilder::NewMainNode(frame, QStringLiteral("中心"));
    EXPECT_EQ(main->BoundsRect(), QRect(1450, 1467, 100, 65));
    EXPECT_EQ(main->Font().Size, 12);
    EXPECT_EQ(frame->Count(), 1);
    EXPECT_EQ(main->Tag(), 0);
    EXPECT_TRUE(main->ID().isEmpty());

    TCVImportRules rules;
    TCVImportTopic right;
    right.Text = QStringLiteral("right");
    TORBChildNode *r = TCVImportBuilder::AddChildNode(frame, main, right, rules);
    EXPECT_EQ(r->Left(), 1600);
    EXPECT_EQ(r->Top(), 1457);
    EXPECT_FALSE(r->IsLeft());
    EXPECT_EQ(r->Font().Size, 12);
    EXPECT_EQ(r->NodeLine()->LineType(), nltBezier);

    TCVImportTopic left;
    left.Text = QStringLiteral("left");
    left.IsLeft = true;
    left.Width = 80;
    TORBChildNode *l = TCVImportBuilder::AddChildNode(frame, main, left, rules);
    EXPECT_EQ(l->Left(), 1320);
    EXPECT_EQ(l->Top(), 1457);
    EXPECT_TRUE(l->IsLeft());

    // The next right-side child goes the gap below the previous one, in line with it.
    TCVImportRules wide;
    wide.Gap = 12;
    wide.ParentFont = true;
    TORBChildNode *r2 = TCVImportBuilder::AddChildNode(frame, main, right, wide);
    EXPECT_EQ(r2->Left(), r->Left());
    EXPECT_EQ(r2->Top(), r->Top() + r->Height() + 12);
    EXPECT_EQ(r2->Font().Size, main->Font().Size);
    EXPECT_EQ(r2->Font().Name, main->Font().Name);
}

TEST(ImportBuilder, NextSiblingGoesBelowTheHiddenChainOfLastChildren)
{
    TestHost host;
    TORBGraphicFrame *frame = host.NewSheet(QStringLiteral("s"));
    TORBMainNode *main = TCVImportBuilder::NewMainNode(frame, QStringLiteral("m"));
    TCVImportRules rules;
    TCVImportTopic t;
    t.Text = QStringLiteral("one");
    TCVImportBuilder::AddChildNode(frame, main, t, rules);
    TORBChildNode *second = TCVImportBuilder::AddChildNode(frame, main, t, rules);
    TORBChildNode *g1 = MakeTopic(second, QStringLiteral("g1"), second->Left() + 100, second->Top() + 30);
    TORBChildNode *g2 = MakeTopic(g1, QStringLiteral("g2"), g1->Left() + 100, 0);
    g2->SetTop(second->Top() + second->Height() + 200 - g2->Height());
    second->SetExpanded(false);
    ASSERT_FALSE(g2->Visible());

    TORBChildNode *third = TCVImportBuilder::AddChildNode(frame, main, t, rules);
    EXPECT_EQ(third->Top(), second->Top() + second->Height() + 200 + 20);
    EXPECT_EQ(third->Left(), second->Left());

    int top = 0;
    TORBFrameManager::GetLevelMaxTop(third, top); // no children: unchanged
    EXPECT_EQ(top, 0);
}

TEST(ImportBuilder, ExpansionTextsOfTheImporterApply)
{
    TestHost host;
    TORBGraphicFrame *frame = host.NewSheet(QStringLiteral("s"));
    TORBMainNode *main = TCVImportBuilder::NewMainNode(frame, QStringLiteral("m"));
    TCVImportRules rules;
    TCVImportTopic folded;
    folded.Text = QStringLiteral("folded");
    folded.Expand = QStringLiteral("false");
    folded.Hint = QStringLiteral("h");
    folded.Description = QStringLiteral("notes");
    folded.Link = QStringLiteral("/tmp");
    folded.LinkType = nlFile;
    folded.Icons = {66, 69};
    TORBChildNode *f = TCVImportBuilder::AddChildNode(frame, main, folded, rules);
    EXPECT_EQ(main->Buf(), QStringLiteral("true"));
    EXPECT_TRUE(main->Expanded());
    TCVImportTopic kid;
    kid.Text = QStringLiteral("kid");
    TORBChildNode *k = TCVImportBuilder::AddChildNode(frame, f, kid, rules);
    EXPECT_FALSE(f->Expanded());
    EXPECT_FALSE(k->Visible());
    EXPECT_EQ(f->Images(), (QList<int>{66, 69}));
    EXPECT_EQ(f->LinkType(), nlFile);
    EXPECT_EQ(f->Description(), QStringLiteral("notes"));

    TCVImportTopic bad;
    bad.Text = QStringLiteral("x");
    bad.Expand = QStringLiteral("perhaps");
    TORBChildNode *b = TCVImportBuilder::AddChildNode(frame, main, bad, rules);
    EXPECT_THROW(TCVImportBuilder::AddChildNode(frame, b, kid, rules), CVConvertError);
    EXPECT_EQ(b->ChildCount(), 0);

    // What an importer made is saved in the own format, centres as such.
    TempFolder dir;
    host.Manager().FileName = dir.File(QStringLiteral("import.cv"));
    host.Manager().Save();
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(ReadBytes(host.Manager().FileName)));
    const QDomElement topic = doc.documentElement().firstChildElement("sheet")
                                      .firstChildElement("items").firstChildElement("childs");
    EXPECT_EQ(topic.firstChildElement("ismain").text(), "1");
}

TEST(FrameManager, ScrollRangesAndSheetRequests)
{
    TestHost host;
    TORBFrameManager &m = host.Manager();
    TORBGraphicFrame *frame = m.InitFrame(QStringLiteral("新页"), nullptr);
    EXPECT_EQ(host.Requested, QStringList{QStringLiteral("新页")});
    EXPECT_EQ(m.VScrollRange(), 3000);
    m.SetVScrollRange(frame, 4200);
    EXPECT_EQ(frame->VertRange(), 4200);
    EXPECT_EQ(m.VScrollRange(), 4200);
    m.SetHScrollRange(frame, 5100);
    EXPECT_EQ(frame->HorzRange(), 5100);
    EXPECT_EQ(m.HScrollRange(), 5100);

    // No host: InitFrame hands back the frame it was given, and with no
    // frame either it throws.
    TORBFrameManager bare;
    EXPECT_EQ(bare.InitFrame(QStringLiteral("x"), frame), frame);
    EXPECT_THROW(bare.InitFrame(QStringLiteral("x"), nullptr), CVError);
}

namespace {

// Every topic of the sheet, depth first: text, place, side, expansion, visibility.
QStringList SheetLayout(TORBGraphicNode *central)
{
    QStringList out;
    std::vector<TORBGraphicNode *> stack{central};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        out << QStringLiteral("%1 (%2,%3 %4x%5) left=%6 exp=%7 vis=%8")
                       .arg(n->Text()).arg(n->Left()).arg(n->Top()).arg(n->Width())
                       .arg(n->Height()).arg(n->IsLeft()).arg(n->Expanded()).arg(n->Visible());
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(c);
    }
    return out;
}

// A tree built depth first as the map generator builds one: both sides,
// one topic in five folded, texts of very different widths (a wide topic
// below a narrow one reaches past its parent's left edge, and the engine
// then moves it to the other side), left branches deep enough to pass the
// sheet's left edge; links added afterwards.
QStringList BuildTree(bool defer, unsigned seed)
{
    TestHost host;
    TORBGraphicFrame *frame = host.NewSheet(QStringLiteral("s"));
    TORBMainNode *main = TCVImportBuilder::NewMainNode(frame, QStringLiteral("中心"));
    TCVImportTreeBuilder builder(frame, main, TCVImportRules(), defer);
    std::mt19937 rng(seed);
    int made = 0;
    std::vector<std::pair<int, int>> stack{{0, 12}}; // record, children still wanted
    std::vector<int> depth{0};
    std::vector<bool> left{false};
    while (!stack.empty() && made < 1500) {
        auto &[parent, wanted] = stack.back();
        if (wanted == 0) {
            stack.pop_back();
            continue;
        }
        --wanted;
        TCVImportTopic t;
        t.Text = QStringLiteral("t%1 ").arg(made++) + QString(int(rng() % 24), QLatin1Char('w'));
        t.IsLeft = parent == 0 ? rng() % 2 == 0 : bool(left[size_t(parent)]);
        if (rng() % 5 == 0)
            t.Expand = QStringLiteral("false");
        const int record = builder.Add(parent, t);
        depth.push_back(depth[size_t(parent)] + 1);
        left.push_back(t.IsLeft);
        stack.push_back({record, depth.back() < 9 ? int(rng() % 5) : 0});
    }
    builder.Finish();
    // A link added afterwards widens the topic; the subtree follows by the
    // side the topic's last move began with.
    for (int i = 1; i < builder.Count(); i += 3)
        builder.Topic(i)->SetLink(QStringLiteral("https://example.org/%1").arg(i));
    return SheetLayout(main);
}

} // namespace

TEST(ImportTreeBuilder, DeferredShiftsEndWhereImmediateShiftsDo)
{
    // Seeds 26, 31, 52 and 56 make wide topics cross their parent's left edge.
    for (unsigned seed : {1u, 2u, 3u, 26u, 31u, 52u, 56u}) {
        const QStringList deferred = BuildTree(true, seed);
        const QStringList immediate = BuildTree(false, seed);
        ASSERT_EQ(deferred.size(), immediate.size());
        for (qsizetype i = 0; i < deferred.size(); ++i)
            ASSERT_EQ(deferred[i], immediate[i]) << "seed " << seed << " topic " << i;
    }
}

TEST(ImportSpacing, BranchesMoveDownOnlyWhereTheyMeetOthers)
{
    // A central topic (0) at the left, a right-side branch a (1) with a
    // child a1 (2), then a second branch b (3) with a child b1 (4); b1 is
    // placed by each case. Gap 10.
    struct Case
    {
        const char *What;
        QRect B1;
        bool B1Counted;
        bool Stack;
        int ShiftB; // how far b's branch moves
    };
    const Case cases[] = {
        {"b1 clear below a1", QRect(300, 140, 50, 16), true, true, 0},
        {"b1 touching a1's bottom", QRect(300, 116, 50, 16), true, true, 0},
        {"b1 on a1", QRect(300, 110, 50, 16), true, true, 16},
        // Beside a1, not on it, but reaching above the bottom of a's branch:
        // folding a would pull b onto a.
        {"b1 reaching into a's branch", QRect(400, 110, 50, 16), true, true, 16},
        {"the same without stacking", QRect(400, 110, 50, 16), true, false, 0},
        {"b1 on a1 without stacking", QRect(300, 110, 50, 16), true, false, 16},
        {"b1 hidden", QRect(300, 110, 50, 16), false, true, 0},
    };
    for (const Case &c : cases) {
        std::vector<TCVSpacedTopic> topics = {
            {-1, QRect(0, 100, 100, 65)},
            {0, QRect(150, 100, 50, 16)},
            {1, QRect(300, 100, 50, 16)},
            {0, QRect(150, 130, 50, 16)},
            {3, c.B1, false, c.B1Counted},
        };
        const std::vector<int> shifts = TCVImportSpacing::Separate(topics, 10, c.Stack);
        EXPECT_EQ(shifts, (std::vector<int>{0, 0, 0, c.ShiftB, 0})) << c.What;
        for (size_t i = 0; i < topics.size(); ++i)
            topics[i].Box.translate(0, (i >= 3 ? shifts[3] : 0));
        EXPECT_FALSE(TCVImportSpacing::AnyOverlap(topics)) << c.What;
    }

    // Branches of the other side stand beside each other as they are, and
    // move only for a topic in the way.
    std::vector<TCVSpacedTopic> sides = {
        {-1, QRect(500, 100, 100, 65)},
        {0, QRect(650, 100, 50, 16), false},
        {0, QRect(400, 90, 50, 16), true},
        {0, QRect(660, 110, 50, 16), true}, // a left-side topic placed on a right-side one
    };
    EXPECT_EQ(TCVImportSpacing::Separate(sides, 10), (std::vector<int>{0, 0, 0, 16}));
}
