#include "TestNode.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(NodeIdentity, UniquePositiveAndNeverFoundAfterDeletion)
{
    TORBGraphicFrame frame;
    TestNode *a = AddRoot(frame, "A", 100, 100);
    auto *b = new TestNode("B");
    QSet<QString> ids{a->Identifier(), b->Identifier()};
    EXPECT_EQ(ids.size(), 2);
    for (const QString &id : ids) {
        EXPECT_NE(id, "0");
        EXPECT_GT(id.toULongLong(), 0u);
    }
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(a->Identifier()), a);
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(" " + b->Identifier() + " "), b);
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(QStringLiteral("x")), nullptr);

    // The identifier stays while the topic moves around; ID is a separate field.
    const QString idA = a->Identifier();
    a->SetID(QStringLiteral("17"));
    a->AddChild(b);
    EXPECT_EQ(a->Identifier(), idA);
    EXPECT_EQ(a->ID(), "17");

    const QString idB = b->Identifier();
    b->Delete();
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(idB), nullptr);
    // A new topic never reuses an identifier.
    TestNode c("C");
    EXPECT_GT(c.IdentifierValue(), a->IdentifierValue());
}

TEST(NodeProperties, TextBlankSameTextAndReports)
{
    TORBGraphicFrame frame;
    EventLog log(frame);
    TestNode *a = AddRoot(frame, "A", 10, 10);
    log.Take();

    a->SetText(QString());
    EXPECT_EQ(a->Text(), " ");
    EXPECT_EQ(log.Take(), QStringList{"changed: "});
    a->SetText(" ");
    EXPECT_TRUE(log.Take().isEmpty()) << "the same text reports nothing";

    // A failing report does not undo the text.
    frame.OnNodeChanged = [](TORBGraphicNode *) { throw std::runtime_error("handler"); };
    EXPECT_NO_THROW(a->SetText("Kept"));
    EXPECT_EQ(a->Text(), "Kept");
    frame.OnNodeChanged = nullptr;

    // Description and link report; the link type is a plain store.
    EventLog log2(frame);
    a->SetDescription("notes");
    a->SetLink("http://example.org");
    a->SetLinkType(nlNode);
    a->SetDescription("notes");
    EXPECT_EQ(log2.Take(), (QStringList{"changed:Kept", "changed:Kept"}));

    // A loading topic reports nothing.
    a->SetTag(-1);
    a->SetText("Loading");
    a->SetPenColor(0x123456);
    EXPECT_TRUE(log2.Take().isEmpty());
    a->SetTag(0);

    // Pen, brush and font changes report and reach the connector line.
    TestNode *k = AddKid(a, "K", 300, 10);
    log2.Take();
    k->SetPenColor(0x0000FF);
    k->SetPenWidth(3);
    EXPECT_EQ(k->NodeLine()->Pen().Color, 0x0000FFu);
    EXPECT_EQ(k->NodeLine()->Pen().Width, 3);
    k->SetBrushColor(0x00FF00);
    EXPECT_EQ(k->NodeLine()->Brush().Color, 0x00FF00u);
    EXPECT_EQ(log2.Take(), (QStringList{"changed:K", "changed:K", "changed:K"}));
}


