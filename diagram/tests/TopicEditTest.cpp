// Topic editing on a real main window: adding and placing topics, the
// clipboard commands by focus, deleting, making central, re-parenting,
// dropping, hyperlinks, link lines and icons. Every change a map file keeps
// (order, link lines, topic links) is checked again in a saved and reopened
// file.
#include "DiagramTestSupport.h"
#include "UrlRecorder.h"

#include "FDelTip.h"
#include "FDiagram.h"
#include "CVLinkTopicModel.h"
#include "CVNotesCodec.h"
#include "FModifyLink.h"
#include "ORBChildNode.h"
#include "ORBDiagramUI.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBInplaceEdit.h"
#include "ORBMainNode.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"
#include "ORBRichEdit.h"
#include "ORBScrollBox.h"
#include "frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace {

// Test fixture that opens a real main window for each test. It keeps pointers to the first diagram
// window, its current sheet and that sheet's first central topic, so each test can build branches
// under the central topic and then drive the commands of the shared UI object DMUI.
class TopicEditTest : public EditorTest
{
protected:
    // The order matters here. The base setup runs first, then the static delete-tip flag is reset,
    // and only then is the window created. Focusing the scroll box last makes keyboard commands
    // act on the topics rather than on a text field.
    void SetUp() override
    {
        EditorTest::SetUp();
        // SetNotDelTip is called on the class, so the "don't ask again" choice is state shared
        // across tests. Clearing it here makes the delete test see its prompts from the start.
        TfrmDelTip::SetNotDelTip(false);
        CreateMain();
        map = Windows().first();
        frame = map->CurrentFrame();
        // Item 0 of a fresh sheet is its one central topic, which is the parent that every Add in
        // these tests starts from.
        central = frame->GetItem(0);
        // Commands are routed by the focused widget (see ClipboardCommandsFollowTheFocus), so the
        // sheet must hold focus for them to act on topics.
        map->CurrentBox()->setFocus();
        Spin();
    }
    void TearDown() override
    {
        // The flag is cleared again before the base teardown, because the delete test ends with it
        // set.
        TfrmDelTip::SetNotDelTip(false);
        EditorTest::TearDown();
    }

    // A topic under parent at (left, top); 0 lets the engine place it.
    static TORBChildNode *Add(TORBGraphicNode *parent, const QString &text, int left = 0, int top = 0)
    {
        // Text and position are set before AddChild, so the engine sees the caller's coordinates
        // when the topic joins its parent.
        auto *topic = new TORBChildNode;
        topic->SetText(text);
        topic->SetLeft(left);
        topic->SetTop(top);
        // AddChild appends, so topics added one after another keep that order in ChildTexts; the
        // order tests rely on this.
        parent->AddChild(topic);
        return topic;
    }
    // The link line list is created lazily on the first line out of a topic. Because the ASSERT
    // sits in a void helper, a failed Add ends only this helper and not the calling test.
    static void LinkLine(TORBGraphicNode *from, TORBGraphicNode *to)
    {
        if (!from->NodeLinkLine())
            from->SetNodeLinkLine(new TORBNodeLinkLineList);
        ASSERT_TRUE(from->NodeLinkLine()->Add(to));
    }
    static bool HasLine(const TORBGraphicNode *from, const TORBGraphicNode *to)
    {
        // A null end or a missing list yields false, so a topic that could not be found after
        // reopening fails the check instead of crashing it.
        return from && to && from->NodeLinkLine() && from->NodeLinkLine()->HasDestNode(to);
    }
    static QStringList ChildTexts(const TORBGraphicNode *node)
    {
        // This walks the sibling chain from FirstChild, giving the children in their stored order,
        // which is what reordering and reopening must keep.
        QStringList texts;
        for (const TORBGraphicNode *c = node->FirstChild(); c; c = c->NextSibling())
            texts << c->Text();
        return texts;
    }
    // The one topic of that text among the window's sheets.
    static TORBGraphicNode *Topic(TfrmDiagram *w, const QString &text)
    {
        // All sheets of the window are searched through its FrameManager. A second match is
        // reported as a failure and the last match wins; no match returns null.
        TORBGraphicNode *found = nullptr;
        for (int i = 0; i < w->FrameManager->Count(); ++i)
            for (TORBGraphicNode *n : w->FrameManager->GetItem(i)->AllNodes())
                if (n->Text() == text) {
                    EXPECT_EQ(found, nullptr) << "two topics named " << text.toStdString();
                    found = n;
                }
        return found;
    }
    void Select(TORBGraphicNode *node)
    {
        // DoClick makes the node the selected one. Focus then goes back to the sheet, so the next
        // command acts on topics even if a text field held focus, and Spin lets the queued events
        // run.
        node->DoClick();
        map->CurrentBox()->setFocus();
        Spin();
    }
    QString Tip() const
    {
        // The text comes from the status bar's "Panel0" label when it exists; otherwise the bar's
        // temporary message is used.
        auto *panel = main->statusBar()->findChild<QLabel *>(QStringLiteral("Panel0"));
        return panel ? panel->text() : main->statusBar()->currentMessage();
    }
    // Saves the map as name in the temporary folder and opens a copy of that
    // file, next to it, in a new window (the saved file itself is open in
    // this window, and opening it again would only bring it to the front).
    TfrmDiagram *SaveAndReopen(const QString &name)
    {
        // FileName is set on the frame manager before DoSave, because that is where the save takes
        // its target from. SetFileName then ties this window to the file.
        const QString path = folder.File(name);
        map->FrameManager->FileName = path;
        map->MapManager()->DoSave();
        map->SetFileName(path);
        const QFileInfo saved(path);
        const QString copy = saved.dir().filePath(QStringLiteral("reopened-") + saved.fileName());
        EXPECT_TRUE(QFile::copy(path, copy));
        // One more window is expected, and the reopened copy is taken to be the last window in the
        // list.
        const int before = Windows().size();
        DMUI->OpenDocFile(copy, oftCorvanta, false);
        Spin();
        EXPECT_EQ(Windows().size(), before + 1);
        return Windows().last();
    }

    // These three are set in SetUp and point into the first window; tests that reopen a file look
    // topics up again with Topic.
    TfrmDiagram *map = nullptr;
    TORBGraphicFrame *frame = nullptr;
    TORBGraphicNode *central = nullptr;
};

// Finds a dialog widget by its object name. A missing widget is recorded as a non-fatal failure
// that carries the name, and the caller still gets null.
template <class T> T *Child(QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

} // namespace

// ---- adding topics ------------------------------------------------------------------

