/*
 * Tests the dialog that moves a topic under a new parent, on a frame with two main nodes, A and B,
 * and their topics. Each test gives the dialog its node, queues answers for the scripted prompt
 * and runs Execute. The tests then check the dialog's node tree, its context menu, and how the
 * chosen target and the moved topic end up. The helpers read the tree as indented text, find rows
 * by their text, and list a node's children in sibling order.
 */
#include "DialogTestSupport.h"

#include "CVScriptedPrompt.h"
#include "FSetParentNode.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tree's rows as indented text, walked in order.
QStringList Rows(QTreeWidget *tree)
{
    QStringList rows;
    // The walker is a std::function rather than a plain lambda because it calls itself for each
    // child; each level indents by two spaces, so a2 under A reads "  a2".
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        rows << QString(depth * 2, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return rows;
}

QTreeWidgetItem *ItemOf(QTreeWidget *tree, const QString &text)
{
    // MatchRecursive also finds nested rows; with several matches the first is taken, and with
    // none the result is null.
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Gives a dialog answer that makes the tree row with this exact text the current item before the
// dialog is accepted.
std::function<void(QDialog *)> Choose(const QString &text)
{
    return [text](QDialog *d) {
        auto *tree = Find<QTreeWidget>(d, "tvNode");
        tree->setCurrentItem(ItemOf(tree, text));
    };
}

QStringList ChildTexts(const TORBGraphicNode *n)
{
    QStringList texts;
    for (auto *c = n->FirstChild(); c; c = c->NextSibling())
        texts << c->Text();
    return texts;
}

class SetParent : public ::testing::Test
{
protected:
    // A at (1000,500) has a1 (with its child a1x) and a2; B at (1000,1500) has b1, marked as a
    // left-side topic. Each test sets the dialog's node itself.
    SetParent()
    {
        a = AddMain(frame, "A", 1000, 500);
        a1 = AddTopic(a, "a1", 1200, 400);
        a1x = AddTopic(a1, "a1x", 1400, 400);
        a2 = AddTopic(a, "a2", 1200, 600);
        b = AddMain(frame, "B", 1000, 1500);
        b1 = AddTopic(b, "b1", 800, 1500);
        b1->SetIsLeft(true);
        dialog.SetFrame(&frame);
    }
    TORBFrameEx frame;
    TORBMainNode *a, *b;
    TORBChildNode *a1, *a1x, *a2, *b1;
    TfrmSetParentNode dialog;
    CVScriptedPrompt prompt;
};

} // namespace

TEST_F(SetParent, TreeLeavesOutTheMovedBranchAndStartsCollapsed)
{
    dialog.SetNode(a1);
    // Rejecting the dialog checks only what was built for it, with nothing moved.
    prompt.dialogAnswers.enqueue([](QDialog *) { return int(QDialog::Rejected); });
    dialog.Execute();
    EXPECT_EQ(prompt.requests.at(0).text, QStringLiteral("关联"));
    // a1 and its child a1x are missing: the moved branch can't be its own parent.
    EXPECT_EQ(Rows(dialog.Tree()), (QStringList{"A", "  a2", "B", "  b1"}));
    EXPECT_FALSE(dialog.Tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(TfrmSetParentNode::NodeOf(dialog.Tree()->topLevelItem(1)), b);

    // "全部展开" and "全部收缩" of the context menu.
    auto *menu = Find<QMenu>(&dialog, "PopupMenu1");
    Find<QAction>(menu, "mnuExpanded")->trigger();
    EXPECT_TRUE(dialog.Tree()->topLevelItem(0)->isExpanded());
    Find<QAction>(menu, "N2")->trigger();
    EXPECT_FALSE(dialog.Tree()->topLevelItem(0)->isExpanded());
}

TEST_F(SetParent, AttachesUnderTheChosenTopicAndPlacesIt)
{
    // h is taken from b1 and used as the moved topic's height, since every topic is built by the
    // same AddTopic.
    const int w = a1->Width(), h = b1->Height();
    struct Case
    {
        const char *target;
        QStringList children; // of the target afterwards
        int left, top;        // of the moved topic afterwards
    };
    // Below the last child; beside a childless topic on its side; the present
    // parent moves it to the end of its children.
    const Case cases[] = {
        {"b1", {"a1"}, 800 - w - 50, 1500 - 10},
        {"B", {"b1", "a1"}, 800, 1500 + h + 10},
        {"a2", {"a1"}, 1200 + a2->Width() + 50, 600 - 10},
        {"A", {"a2", "a1"}, 1200, 600 + h + 10},
    };
    // Each case builds its own frame and dialog, so one move does not carry into the next; only
    // the prompt is shared.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        TORBFrameEx f;
        TORBMainNode *ra = AddMain(f, "A", 1000, 500);
        TORBChildNode *ra1 = AddTopic(ra, "a1", 1200, 400);
        TORBChildNode *ra1x = AddTopic(ra1, "a1x", 1400, 400);
        AddTopic(ra, "a2", 1200, 600);
        TORBMainNode *rb = AddMain(f, "B", 1000, 1500);
        AddTopic(rb, "b1", 800, 1500)->SetIsLeft(true);
        TfrmSetParentNode d;
        d.SetFrame(&f);
        d.SetNode(ra1);
        prompt.dialogAnswers.enqueue(Press("btnOK", Choose(c.target)));
        EXPECT_EQ(d.Execute(), QDialog::Accepted);
        // The target is looked up through the dialog's own tree row, which also checks that the
        // row maps back to a node.
        TORBGraphicNode *target = TfrmSetParentNode::NodeOf(ItemOf(d.Tree(), c.target));
        ASSERT_TRUE(target);
        EXPECT_EQ(ra1->ParentNode(), target);
        EXPECT_EQ(ChildTexts(target), c.children);
        EXPECT_EQ(ra1->Left(), c.left);
        EXPECT_EQ(ra1->Top(), c.top);
        EXPECT_EQ(ra1x->ParentNode(), ra1);
        // a1 and a1x were built at the same top (400), so equal tops show that the child moved by
        // the same offset.
        EXPECT_EQ(ra1x->Top(), ra1->Top()) << "the subtree moves along";
    }
}

TEST_F(SetParent, NothingChosenShowsTheMessageAndKeepsTheTopic)
{
    dialog.SetNode(a1);
    // OK with no row chosen: the dialog answers Rejected and records one message, and the topic
    // keeps its place and order.
    prompt.dialogAnswers.enqueue(Press("btnOK"));
    EXPECT_EQ(dialog.Execute(), QDialog::Rejected);
    EXPECT_EQ(prompt.exceptions(), QStringList{QStringLiteral("请选择一个父标题")});
    EXPECT_EQ(a1->ParentNode(), a);
    EXPECT_EQ(ChildTexts(a), (QStringList{"a1", "a2"}));
}