TEST(NodeProperties, TopicsOfOneFontShareItsMetricsAndAChangeMeasuresAnew)
{
    TestNode a("A"), b("B");
    EXPECT_EQ(&a.FontMetrics(), &b.FontMetrics());
    const int plain = a.TextWidth("Measured text");
    TCVFont big = a.Font();
    big.Size = 24;
    a.SetFont(big);
    EXPECT_NE(&a.FontMetrics(), &b.FontMetrics());
    EXPECT_GT(a.TextWidth("Measured text"), plain);
    EXPECT_EQ(a.QtFont().pixelSize(), 32);
    EXPECT_EQ(b.TextWidth("Measured text"), plain) << "the other topic keeps its font";
    b.SetFont(big);
    EXPECT_EQ(&a.FontMetrics(), &b.FontMetrics());
}
TEST(NodeProperties, DamagedGeometryAndPenWidthStayInADrawableRange)
{
    // Values as a damaged file carries them: every sum the layout makes of
    // them must stay within int.
    TORBGraphicFrame frame;
    TestNode *root = AddRoot(frame, "R", 100, 100);
    TestNode *a = AddKid(root, "A", 300, 100);
    TestNode *b = AddKid(a, "B", 500, 100);
    a->SetBounds(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(a->BoundsRect(), QRect(kCVMaxCoordinate, -kCVMaxCoordinate, kCVMaxCoordinate,
                                     kCVMaxCoordinate));
    a->SetPenWidth(INT_MAX);
    EXPECT_EQ(a->Pen().Width, INT_MAX) << "kept for saving";
    EXPECT_EQ(a->DrawPenWidth(), 100);
    EXPECT_TRUE(a->NodeLine()->PaintBounds().contains(QPoint(kCVMaxCoordinate, 0)));

    TORBNodeLinkLine *line = b->NodeLinkLine()->Add(a);
    line->SetPoint(1, QPoint(INT_MAX, INT_MIN));
    EXPECT_EQ(line->GetPoint(1), QPoint(kCVMaxCoordinate, -kCVMaxCoordinate));
    b->Move(0, INT_MAX, INT_MIN);
    EXPECT_EQ(b->BoundsRect().topLeft(), QPoint(kCVMaxCoordinate, -kCVMaxCoordinate));
    EXPECT_TRUE(frame.DrawingBounds().contains(a->BoundsRect()));
}

TEST(NodeTree, AddChildPlacesBesideAndAboveTheParent)
{
    TORBGraphicFrame frame;
    TestNode *parent = AddRoot(frame, "P", 100, 200, 80, 40);

    // Right side: 50 pixels beside the parent's right edge, 10 above its top.
    TestNode *right = AddKid(parent, "R", 0, 0, 60, 20);
    EXPECT_EQ(right->Left(), 230);
    EXPECT_EQ(right->Top(), 190);
    EXPECT_FALSE(right->IsLeft());
    EXPECT_EQ(right->ParentNode(), parent);
    EXPECT_EQ(right->Frame(), &frame);

    // A left-side parent places its unplaced child 50 pixels to its left.
    parent->SetIsLeft(true);
    TestNode *left = AddKid(parent, "L", 0, 55, 60, 20);
    EXPECT_EQ(left->Left(), -10);
    EXPECT_EQ(left->Top(), 55) << "an explicit top is kept";
    EXPECT_TRUE(left->IsLeft());

    // An explicit Left is kept; the side follows from it (right edge <= parent's left).
    parent->SetIsLeft(false);
    TestNode *atEdge = AddKid(parent, "E", 40, 300, 60, 20);
    EXPECT_EQ(atEdge->Left(), 40);
    EXPECT_TRUE(atEdge->IsLeft());
    TestNode *past = AddKid(parent, "F", 41, 300, 60, 20);
    EXPECT_FALSE(past->IsLeft());
    EXPECT_EQ(parent->ChildCount(), 4);
}

TEST(NodeTree, AddChildRefusesDuplicatesCyclesAndSelf)
{
    TORBGraphicFrame frame;
    EventLog log(frame);
    TestNode *a = AddRoot(frame, "A", 100, 100);
    TestNode *b = AddKid(a, "B", 300, 100);
    TestNode *c = AddKid(b, "C", 500, 100);
    log.Take();

    EXPECT_FALSE(a->AddChild(b)) << "a child is listed once";
    EXPECT_FALSE(c->AddChild(a)) << "an ancestor would make a cycle";
    EXPECT_FALSE(c->AddChild(b));
    EXPECT_FALSE(a->AddChild(a));
    EXPECT_FALSE(a->AddChild(nullptr));
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_EQ(b->ChildCount(), 1);
    EXPECT_EQ(c->ParentNode(), b);

    // A child taken out with DeleteChild keeps naming its parent, so it can
    // still not adopt that parent.
    b->DeleteChild(c);
    EXPECT_EQ(c->ParentNode(), b);
    EXPECT_EQ(b->ChildCount(), 0);
    EXPECT_FALSE(c->AddChild(a));

    // Moving a topic under another parent takes it off the old list first.
    EXPECT_TRUE(a->AddChild(c));
    EXPECT_EQ(c->ParentNode(), a);
    EXPECT_EQ(a->ChildCount(), 2);
    TestNode *d = AddKid(b, "D", 700, 100);
    EXPECT_TRUE(a->AddChild(d));
    EXPECT_EQ(b->ChildCount(), 0);
    EXPECT_EQ(a->GetChildItem(2), d);
}

TEST(NodeTree, SiblingNavigation)
{
    TORBGraphicFrame frame;
    TestNode *root = AddRoot(frame, "R", 100, 100);
    std::vector<TestNode *> kids;
    for (int i = 0; i < 5; ++i)
        kids.push_back(AddKid(root, QString::number(i), 300, 100 + 30 * i));

    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kids[i]->GetNodeIndex(), i);
        EXPECT_EQ(kids[i]->GetFirstNode(), kids[0]);
        EXPECT_EQ(kids[i]->GetLastNode(), kids[4]);
        EXPECT_EQ(kids[i]->GetPreviousNode(), i ? kids[i - 1] : nullptr);
        EXPECT_EQ(kids[i]->GetNextNode(), i < 4 ? kids[i + 1] : nullptr);
    }
    EXPECT_EQ(root->GetNodeIndex(), -1);
    EXPECT_EQ(root->GetFirstNode(), nullptr);
    EXPECT_EQ(root->GetLastNode(), nullptr);
    EXPECT_EQ(root->GetPreviousNode(), nullptr);
    EXPECT_EQ(root->GetNextNode(), nullptr);

    // Positions stay right after a removal in the middle.
    kids[2]->Delete();
    EXPECT_EQ(root->ChildCount(), 4);
    EXPECT_EQ(kids[3]->GetNodeIndex(), 2);
    EXPECT_EQ(root->GetChildItem(2), kids[3]);
    EXPECT_EQ(kids[1]->GetNextNode(), kids[3]);
    EXPECT_EQ(kids[3]->GetPreviousNode(), kids[1]);
    EXPECT_EQ(root->GetChildItem(4), nullptr);
    EXPECT_EQ(root->GetChildItem(-1), nullptr);
}