TEST_F(TopicEditTest, InsTypingAndEnterNameATopicAndAddASiblingBelow)
{
    // Insert goes to the scroll box, so it is handled as a sheet command that adds a child to the
    // selection.
    Select(central);
    QTest::keyClick(map->CurrentBox(), Qt::Key_Insert);
    Spin();
    ASSERT_EQ(central->ChildCount(), 1);
    TORBGraphicNode *first = central->LastChild();
    EXPECT_EQ(first->Text(), QStringLiteral("新建标题1"));
    // A first child sits 50 px right of its parent's right edge and 10 px above its top: a central
    // topic at left 100 and width 120 gives a child at left 270.
    EXPECT_EQ(first->Left(), central->Left() + central->Width() + 50);
    EXPECT_EQ(first->Top(), central->Top() - 10);
    EXPECT_EQ(frame->SelNode(), first);
    // Insert also opens the in-place editor with the whole default text selected, so typed keys
    // replace it.
    ASSERT_TRUE(frame->IsEditing());
    TORBInplaceEdit *editor = map->CurrentBox()->Editor();
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("新建标题1"));

    QTest::keyClicks(editor, QStringLiteral("Plan"));
    // Return inside the editor commits the text and closes the editor.
    QTest::keyClick(editor, Qt::Key_Return);
    Spin();
    EXPECT_EQ(first->Text(), QStringLiteral("Plan"));
    EXPECT_FALSE(frame->IsEditing());

    // Return on the sheet, with no editor open, adds a sibling after the last child and opens its
    // editor.
    QTest::keyClick(map->CurrentBox(), Qt::Key_Return);
    Spin();
    ASSERT_EQ(central->ChildCount(), 2);
    TORBGraphicNode *second = central->LastChild();
    EXPECT_EQ(second->Text(), QStringLiteral("新建标题2"));
    EXPECT_EQ(second->Left(), first->Left());
    // A sibling keeps the previous topic's left edge and starts 10 px below its bottom.
    EXPECT_EQ(second->Top(), first->Top() + first->Height() + 10);
    EXPECT_EQ(map->CurrentBox()->Editor()->selectedText(), QStringLiteral("新建标题2"));
}