TEST(NodeDelete, NotificationOrderIsTopicThenDescendantsDeepestFirst)
{
    TORBGraphicFrame frame;
    TestNode *t = AddRoot(frame, "T", 100, 100);
    TestNode *c1 = AddKid(t, "C1", 300, 50);
    AddKid(c1, "G11", 500, 40);
    AddKid(c1, "G12", 500, 70);
    TestNode *c2 = AddKid(t, "C2", 300, 150);
    TestNode *g21 = AddKid(c2, "G21", 500, 150);
    AddKid(g21, "H", 700, 150);
    EventLog log(frame);

    t->Delete();
    const QStringList deletes = log.Only("delete:");
    EXPECT_EQ(deletes, (QStringList{"delete:T", "delete:H", "delete:G21", "delete:C2",
                                    "delete:G12", "delete:G11", "delete:C1"}));
    EXPECT_EQ(frame.Count(), 0);
    EXPECT_EQ(frame.NodeTotal(), 0);
    // Each topic reports its deletion, then its change; a child's removal also
    // reports its parent.
    const QStringList all = log.Take();
    EXPECT_EQ(all.mid(0, 2), (QStringList{"delete:T", "changed:T"}));
    EXPECT_EQ(all.mid(2, 3), (QStringList{"delete:H", "changed:H", "changed:G21"}));
}