TEST_F(TopicEditTest, ChildPlacementTable)
{
    // Each case builds a fresh parent with three children and checks where actAddChild puts the
    // fourth child.
    struct Case
    {
        const char *name;
        bool leftSide;   // the parent lies left of the central topic
        bool deepChain;  // the third child has a chain of last children reaching lower
    };
    const Case cases[] = {
        {"right side", false, false},
        {"right side, chain below the last child", false, true},
        {"left side: right edges line up", true, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A left-side parent sits 400 px left of the central topic and a right-side one 300 px
        // right; IsLeft is derived from this position.
        const int x = c.leftSide ? central->Left() - 400 : central->Left() + 300;
        // n is incremented before use, so the cases sit 400, 800 and 1200 px below the central
        // topic and their branches never overlap.
        const int y = central->Top() + 400 * ++n;
        TORBGraphicNode *parent = Add(central, QStringLiteral("P%1").arg(n), x, y);
        ASSERT_EQ(parent->IsLeft(), c.leftSide);
        TORBGraphicNode *third = nullptr;
        // The children step down 30 px each and sit 200 px further out than the parent, on the
        // parent's side.
        for (int i = 0; i < 3; ++i)
            third = Add(parent, QStringLiteral("c%1%2").arg(n).arg(i),
                        c.leftSide ? x - 200 : x + 200, y + 30 * i);
        // Without a chain, the new child goes below the third child's bottom.
        int lowest = third->Top() + third->Height();
        if (c.deepChain) {
            TORBGraphicNode *a = Add(third, QStringLiteral("d%1a").arg(n),
                                     c.leftSide ? x - 400 : x + 400, y + 100);
            TORBGraphicNode *b = Add(a, QStringLiteral("d%1b").arg(n),
                                     c.leftSide ? x - 600 : x + 600, y + 160);
            // With a chain, the lowest point is the bottom of the deepest last child b, not of the
            // third child itself.
            lowest = b->Top() + b->Height();
        }
        Select(parent);
        DMUI->actAddChild->trigger();
        Spin();
        ASSERT_EQ(parent->ChildCount(), 4);
        TORBGraphicNode *added = parent->LastChild();
        EXPECT_EQ(added->Text(), QStringLiteral("新建标题4"));
        // The gap below differs by case. A chain ending at a bottom of 500 gives a top of 520,
        // while a plain third child ending at 500 gives 510.
        EXPECT_EQ(added->Top(), c.deepChain ? lowest + 20 : lowest + 10);
        // On the left side the right edges line up; on the right side the left edges do.
        if (c.leftSide)
            EXPECT_EQ(added->Left() + added->Width(), third->Left() + third->Width());
        else
            EXPECT_EQ(added->Left(), third->Left());
        EXPECT_EQ(added->IsLeft(), c.leftSide);
    }
}

TEST_F(TopicEditTest, SiblingGoesBelowTheLastTopicOnItsSide)
{
    // R is placed right of the central topic and L left of it, so each sits on a different side.
    TORBGraphicNode *right = Add(central, QStringLiteral("R"), central->Left() + 300, central->Top());
    TORBGraphicNode *left = Add(central, QStringLiteral("L"), central->Left() - 300, central->Top() + 50);
    ASSERT_TRUE(left->IsLeft());
    Select(right);
    DMUI->actAddNode->trigger();
    Spin();
    TORBGraphicNode *added = central->LastChild();
    EXPECT_EQ(added->Text(), QStringLiteral("新建标题3"));
    EXPECT_FALSE(added->IsLeft());
    EXPECT_EQ(added->Left(), right->Left());
    // The sibling of R stays on R's side with R's left edge, 10 px below R's bottom.
    EXPECT_EQ(added->Top(), right->Top() + right->Height() + 10);

    // A central topic has no siblings; nothing selected, nothing added.
    Select(central);
    // The central topic has no parent, so actAddNode only shows the tip, and the count stays at 3
    // (R, L and the added one).
    DMUI->actAddNode->trigger();
    EXPECT_EQ(Tip(), QStringLiteral("无法添加同级节点"));
    EXPECT_EQ(central->ChildCount(), 3);
    // Both the selection set and SelNode are cleared, so no topic counts as selected when the next
    // command runs.
    frame->SelClear();
    frame->SetSelNode(nullptr);
    DMUI->actAddChild->trigger();
    EXPECT_EQ(Tip(), QStringLiteral("请选择要操作的标题"));
}

TEST_F(TopicEditTest, ParentIsCentredOnItsChildrenOnceTheyReachBelowIt)
{
    TORBGraphicNode *parent = Add(central, QStringLiteral("P"), central->Left() + 300, central->Top());
    // Each round selects the parent again, because adding a child moves the selection to the new
    // topic.
    for (int i = 0; i < 4; ++i) {
        Select(parent);
        DMUI->actAddChild->trigger();
        frame->EnterEdit();
        Spin();
    }
    ASSERT_EQ(parent->ChildCount(), 4);
    // The range is seeded with the parent's own top, and its x comes back as the top of the
    // children's span.
    const QPoint range = parent->GetNodeChildVertRange(parent, QPoint(parent->Top(), parent->Top()));
    // The min top and max bottom over the children give the span that the parent must be centred
    // on.
    int top = INT_MAX, bottom = INT_MIN;
    for (TORBGraphicNode *c = parent->FirstChild(); c; c = c->NextSibling()) {
        top = qMin(top, c->Top());
        bottom = qMax(bottom, c->Top() + c->Height());
    }
    // Children stack 10 px apart below the first one.
    for (TORBGraphicNode *c = parent->FirstChild()->NextSibling(); c; c = c->NextSibling())
        EXPECT_EQ(c->Top(), c->PreviousSibling()->Top() + c->PreviousSibling()->Height() + 10);
    // With integer division, a children span from 100 to 260 and a parent 40 px high give 100 +
    // (160 - 40) / 2 = 160.
    EXPECT_EQ(parent->Top(), top + (bottom - top - parent->Height()) / 2);
    EXPECT_EQ(range.x(), top);
}

TEST_F(TopicEditTest, PlacementIsTheSameInAScrolledView)
{
    TORBScrollBox *box = map->CurrentBox();
    // Scrolling by an odd offset shows that placement uses sheet coordinates, not viewport
    // coordinates.
    box->SetScrollPosition(box->ScrollPosition() + QPoint(37, 53));
    Select(central);
    DMUI->actAddChild->trigger();
    Spin();
    TORBGraphicNode *added = central->LastChild();
    EXPECT_EQ(added->Left(), central->Left() + central->Width() + 50);
    EXPECT_EQ(added->Top(), central->Top() - 10);
}

TEST_F(TopicEditTest, NewCentralTopicAtThePressOrInTheMiddleOfTheView)
{
    TORBScrollBox *box = map->CurrentBox();
    // No press on the background yet: not at (0, 0) but in sight.
    DMUI->actAddMainNode->trigger();
    // With no press yet, the new central topic must land wholly inside the visible sheet
    // rectangle, which is built from the scroll position and the client size.
    Spin();
    ASSERT_EQ(frame->Count(), 2);
    TORBGraphicNode *added = frame->GetItem(1);
    EXPECT_EQ(added->Text(), QStringLiteral("新主题2"));
    const QRect view(box->ScrollPosition(), QSize(box->ClientWidth(), box->ClientHeight()));
    EXPECT_TRUE(view.contains(QRect(added->Left(), added->Top(), added->Width(), added->Height())));

    // A press on the background: exactly there.
    const QPoint client(40, 30);
    // A left click on empty background records the press point, converted to sheet coordinates, as
    // the frame's AddPoint.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, client);
    Spin();
    ASSERT_EQ(frame->AddPoint(), box->ClientToSheet(client));
    DMUI->actAddMainNode->trigger();
    Spin();
    ASSERT_EQ(frame->Count(), 3);
    // The next central topic's top-left corner is exactly that recorded point.
    EXPECT_EQ(QPoint(frame->GetItem(2)->Left(), frame->GetItem(2)->Top()), box->ClientToSheet(client));
}

// ---- dropping ------------------------------------------------------------------------

TEST_F(TopicEditTest, DropRuleTable)
{
    // The fixtures are a childless topic on each side, "full" with one child that has its own
    // child, and "edge" at left 20, near the sheet's left border.
    TORBGraphicNode *right = Add(central, QStringLiteral("right"), central->Left() + 300, central->Top() - 200);
    TORBGraphicNode *left = Add(central, QStringLiteral("left"), central->Left() - 300, central->Top() - 200);
    TORBGraphicNode *full = Add(central, QStringLiteral("full"), central->Left() + 300, central->Top() + 200);
    TORBGraphicNode *last = Add(full, QStringLiteral("last"), central->Left() + 500, central->Top() + 230);
    Add(last, QStringLiteral("under last"), central->Left() + 700, central->Top() + 300);
    TORBGraphicNode *edge = Add(central, QStringLiteral("edge"), 20, central->Top() + 400);
    ASSERT_TRUE(left->IsLeft());
    ASSERT_TRUE(edge->IsLeft());

    struct Case
    {
        const char *name;
        TORBGraphicNode *dest;
        // The expectation is a callable because the left-side case needs the moved topic's width,
        // which is known only once that topic exists.
        std::function<QPoint(TORBGraphicNode *moved)> expected; // left, top
    };
    const Case cases[] = {
        {"childless on the right", right,
         [&](TORBGraphicNode *) { return QPoint(right->Left() + right->Width() + 50, right->Top() - 10); }},
        {"childless on the left", left,
         [&](TORBGraphicNode *m) { return QPoint(left->Left() - m->Width() - 50, left->Top() - 10); }},
        {"below the last child", full,
         [&](TORBGraphicNode *) { return QPoint(last->Left(), last->Top() + last->Height() + 10); }},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++i;
        // Each moved topic is new, with one child at its own top, and is spaced 40 px apart from
        // the others. That lets the branch check compare the two tops directly.
        TORBGraphicNode *moved = Add(central, QStringLiteral("moved%1").arg(i), central->Left() + 300,
                                     central->Top() + 600 + 40 * i);
        Add(moved, QStringLiteral("moved child%1").arg(i), central->Left() + 500, central->Top() + 600 + 40 * i);
        // The changed flag is cleared first, so the check below proves that the drop itself set
        // it.
        map->SetIsChanged(false);
        // DoNodeDrag performs the drop directly; no mouse is involved.
        frame->DoNodeDrag(moved, c.dest);
        EXPECT_EQ(moved->ParentNode(), c.dest);
        EXPECT_EQ(c.dest->LastChild(), moved);
        EXPECT_FALSE(central->HasChild(moved));
        EXPECT_EQ(QPoint(moved->Left(), moved->Top()), c.expected(moved));
        // The branch came along.
        EXPECT_EQ(moved->FirstChild()->Top(), moved->Top());
        EXPECT_TRUE(map->IsChanged());
    }

    // A computed left edge of 0 or less attaches without moving.
    TORBGraphicNode *moved = Add(central, QStringLiteral("to the edge"), central->Left() + 300, central->Top() + 900);
    const QPoint before(moved->Left(), moved->Top());
    // For "edge", the left-side rule would give 20 - width - 50, which is below zero, so the topic
    // is attached but keeps its place.
    frame->DoNodeDrag(moved, edge);
    EXPECT_EQ(moved->ParentNode(), edge);
    EXPECT_EQ(QPoint(moved->Left(), moved->Top()), before);

    // Onto its own parent or into its own branch: nothing.
    const QPoint at(full->Left(), full->Top());
    // This covers a drop onto the current parent, onto its own child, and onto that child's child
    // ("under last"); none of them may change anything.
    frame->DoNodeDrag(full, central);
    frame->DoNodeDrag(full, last);
    frame->DoNodeDrag(full, last->FirstChild());
    EXPECT_EQ(full->ParentNode(), central);
    EXPECT_EQ(QPoint(full->Left(), full->Top()), at);
}

TEST_F(TopicEditTest, DroppedCentralTopicKeepsItsBranchLinesAndLinks)
{
    TORBGraphicNode *target = Add(central, QStringLiteral("target"), central->Left() + 300, central->Top());
    TORBGraphicNode *other = Add(central, QStringLiteral("other"), central->Left() + 300, central->Top() + 100);
    // A second central topic on the same sheet, so the sheet starts with two top-level topics.
    TORBMainNode *second = map->AddMainNode(frame, QPoint(50, 50), false);
    second->SetText(QStringLiteral("second"));
    TORBGraphicNode *a = Add(second, QStringLiteral("a"));
    TORBGraphicNode *b = Add(second, QStringLiteral("b"), second->Left() + 200, second->Top() + 60);
    // The lines cover a line out of the dropped topic, a line into it and a line from one of its
    // children, plus a topic link that points at it by identifier.
    LinkLine(second, other);
    LinkLine(other, second);
    LinkLine(a, other);
    other->SetLinkType(nlNode);
    other->SetLink(second->Identifier());
    const QString secondId = second->Identifier();

    frame->DoNodeDrag(second, target);
    // After the drop, only the first central topic remains at the top level of the sheet.
    ASSERT_EQ(frame->Count(), 1);
    TORBGraphicNode *moved = target->LastChild();
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(TORBNodeBase::IsMainNodeClass(moved));
    EXPECT_EQ(moved->Text(), QStringLiteral("second"));
    EXPECT_EQ(moved->Identifier(), secondId);
    EXPECT_EQ(ChildTexts(moved), QStringList({"a", "b"}));
    // The check is on pointer identity: the existing child objects were moved under the new node.
    EXPECT_EQ(moved->FirstChild(), a) << "the children moved, not copies";
    EXPECT_TRUE(b->Left() > moved->Left());
    EXPECT_TRUE(HasLine(moved, other));
    EXPECT_TRUE(HasLine(other, moved));
    EXPECT_TRUE(HasLine(a, other));
    // Topic links resolve by identifier, and the moved node kept that identifier, so the link now
    // finds it.
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(other->Link()), moved);

    TfrmDiagram *again = SaveAndReopen(QStringLiteral("dropped.cv"));
    // The reopened window holds different objects, so topics are found again by their text.
    TORBGraphicNode *reMoved = Topic(again, QStringLiteral("second"));
    TORBGraphicNode *reOther = Topic(again, QStringLiteral("other"));
    ASSERT_TRUE(reMoved && reOther);
    EXPECT_EQ(reMoved->ParentNode(), Topic(again, QStringLiteral("target")));
    EXPECT_EQ(ChildTexts(reMoved), QStringList({"a", "b"}));
    EXPECT_TRUE(HasLine(reMoved, reOther));
    EXPECT_TRUE(HasLine(reOther, reMoved));
    EXPECT_TRUE(HasLine(Topic(again, QStringLiteral("a")), reOther));
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(reOther->Link()), reMoved);
}