TEST(NodeDelete, LinesEndingAtTheTopicLeaveTheirSourcesLists)
{
    TORBGraphicFrame frame;
    TestNode *root = AddRoot(frame, "R", 100, 100);
    TestNode *a = AddKid(root, "A", 300, 50);
    TestNode *b = AddKid(root, "B", 300, 150);
    TestNode *c = AddKid(root, "C", 300, 250);
    a->NodeLinkLine()->Add(b);
    c->NodeLinkLine()->Add(b);
    b->NodeLinkLine()->Add(a);
    EXPECT_EQ(b->InItemCount(), 2);
    EXPECT_EQ(a->InItemCount(), 1);
    EventLog log(frame);

    b->Delete();
    EXPECT_EQ(a->NodeLinkLine()->ItemCount(), 0);
    EXPECT_EQ(c->NodeLinkLine()->ItemCount(), 0);
    EXPECT_EQ(a->InItemCount(), 0) << "b's own line to a went with b";
    const QStringList links = log.Only("link:");
    EXPECT_TRUE(links.contains("link:A"));
    EXPECT_TRUE(links.contains("link:C"));

    // A line without a list to delete it still forgets the destination.
    auto *loose = new TORBNodeLinkLine;
    loose->SetNode(a);
    loose->SetDesNode(c);
    EXPECT_TRUE(c->HasInLine(loose));
    c->DeleteAllInLine();
    EXPECT_EQ(loose->DestNode(), nullptr);
    delete loose;
}

TEST(NodeDelete, ReferencesToTheDeletedTopicAreCleared)
{
    RecordingListener view; // outlives the frame, which tells it of its end
    TORBGraphicFrame frame;
    frame.AddListener(&view);
    TestNode *root = AddRoot(frame, "R", 100, 100);
    TestNode *a = AddKid(root, "A", 300, 50);
    TestNode *b = AddKid(a, "B", 500, 50);

    root->DoClick();
    frame.SelAdd(b);
    frame.SetDragDestNode(a);
    frame.SetDragSourceNode(b);
    frame.SetSelNode(b);
    frame.ShowEdit();
    ASSERT_EQ(frame.EditNode(), b);
    frame.ShowDragGhost(b);

    a->Delete();
    EXPECT_EQ(frame.SelNode(), nullptr);
    EXPECT_EQ(frame.DragDestNode(), nullptr);
    EXPECT_EQ(frame.DragSourceNode(), nullptr);
    EXPECT_EQ(frame.DragGhostNode(), nullptr);
    EXPECT_FALSE(frame.IsEditing());
    EXPECT_EQ(frame.SelCount(), 0);
    // Enter after the edited topic went commits nothing and does not crash.
    frame.EnterEdit();
    EXPECT_EQ(root->ChildCount(), 0);
    frame.RemoveListener(&view);
}

TEST(NodeDelete, ChainOfHundredThousandLevelsDeletesWithoutRecursion)
{
    TORBGraphicFrame frame;
    TestNode *root = AddRoot(frame, "R", 100, 100);
    TORBGraphicNode *n = root;
    for (int i = 0; i < 100000; ++i) {
        auto *k = new TestNode(QString(), 300, 100 + i, 10, 10);
        ASSERT_TRUE(n->AddChild(k));
        n = k;
    }
    EXPECT_EQ(frame.NodeTotal(), 100001);
    const QPoint range = root->GetNodeChildVertRange(root, QPoint(100, 140));
    EXPECT_EQ(range, QPoint(100, 100 + 99999 + 10));
    root->SetExpanded(false);
    EXPECT_FALSE(n->Visible());
    root->SetExpanded(true);
    EXPECT_TRUE(n->Visible());
    int deleted = 0;
    frame.OnNodeDelete = [&](TORBGraphicNode *) { ++deleted; };
    root->Delete();
    EXPECT_EQ(deleted, 100001);
    EXPECT_EQ(frame.NodeTotal(), 0);
}