// ---- making central, re-parenting ---------------------------------------------------------

TEST_F(TopicEditTest, MakingCentralKeepsOrderLinesAndLinks)
{
    TORBGraphicNode *topic = Add(central, QStringLiteral("topic"), central->Left() + 300, central->Top());
    topic->SetDescription(QStringLiteral("notes"));
    for (const char *name : {"one", "two", "three"})
        Add(topic, QString::fromLatin1(name), central->Left() + 500, central->Top() + 40 * topic->ChildCount());
    TORBGraphicNode *other = Add(central, QStringLiteral("other"), central->Left() + 300, central->Top() + 300);
    LinkLine(topic, other);
    LinkLine(other, topic);
    other->SetLinkType(nlNode);
    other->SetLink(topic->Identifier());
    const QString id = topic->Identifier();
    const QPoint at(topic->Left(), topic->Top());
    const QPoint firstChildAt(topic->FirstChild()->Left(), topic->FirstChild()->Top());

    Select(topic);
    // The selected topic is taken out of its parent and becomes a second top-level topic on the
    // sheet.
    DMUI->actSetMainNode->trigger();
    Spin();
    ASSERT_EQ(frame->Count(), 2);
    TORBGraphicNode *made = frame->GetItem(1);
    EXPECT_TRUE(TORBNodeBase::IsMainNodeClass(made));
    EXPECT_EQ(made->Text(), QStringLiteral("topic"));
    // The description is compared as plain text through the notes codec, since the stored form may
    // be encoded.
    EXPECT_EQ(TCVNotesCodec::PlainTextOf(made->Description()), QStringLiteral("notes"));
    EXPECT_EQ(QPoint(made->Left(), made->Top()), at);
    // The position and identifier are kept, the height becomes 60, and the children keep their
    // places and order.
    EXPECT_EQ(made->Height(), 60);
    EXPECT_EQ(made->Identifier(), id);
    EXPECT_EQ(ChildTexts(made), QStringList({"one", "two", "three"}));
    EXPECT_EQ(QPoint(made->FirstChild()->Left(), made->FirstChild()->Top()), firstChildAt);
    EXPECT_EQ(ChildTexts(central), QStringList({"other"}));
    EXPECT_TRUE(HasLine(made, other));
    EXPECT_TRUE(HasLine(other, made));
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(other->Link()), made);

    // A central topic cannot be made central (the command is disabled for
    // one; run it all the same).
    Select(central);
    // The execute method is called directly, because a disabled QAction ignores trigger().
    DMUI->actSetMainNodeExecute();
    EXPECT_EQ(Tip(), QStringLiteral("不能对主文档进行操作"));

    TfrmDiagram *again = SaveAndReopen(QStringLiteral("central.cv"));
    TORBGraphicNode *reMade = Topic(again, QStringLiteral("topic"));
    TORBGraphicNode *reOther = Topic(again, QStringLiteral("other"));
    ASSERT_TRUE(reMade && reOther);
    // A null parent after reopening shows the topic was saved as a top-level topic.
    EXPECT_EQ(reMade->ParentNode(), nullptr);
    EXPECT_EQ(ChildTexts(reMade), QStringList({"one", "two", "three"}));
    EXPECT_TRUE(HasLine(reMade, reOther));
    EXPECT_TRUE(HasLine(reOther, reMade));
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(reOther->Link()), reMade);
}

TEST_F(TopicEditTest, ReparentDialogOffersTheSheetAndPlacesTheTopic)
{
    TORBGraphicNode *a = Add(central, QStringLiteral("a"), central->Left() + 300, central->Top());
    TORBGraphicNode *a1 = Add(a, QStringLiteral("a1"), central->Left() + 500, central->Top());
    TORBGraphicNode *a2 = Add(a, QStringLiteral("a2"), central->Left() + 500, central->Top() + 40);
    TORBGraphicNode *b = Add(central, QStringLiteral("b"), central->Left() - 300, central->Top());
    Add(a1, QStringLiteral("a1x"), central->Left() + 700, central->Top());
    // A second central topic, so the dialog tree has two roots.
    map->AddMainNode(frame, QPoint(30, 30), false);

    // a1 goes under b, on b's left side below nothing: 50 px left of it.
    QStringList roots, underA;
    // The handler reads the tree before answering. Child 0 of the first root is "a" and child 1 is
    // "b", following the order in which they were added.
    prompt.dialogAnswers.enqueue([&](QDialog *d) {
        auto *tree = Child<QTreeWidget>(d, "tvNode");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            roots << tree->topLevelItem(i)->text(0);
        QTreeWidgetItem *aItem = tree->topLevelItem(0)->child(0);
        for (int i = 0; i < aItem->childCount(); ++i)
            underA << aItem->child(i)->text(0);
        // Choosing "b" and pressing OK closes the dialog with its result, which the scripted
        // prompt passes back.
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        Child<QPushButton>(d, "btnOK")->click();
        return d->result();
    });
    Select(a1);
    DMUI->actSetParentNode->trigger();
    EXPECT_EQ(roots, QStringList({"新主题1", "新主题2"}));
    EXPECT_EQ(underA, QStringList({"a2"})) << "the moved branch is left out";
    EXPECT_EQ(a1->ParentNode(), b);
    EXPECT_TRUE(a1->IsLeft());
    // Under a left-side parent with no children, the topic's right edge sits 50 px left of the
    // parent and its top 10 px above the parent's top.
    EXPECT_EQ(a1->Left() + a1->Width(), b->Left() - 50);
    EXPECT_EQ(a1->Top(), b->Top() - 10);
    EXPECT_EQ(a1->FirstChild()->Top(), a1->Top()) << "its branch followed";

    // Re-parenting to the same parent still reorders: the topic goes last.
    TORBGraphicNode *a3 = Add(a, QStringLiteral("a3"), central->Left() + 500, central->Top() + 80);
    prompt.dialogAnswers.enqueue([&](QDialog *d) {
        auto *tree = Child<QTreeWidget>(d, "tvNode");
        // This chooses "a", which is already a2's parent.
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        Child<QPushButton>(d, "btnOK")->click();
        return d->result();
    });
    Select(a2);
    DMUI->actSetParentNode->trigger();
    // Even the same parent moves a2 to the end, and it is placed 10 px below a3.
    EXPECT_EQ(ChildTexts(a), QStringList({"a3", "a2"}));
    EXPECT_EQ(a2->Top(), a3->Top() + a3->Height() + 10);

    Select(central);
    DMUI->actSetParentNode->trigger();
    EXPECT_EQ(Tip(), QStringLiteral("不能对主文档进行关联"));
    // Both queued answers were used; the attempt on the central topic showed only the tip.
    EXPECT_TRUE(prompt.dialogAnswers.isEmpty());
}

// ---- the clipboard commands by focus -------------------------------------------------------

TEST_F(TopicEditTest, ClipboardCommandsFollowTheFocus)
{
    // Extra widgets are put on the window to give each kind of focus target: an editable combo, a
    // button, a read-only field and the notes editor.
    auto *combo = new QComboBox(map);
    combo->setEditable(true);
    combo->show();
    auto *button = new QPushButton(QStringLiteral("b"), map);
    button->show();
    auto *readOnly = new QLineEdit(map);
    readOnly->setReadOnly(true);
    readOnly->show();
    map->edtMemo->show();

    enum Command { Cut, Copy, Paste, Delete };
    // The table order matches the enum, so expected[c.command] and clip[c.command] pick that
    // command's row.
    const struct { Command command; QAction *action; const char *name; } commands[] = {
        {Cut, DMUI->actCutNode, "cut"}, {Copy, DMUI->actCopyNode, "copy"},
        {Paste, DMUI->actPasteNode, "paste"}, {Delete, DMUI->actDeleteNode, "delete"}};

    // A text field: its text and selection, and how to focus it.
    struct Field
    {
        const char *name;
        std::function<QWidget *()> focus; // sets "abcdef" with "cd" selected
        std::function<QString()> text;
        bool readOnly;
    };
    // Each focus callable leaves "abcdef" in its field with positions 2 to 4 ("cd") selected.
    const Field fields[] = {
        {"in-place editor",
         [&]() -> QWidget * {
             Select(central);
             DMUI->actModifyText->trigger();
             TORBInplaceEdit *e = map->CurrentBox()->Editor();
             e->setText(QStringLiteral("abcdef"));
             e->setSelection(2, 2);
             return e;
         },
         [&] { return map->CurrentBox()->Editor()->text(); }, false},
        {"notes",
         [&]() -> QWidget * {
             map->edtMemo->setPlainText(QStringLiteral("abcdef"));
             QTextCursor c = map->edtMemo->textCursor();
             c.setPosition(2);
             c.setPosition(4, QTextCursor::KeepAnchor);
             map->edtMemo->setTextCursor(c);
             return map->edtMemo;
         },
         [&] { return map->edtMemo->toPlainText(); }, false},
        {"combo edit",
         [&]() -> QWidget * {
             combo->setEditText(QStringLiteral("abcdef"));
             combo->lineEdit()->setSelection(2, 2);
             return combo;
         },
         [&] { return combo->currentText(); }, false},
        {"read-only field",
         [&]() -> QWidget * {
             readOnly->setText(QStringLiteral("abcdef"));
             readOnly->setSelection(2, 2);
             return readOnly;
         },
         [&] { return readOnly->text(); }, true},
    };
    for (const Field &f : fields)
        for (const auto &c : commands) {
            SCOPED_TRACE(std::string(f.name) + " / " + c.name);
            // The clipboard is reset to "XY" so that paste and delete, which keep the clipboard,
            // can be told apart from cut and copy.
            QApplication::clipboard()->setText(QStringLiteral("XY"));
            QWidget *w = f.focus();
            w->setFocus();
            Spin();
            // Paste is forced on because a disabled QAction ignores trigger(); the test must see
            // the command reach the field.
            DMUI->actPasteNode->setEnabled(true);
            const int topics = frame->NodeTotal();
            c.action->trigger();
            Spin();
            // From "abcdef" with "cd" selected: cut and delete both give "abef", copy leaves the
            // text as it is, and paste gives "abXYef".
            const QString expected[] = {QStringLiteral("abef"), QStringLiteral("abcdef"),
                                        QStringLiteral("abXYef"), QStringLiteral("abef")};
            EXPECT_EQ(f.text(), f.readOnly ? QStringLiteral("abcdef") : expected[c.command]);
            const QString clip[] = {QStringLiteral("cd"), QStringLiteral("cd"), QStringLiteral("XY"),
                                    QStringLiteral("XY")};
            // A read-only field still copies "cd", but its cut leaves the clipboard at "XY".
            EXPECT_EQ(QApplication::clipboard()->text(),
                      f.readOnly && c.command == Cut ? QStringLiteral("XY") : clip[c.command]);
            EXPECT_EQ(frame->NodeTotal(), topics) << "topics untouched";
            // The topic clipboard stays empty, which shows that none of these commands reached the
            // topics.
            EXPECT_EQ(DMUI->Clipboard().Node(), nullptr);
            // The in-place field's focus callable opens the editor, so it is closed after every
            // case.
            frame->HideEdit();
        }

    // A button: nothing at all, and the paste command keeps its state.
    TORBGraphicNode *topic = Add(central, QStringLiteral("topic"));
    Select(topic);
    button->setFocus();
    Spin();
    // Paste is turned off first, so the check below shows that focus on a button leaves its state
    // alone.
    DMUI->actPasteNode->setEnabled(false);
    for (const auto &c : commands) {
        c.action->trigger();
        Spin();
    }
    // The topic is still visible, so the cut command was not applied to it.
    EXPECT_TRUE(topic->Visible());
    EXPECT_EQ(DMUI->Clipboard().Node(), nullptr);
    EXPECT_FALSE(DMUI->actPasteNode->isEnabled());

    // The sheet: the topics themselves.
    TORBGraphicNode *target = Add(central, QStringLiteral("target"), central->Left() + 300, central->Top() + 300);
    Select(topic);
    DMUI->actCopyNode->trigger();
    // With the sheet focused, copy stores the topic itself in the topic clipboard.
    EXPECT_EQ(DMUI->Clipboard().Node(), topic);
    Select(target);
    EXPECT_TRUE(DMUI->actPasteNode->isEnabled());
    DMUI->actPasteNode->trigger();
    EXPECT_EQ(ChildTexts(target), QStringList({"topic"}));
    Select(topic);
    DMUI->actCutNode->trigger();
    EXPECT_TRUE(DMUI->Clipboard().IsCut());
    // Cut only hides the topic; it leaves the tree when the paste happens.
    EXPECT_FALSE(topic->Visible());
    Select(target);
    DMUI->actPasteNode->trigger();
    EXPECT_EQ(ChildTexts(target), QStringList({"topic", "topic"}));
    // The cut topic went with the paste: looked for by its text, never through
    // the pointer to it.
    EXPECT_FALSE(ChildTexts(central).contains(QStringLiteral("topic")));
    TORBGraphicNode *leaf = target->LastChild();
    Select(leaf);
    DMUI->actDeleteNode->trigger();
    EXPECT_EQ(target->ChildCount(), 1);
}