TEST(NodeDelete, SheetDestructionFreesEveryTopicSilently)
{
    int deleted = 0;
    QString lastId;
    {
        TORBGraphicFrame frame;
        frame.OnNodeDelete = [&](TORBGraphicNode *) { ++deleted; };
        TestNode *root = AddRoot(frame, "R", 100, 100);
        TORBGraphicNode *n = root;
        for (int i = 0; i < 50000; ++i) {
            auto *k = new TestNode(QString(), 300, 100, 10, 10);
            n->AddChild(k);
            n = k;
        }
        lastId = n->Identifier();
        AddKid(root, "X", 300, 300)->NodeLinkLine()->Add(n);
    }
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(lastId), nullptr);
}

namespace {

// Deletes its line objects in its own destructor, the way the real topic
// controls do, to check that the engine copes with that order.
class SelfFreeingNode : public TORBGraphicNode
{
public:
    SelfFreeingNode(int left, int top)
    {
        SetBounds(left, top, 60, 20);
        FLine = new TORBNodeLine;
        FLinkLine = new TORBNodeLinkLineList;
        SetNodeLine(FLine);
        SetNodeLinkLine(FLinkLine);
    }
    ~SelfFreeingNode() override
    {
        delete FLine;
        delete FLinkLine;
    }
    void DoAddLine(const QList<TORBGraphicNode *> &) override {}
    TORBNodeLine *FLine;
    TORBNodeLinkLineList *FLinkLine;
};

} // namespace

TEST(NodeOwnership, LinesFreedBySubclassOrDirectlyAreReleased)
{
    auto frame = std::make_unique<TORBGraphicFrame>();
    auto *root = new SelfFreeingNode(100, 100);
    root->SetFrame(frame.get());
    frame->AddNode(root);
    auto *a = new SelfFreeingNode(300, 50);
    auto *b = new SelfFreeingNode(300, 150);
    root->AddChild(a);
    root->AddChild(b);
    TORBNodeLinkLine *ab = a->FLinkLine->Add(b);
    a->FLinkLine->Add(root);
    ASSERT_TRUE(ab);

    // A line freed directly leaves its list and its destination.
    delete ab;
    EXPECT_EQ(a->FLinkLine->ItemCount(), 1);
    EXPECT_EQ(b->InItemCount(), 0);

    b->Delete();
    EXPECT_EQ(root->ChildCount(), 1);
    // Replacing the connector line frees the old one once.
    auto *line = new TORBNodeLine;
    a->SetNodeLine(line);
    a->FLine = line;
    EXPECT_EQ(line->Node(), a);
    frame.reset(); // frees root and a with their own lines; checked under ASan
}

TEST(NodeOwnership, CentralTopicListedBeforeItIsPlaced)
{
    TORBGraphicFrame frame;
    // A reader lists the central topic first, then places it.
    auto *early = new TestNode("Early", 10, 10);
    frame.AddNode(early);
    EXPECT_EQ(frame.Count(), 1);
    delete early; // a failed read frees it before placing it
    EXPECT_EQ(frame.Count(), 0);

    auto *placed = new TestNode("Placed", 10, 10);
    frame.AddNode(placed);
    placed->SetFrame(&frame);
    EXPECT_EQ(frame.GetItem(0), placed);
    EXPECT_EQ(frame.NodeTotal(), 1);

    // A topic listed on one sheet and never placed survives that sheet.
    TestNode loose("Loose", 10, 10);
    {
        TORBGraphicFrame other;
        other.AddNode(&loose);
    }
    frame.AddNode(&loose);
    frame.DeleteNode(&loose);
    EXPECT_EQ(frame.Count(), 1);
}