TEST_F(TopicEditTest, CutAndPasteMovesLinesAndIdentifiersCopyDoesNot)
{
    TORBGraphicNode *branch = Add(central, QStringLiteral("branch"), central->Left() + 300, central->Top());
    TORBGraphicNode *inner = Add(branch, QStringLiteral("inner"), central->Left() + 500, central->Top());
    TORBGraphicNode *other = Add(central, QStringLiteral("other"), central->Left() + 300, central->Top() + 200);
    TORBGraphicNode *target = Add(central, QStringLiteral("target"), central->Left() - 300, central->Top());
    // The lines run out of the branch, into its inner topic, and from inner back to branch, and a
    // topic link points at inner by identifier.
    LinkLine(branch, other);
    LinkLine(other, inner);
    LinkLine(inner, branch);
    other->SetLinkType(nlNode);
    other->SetLink(inner->Identifier());
    const QString branchId = branch->Identifier(), innerId = inner->Identifier();

    Select(branch);
    DMUI->actCutNode->trigger();
    Select(target);
    DMUI->actPasteNode->trigger();
    Spin();
    // After the cut and paste, the branch is gone from the central topic and now sits under the
    // target.
    ASSERT_EQ(ChildTexts(target), QStringList({"branch"}));
    EXPECT_EQ(ChildTexts(central), QStringList({"other", "target"}));
    TORBGraphicNode *newBranch = target->FirstChild();
    TORBGraphicNode *newInner = newBranch->FirstChild();
    // Cut and paste keep the identifiers, so lines and links still resolve to the moved topics.
    EXPECT_EQ(newBranch->Identifier(), branchId);
    EXPECT_EQ(newInner->Identifier(), innerId);
    EXPECT_TRUE(HasLine(newBranch, other));
    EXPECT_TRUE(HasLine(other, newInner));
    EXPECT_TRUE(HasLine(newInner, newBranch));
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(other->Link()), newInner);

    // Copy and paste: a copy without lines; the original keeps its own.
    Select(newBranch);
    DMUI->actCopyNode->trigger();
    Select(other);
    DMUI->actPasteNode->trigger();
    ASSERT_EQ(ChildTexts(other), QStringList({"branch"}));
    TORBGraphicNode *copy = other->FirstChild();
    // A copy starts with no lines in or out and gets an identifier of its own.
    EXPECT_EQ(copy->NodeLinkLine() ? copy->NodeLinkLine()->ItemCount() : 0, 0);
    EXPECT_EQ(copy->InItemCount(), 0);
    EXPECT_NE(copy->Identifier(), branchId);
    EXPECT_TRUE(HasLine(newBranch, other));
    // The copy is renamed because Topic reports duplicate texts, and "branch" and "inner" must
    // stay unique in the reopened file.
    copy->SetText(QStringLiteral("copy"));
    copy->FirstChild()->SetText(QStringLiteral("copy inner"));

    TfrmDiagram *again = SaveAndReopen(QStringLiteral("cut.cv"));
    TORBGraphicNode *reBranch = Topic(again, QStringLiteral("branch"));
    TORBGraphicNode *reInner = Topic(again, QStringLiteral("inner"));
    TORBGraphicNode *reOther = Topic(again, QStringLiteral("other"));
    ASSERT_TRUE(reBranch && reInner && reOther);
    EXPECT_EQ(reBranch->ParentNode(), Topic(again, QStringLiteral("target")));
    EXPECT_TRUE(HasLine(reBranch, reOther));
    EXPECT_TRUE(HasLine(reOther, reInner));
    EXPECT_TRUE(HasLine(reInner, reBranch));
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(reOther->Link()), reInner);
    EXPECT_EQ(Topic(again, QStringLiteral("copy"))->InItemCount(), 0);
}

// ---- deleting -------------------------------------------------------------------------------

TEST_F(TopicEditTest, DeleteAsksForBranchesAndSeveralTopicsUntilToldNotTo)
{
    // The helper queues an answer for the next dialog. It sets "chkNoTip" first, then either
    // rejects the dialog as a window close would or clicks the named button.
    auto answer = [&](const char *button, bool noTip) {
        prompt.dialogAnswers.enqueue([=](QDialog *d) {
            Child<QCheckBox>(d, "chkNoTip")->setChecked(noTip);
            if (QByteArray(button) == "close") {
                d->reject();
                return int(QDialog::Rejected);
            }
            Child<QPushButton>(d, button)->click();
            return d->result();
        });
    };
    // This counts the dialogs the scripted prompt was asked to show so far.
    auto asked = [&] {
        int n = 0;
        for (const auto &r : prompt.requests)
            n += r.kind == CVScriptedPrompt::Dialog;
        return n;
    };
    TORBGraphicNode *leaf = Add(central, QStringLiteral("leaf"));
    Select(leaf);
    // A single childless topic is deleted without a dialog.
    DMUI->actDeleteNode->trigger();
    EXPECT_EQ(asked(), 0);
    EXPECT_EQ(central->ChildCount(), 0);

    TORBGraphicNode *branch = Add(central, QStringLiteral("branch"));
    Add(branch, QStringLiteral("inside"));
    // Neither Cancel nor closing the window deletes the branch, and neither one stores the ticked
    // box.
    for (const char *refusal : {"btnCancel", "close"}) {
        answer(refusal, true);
        Select(branch);
        DMUI->actDeleteNode->trigger();
        EXPECT_EQ(central->ChildCount(), 1) << refusal;
    }
    EXPECT_EQ(asked(), 2);
    EXPECT_FALSE(TfrmDelTip::NotDelTip());

    // Two childless topics ask too; "删除" with the box ticked stops asking.
    TORBGraphicNode *x = Add(central, QStringLiteral("x"));
    TORBGraphicNode *y = Add(central, QStringLiteral("y"));
    Select(x);
    // SelAdd on top of the selected x makes two topics selected, which asks even though both are
    // childless.
    frame->SelAdd(y);
    answer("btnOK", true);
    DMUI->actDeleteNode->trigger();
    EXPECT_EQ(asked(), 3);
    EXPECT_EQ(ChildTexts(central), QStringList({"branch"}));
    // OK with the box ticked deletes both topics and sets the static flag, so the next delete of a
    // branch does not ask.
    EXPECT_TRUE(TfrmDelTip::NotDelTip());
    Select(branch);
    DMUI->actDeleteNode->trigger();
    EXPECT_EQ(asked(), 3);
    EXPECT_EQ(central->ChildCount(), 0);

    // With nothing selected: the tip.
    frame->SelClear();
    frame->SetSelNode(nullptr);
    // Focus goes back to the sheet, so the delete is a topic command and shows the tip.
    map->CurrentBox()->setFocus();
    DMUI->actDeleteNode->trigger();
    EXPECT_EQ(Tip(), QStringLiteral("请选择要操作的标题"));
}

// ---- the selected topic ------------------------------------------------------------------

TEST_F(TopicEditTest, CollapseCentreFrontEditAndShowCentral)
{
    TORBGraphicNode *topic = Add(central, QStringLiteral("topic"), central->Left() + 300, central->Top());
    Add(topic, QStringLiteral("c1"), central->Left() + 500, central->Top() + 100);
    Add(topic, QStringLiteral("c2"), central->Left() + 500, central->Top() + 200);
    Select(topic);
    // actExpanded toggles the branch; collapsing hides the children.
    DMUI->actExpanded->trigger();
    EXPECT_FALSE(topic->Expanded());
    EXPECT_FALSE(topic->FirstChild()->Visible());
    const int top = topic->Top();
    DMUI->actHCenterNode->trigger();
    EXPECT_EQ(topic->Top(), top) << "a collapsed topic is not centred";
    DMUI->actExpanded->trigger();
    EXPECT_TRUE(topic->FirstChild()->Visible());
    const QRect r = topic->GetNodeChildRect();
    // Once expanded, the topic is centred on its children's rectangle: a top of 100 and a height
    // of 140, with a topic 40 px high, give 150.
    DMUI->actHCenterNode->trigger();
    EXPECT_EQ(topic->Top(), r.top() + (r.height() - topic->Height()) / 2);
    EXPECT_EQ(topic->FirstChild()->Top(), central->Top() + 100) << "the children stay";

    // After SetTop, a hit test just inside the topic's corner returns this topic, so it is drawn
    // in front.
    DMUI->actSetTop->trigger();
    EXPECT_EQ(frame->NodeAt(QPoint(topic->Left() + 1, topic->Top() + 1)), topic);
    DMUI->actModifyText->trigger();
    EXPECT_TRUE(frame->IsEditing());
    // Editing text opens the editor with the whole text selected.
    EXPECT_EQ(map->CurrentBox()->Editor()->selectedText(), QStringLiteral("topic"));
    frame->HideEdit();

    Select(topic->FirstChild());
    // From any topic in the branch, the central topic becomes the selected one.
    DMUI->actViewMainNode->trigger();
    EXPECT_EQ(frame->SelNode(), central);

    frame->SelClear();
    frame->SetSelNode(nullptr);
    for (QAction *a : {DMUI->actExpanded, DMUI->actSetTop, DMUI->actModifyText}) {
        // The tip is cleared before each command, so a tip left over from the previous step cannot
        // pass the check.
        DMUI->ShowTip(QString());
        a->trigger();
        EXPECT_EQ(Tip(), QStringLiteral("请选择要操作的标题")) << a->objectName().toStdString();
    }
    DMUI->ShowTip(QString());
    // With nothing selected, centring shows no tip.
    DMUI->actHCenterNode->trigger();
    EXPECT_EQ(Tip(), QString());
}

// ---- hyperlinks, link lines, icons ---------------------------------------------------------

TEST_F(TopicEditTest, HyperlinkDialogSetsRemovesAndCancels)
{
    TORBGraphicNode *topic = Add(central, QStringLiteral("topic"));
    Select(topic);
    // CheckLink refreshes the link commands; a topic without a link cannot be opened.
    DMUI->CheckLink();
    EXPECT_FALSE(DMUI->actOpenLink->isEnabled());

    prompt.dialogAnswers.enqueue([](QDialog *d) {
        EXPECT_EQ(Child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("http://"));
        Child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("https://example.org/plan"));
        // In this dialog Button2 applies the link, Button3 cancels it and Button1 removes it, as
        // the three answers show.
        Child<QPushButton>(d, "Button2")->click();
        return d->result();
    });
    DMUI->actAddLink->trigger();
    EXPECT_EQ(topic->LinkType(), nlURL);
    EXPECT_EQ(topic->Link(), QStringLiteral("https://example.org/plan"));
    DMUI->CheckLink();
    EXPECT_TRUE(DMUI->actOpenLink->isEnabled());
    EXPECT_TRUE(DMUI->actRemoveLink->isEnabled());

    // The recorder catches desktop opening of https URLs, so nothing is actually launched.
    UrlRecorder desktop({"https"});
    DMUI->actOpenLink->trigger();
    EXPECT_EQ(desktop.opened, QStringList({"https://example.org/plan"}));

    prompt.dialogAnswers.enqueue([](QDialog *d) {
        Child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("https://changed"));
        Child<QPushButton>(d, "Button3")->click();
        return d->result();
    });
    DMUI->actAddLink->trigger();
    EXPECT_EQ(topic->Link(), QStringLiteral("https://example.org/plan"));

    prompt.dialogAnswers.enqueue([](QDialog *d) {
        Child<QPushButton>(d, "Button1")->click();
        return d->result();
    });
    DMUI->actAddLink->trigger();
    // Removing the link empties it but leaves the link type as it was.
    EXPECT_EQ(topic->Link(), QString());
    EXPECT_EQ(topic->LinkType(), nlURL);

    // A topic link: chosen in the tree, followed by the open command.
    TORBGraphicNode *target = Add(central, QStringLiteral("target"), central->Left() - 300, central->Top());
    prompt.dialogAnswers.enqueue([&](QDialog *d) {
        auto *dialog = static_cast<TfrmModifyLink *>(d);
        // Row 2 of ListBox1 switches the dialog to topic links, and the target is chosen through
        // the dialog's own model index.
        Child<QListWidget>(d, "ListBox1")->setCurrentRow(2);
        const QModelIndex index = dialog->TopicModel()->IndexOf(target);
        dialog->TopicTree()->setCurrentIndex(index);
        Child<QPushButton>(d, "Button2")->click();
        return d->result();
    });
    DMUI->actAddLink->trigger();
    EXPECT_EQ(topic->LinkType(), nlNode);
    EXPECT_EQ(topic->Link(), target->Identifier());
    // Opening a topic link selects the linked topic.
    DMUI->actOpenLink->trigger();
    EXPECT_EQ(frame->SelNode(), target);

    Select(topic);
    DMUI->actRemoveLink->trigger();
    EXPECT_EQ(topic->Link(), QString());
}

TEST_F(TopicEditTest, RelativeFileLinksBelongToTheMapsFolder)
{
    TORBGraphicNode *topic = Add(central, QStringLiteral("topic"));
    Select(topic);
    // Never saved: the relative option warns, and such a link opens nothing.
    prompt.dialogAnswers.enqueue([](QDialog *d) {
        auto *dialog = static_cast<TfrmModifyLink *>(d);
        // Row 1 of ListBox1 is the file link page; rButton2 asks for a relative path.
        Child<QListWidget>(d, "ListBox1")->setCurrentRow(1);
        Child<QRadioButton>(d, "rButton2")->setChecked(true);
        EXPECT_EQ(dialog->HeaderText(), QStringLiteral("　　当前工作簿在添加相对链接之前还没有保存。"));
        EXPECT_TRUE(dialog->WarningShown());
        Child<QLineEdit>(d, "Edit2")->setText(QStringLiteral("docs\\a.txt"));
        Child<QPushButton>(d, "Button2")->click();
        return d->result();
    });
    DMUI->actAddLink->trigger();
    EXPECT_EQ(topic->LinkType(), nlFile);
    // The relative path is stored as typed, backslash included.
    EXPECT_EQ(topic->Link(), QStringLiteral("docs\\a.txt"));

    QDir().mkpath(folder.File(QStringLiteral("maps/docs")));
    const QString file = WriteFile(QStringLiteral("maps/docs/a.txt"), "a");
    UrlRecorder desktop({"file"});
    DMUI->CheckLink();
    ASSERT_TRUE(DMUI->actOpenLink->isEnabled());
    DMUI->actOpenLink->trigger();
    // The file exists and the command is enabled, but a map that was never saved has no folder to
    // read the path against, so nothing opens.
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.join(' ').toStdString();

    // Saved beside docs/: the link names that file, whatever the working folder.
    TfrmDiagram *again = SaveAndReopen(QStringLiteral("maps/plan.cv"));
    TORBGraphicNode *reTopic = Topic(again, QStringLiteral("topic"));
    ASSERT_TRUE(reTopic);
    EXPECT_EQ(reTopic->Link(), QStringLiteral("docs\\a.txt"));
    // OnActivate points DMUI's commands at the reopened window before the topic is clicked there.
    DMUI->OnActivate(again);
    reTopic->DoClick();
    DMUI->CheckLink(); // as the topic menu does when it opens
    DMUI->actOpenLink->trigger();
    // The opened URL is the absolute local file URL of the written file.
    EXPECT_EQ(desktop.opened, QStringList({QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString()}));

    // The dialog reads it against the same folder: no warning.
    prompt.dialogAnswers.enqueue([](QDialog *d) {
        auto *dialog = static_cast<TfrmModifyLink *>(d);
        EXPECT_TRUE(Child<QRadioButton>(d, "rButton2")->isChecked());
        EXPECT_FALSE(dialog->WarningShown()) << dialog->HeaderText().toStdString();
        // Rejecting leaves the link unchanged; the empty queue shows the dialog was really shown.
        return int(QDialog::Rejected);
    });
    DMUI->actAddLink->trigger();
    EXPECT_TRUE(prompt.dialogAnswers.isEmpty());
}

TEST_F(TopicEditTest, LinkLinesAndIconsThroughTheCommands)
{
    TORBGraphicNode *a = Add(central, QStringLiteral("a"), central->Left() + 300, central->Top());
    TORBGraphicNode *b = Add(central, QStringLiteral("b"), central->Left() + 300, central->Top() + 200);
    Select(a);
    // With one topic selected there is no link line to act on.
    EXPECT_FALSE(DMUI->CheckSelLinkLine());
    b->DoClick(); // as a click with Ctrl held: both selected
    frame->SelAdd(a);
    frame->SetSelNode(b);
    // These calls together mirror a Ctrl-click that leaves a and b selected with b current.
    map->OnNodeClick(b);
    ASSERT_EQ(frame->SelCount(), 2);
    EXPECT_TRUE(DMUI->actAddLinkLine->isEnabled());
    DMUI->actAddLinkLine->trigger();
    ASSERT_EQ(frame->SelectedLinkLines().size(), 1);
    EXPECT_TRUE(DMUI->CheckSelLinkLine());
    TORBNodeLinkLine *line = frame->SelectedLinkLines().first();
    // SetLinkLine with two different values must give two different arrow types on the selected
    // line.
    DMUI->SetLinkLine(2);
    const TCVNodeAroowsType first = line->AroowsType();
    DMUI->SetLinkLine(5);
    const TCVNodeAroowsType arrows = line->AroowsType();
    EXPECT_NE(arrows, first);

    TfrmDiagram *again = SaveAndReopen(QStringLiteral("lines.cv"));
    TORBGraphicNode *reA = Topic(again, QStringLiteral("a"));
    TORBGraphicNode *reB = Topic(again, QStringLiteral("b"));
    const bool aToB = HasLine(reA, reB);
    // The direction of the saved line is not fixed, so either end is accepted, and the arrow type
    // is read from whichever end has the line.
    ASSERT_TRUE(aToB || HasLine(reB, reA));
    EXPECT_EQ((aToB ? reA : reB)->NodeLinkLine()->GetItem(0)->AroowsType(), arrows);

    // Back in the first map: remove the line, then the icons.
    DMUI->OnActivate(map);
    Select(a);
    frame->SelAdd(b);
    // A value of 0 removes the line between the two selected topics.
    DMUI->SetLinkLine(0);
    EXPECT_TRUE(frame->SelectedLinkLines().isEmpty());

    auto *topic = static_cast<TORBChildNode *>(a);
    // Images() returns the topic's list itself, so the icons are appended in place.
    topic->Images() << 1 << 2 << 3;
    Select(a);
    DMUI->actRemoveLastIcon->trigger();
    EXPECT_EQ(topic->Images(), QList<int>({1, 2}));
    // The changed flag is cleared first, so the check below shows that clearing the icons marks
    // the map as changed.
    map->SetIsChanged(false);
    DMUI->actClearIcon->trigger();
    EXPECT_TRUE(topic->Images().isEmpty());
    EXPECT_TRUE(map->IsChanged());
    auto *centralTopic = static_cast<TORBChildNode *>(central);
    centralTopic->Images() << 4;
    Select(central);
    DMUI->actClearIcon->trigger();
    EXPECT_TRUE(centralTopic->Images().isEmpty());

    // The Edit menu's paste item follows the command.
    Select(a);
    DMUI->Clipboard().Clear();
    // mnuEditClick refreshes the paste item from the topic clipboard, disabled while it is empty
    // and enabled after a copy.
    DMUI->mnuEditClick();
    EXPECT_FALSE(DMUI->actPasteNode->isEnabled());
    DMUI->actCopyNode->trigger();
    Select(b);
    DMUI->mnuEditClick();
    EXPECT_TRUE(DMUI->actPasteNode->isEnabled());
}

TEST_F(TopicEditTest, ATextFieldTakesItsOwnKeysFirst)
{
    TORBGraphicNode *topic = Add(central, QStringLiteral("topic"));
    Select(topic);
    DMUI->actModifyText->trigger();
    TORBInplaceEdit *editor = map->CurrentBox()->Editor();
    ASSERT_TRUE(editor->hasFocus());
    // In "topic", a selection from 1 of length 2 is "op", so Ctrl+X leaves "tic".
    editor->setSelection(1, 2); // "op"
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("tic"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("op"));
    QTest::keyClick(editor, Qt::Key_Delete);
    // After the cut the caret sits at 1, so Delete removes the "i" and leaves "tc".
    EXPECT_EQ(editor->text(), QStringLiteral("tc")); // the character after the caret
    EXPECT_EQ(DMUI->Clipboard().Node(), nullptr);
    // These keys stayed in the editor: no topic was cut and none was moved.
    EXPECT_TRUE(central->HasChild(topic));
    QTest::keyClick(editor, Qt::Key_Escape);

    // On the sheet the same keys act on the topics.
    Select(topic);
    // The same Ctrl+X on the focused sheet cuts the topic, and Ctrl+V on the central topic puts it
    // back and ends the cut.
    QTest::keyClick(map->CurrentBox(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(DMUI->Clipboard().IsCut());
    Select(central);
    QTest::keyClick(map->CurrentBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ChildTexts(central), QStringList({"topic"}));
    EXPECT_FALSE(DMUI->Clipboard().IsCut());
}
