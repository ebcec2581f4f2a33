/*
 * Tests the topic clipboard: which topics it takes, how copy, cut and paste act on the sheet, and
 * what happens when the held topic is deleted or a paste fails. A cut hides the topic in place; a
 * paste, another copy or cut, or the clipboard's end then deletes it, and only a paste creates a
 * copy. Each paste goes through the frame's OnNodeDrag handler, so clearing it or making it throw
 * is how a paste is made to fail. Deletion is checked through identifiers, since a deleted topic's
 * pointer cannot be read.
 */
#include "StdTestSupport.h"

#include "CVError.h"
#include "ORBClipboardNode.h"

#include <gtest/gtest.h>

namespace {

// A topic class the clipboard does not take.
class OtherTopic : public TORBChildNode
{
};

// A sheet with a central topic M and the topics A (with A1 below it), B, C,
// and a second tree around the central topic M2; drops attach as the editor
// attaches them.
class ClipboardTest : public ::testing::Test
{
protected:
    ClipboardTest()
    {
        // Paste hands its work to this handler, which attaches the copy the way an editor drop
        // does.
        frame.OnNodeDrag = [](TORBGraphicNode *s, TORBGraphicNode *d) { AttachDropped(s, d); };
        m = AddMain(frame, "M", 1000, 500);
        a = AddTopic(m, "A", 1200, 300);
        a1 = AddTopic(a, "A1", 1400, 280);
        b = AddTopic(m, "B", 1200, 500);
        c = AddTopic(m, "C", 1200, 700);
        m2 = AddMain(frame, "M2", 3000, 500);
        m2kid = AddTopic(m2, "K", 3200, 500);
        // aId lets A's deletion be checked after its pointer stops being valid.
        aId = a->IdentifierValue();
    }

    bool Alive(quint64 id) const { return TORBGraphicNode::FindByIdentifier(id) != nullptr; }
    QStringList Texts(const TORBGraphicNode *n) const
    {
        QStringList out;
        // Child texts in sibling order, so whole child lists can be compared.
        for (const TORBGraphicNode *c = n->FirstChild(); c; c = c->NextSibling())
            out << c->Text();
        return out;
    }

    TORBFrameEx frame;
    TORBMainNode *m, *m2;
    TORBChildNode *a, *a1, *b, *c, *m2kid;
    quint64 aId;
};

} // namespace

TEST_F(ClipboardTest, OnlyTheTwoTopicClassesAreHeld)
{
    TORBClipboardNode clip;
    EXPECT_EQ(TORBClipboardNode::GetClass(a).ClassName(), QStringLiteral("TORBChildNode"));
    EXPECT_EQ(TORBClipboardNode::GetClass(m).ClassName(), QStringLiteral("TORBMainNode"));
    EXPECT_TRUE(TORBClipboardNode::GetClass(nullptr).IsNull());
    clip.Copy(b);
    auto *other = new OtherTopic;
    m->AddChild(other);
    // Copy and Cut ignore the unlisted subclass: b stays held and other stays shown.
    clip.Copy(other);
    clip.Cut(other);
    EXPECT_EQ(clip.Node(), b);
    EXPECT_TRUE(other->Visible());
    EXPECT_FALSE(clip.GetIsPaste(nullptr)) << "no target, nothing to paste";
}

TEST_F(ClipboardTest, CopyPastedTwiceGivesTwoCopiesAndLeavesTheSource)
{
    TORBClipboardNode clip;
    clip.Copy(a);
    EXPECT_FALSE(clip.IsCut());
    // A copy can be pasted any number of times; each paste is a fresh subtree with A1 below it.
    ASSERT_TRUE(clip.GetIsPaste(b));
    TORBGraphicNode *first = clip.Paste(b);
    TORBGraphicNode *second = clip.Paste(b);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Texts(b), (QStringList{"A", "A"}));
    EXPECT_EQ(Texts(first), QStringList{"A1"});
    EXPECT_EQ(first->ParentNode(), b);
    // Placed as a drop places it: beside B, then below the first copy.
    EXPECT_EQ(first->BoundsRect().topLeft(), QPoint(b->Left() + b->Width() + 50, b->Top() - 10));
    EXPECT_EQ(second->Top(), first->Top() + first->Height() + 10);
    EXPECT_EQ(clip.Node(), a);
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(a->ParentNode(), m);
}

TEST_F(ClipboardTest, CutHidesUntilPasteThenHoldsThePastedCopy)
{
    TORBClipboardNode clip;
    clip.Cut(a);
    EXPECT_TRUE(clip.IsCut());
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(a1->Visible());
    EXPECT_EQ(a->ParentNode(), m) << "the cut topic stays in its tree until pasted";

    // Paste copies A under B and then deletes A, so M keeps only B and C; the clipboard now holds
    // the visible copy and is no longer cutting.
    TORBGraphicNode *pasted = clip.Paste(b);
    ASSERT_NE(pasted, nullptr);
    EXPECT_FALSE(Alive(aId)) << "the paste completes the cut";
    EXPECT_EQ(Texts(m), (QStringList{"B", "C"}));
    EXPECT_EQ(Texts(b), QStringList{"A"});
    EXPECT_TRUE(pasted->Visible());
    EXPECT_EQ(clip.Node(), pasted);
    EXPECT_FALSE(clip.IsCut());

    // Pasting again copies the pasted topic.
    TORBGraphicNode *again = clip.Paste(c);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Texts(c), QStringList{"A"});
    EXPECT_EQ(Texts(again), QStringList{"A1"});
    EXPECT_EQ(pasted->ParentNode(), b);
}

TEST_F(ClipboardTest, AnotherCopyOrCutCompletesAPendingCutAsADeletion)
{
    {
        TORBClipboardNode clip;
        clip.Cut(a);
        // Copying another topic while a cut is pending deletes the cut topic first.
        clip.Copy(c);
        EXPECT_FALSE(Alive(aId));
        EXPECT_EQ(clip.Node(), c);
        EXPECT_FALSE(clip.IsCut());
        EXPECT_TRUE(c->Visible());
    }
    EXPECT_TRUE(c->Visible()) << "the end of the clipboard leaves a copied topic alone";
    {
        TORBClipboardNode clip;
        const quint64 bId = b->IdentifierValue();
        clip.Cut(b);
        // Cutting C while B's cut is pending deletes B and hides C.
        clip.Cut(c);
        EXPECT_FALSE(Alive(bId));
        EXPECT_EQ(clip.Node(), c);
        EXPECT_TRUE(clip.IsCut());
        EXPECT_FALSE(c->Visible());
        // Copying or cutting the hidden cut topic itself (it is usually still
        // the selected one) keeps the cut instead of deleting what it holds.
        clip.Copy(c);
        clip.Cut(c);
        EXPECT_EQ(clip.Node(), c);
        EXPECT_TRUE(clip.IsCut());
    }
    // A and B were deleted by pending cuts and C by the clipboard's destruction, so M has no
    // children left.
    EXPECT_TRUE(Texts(m).isEmpty()) << "a cut never pasted goes with the clipboard";
}

TEST_F(ClipboardTest, PasteOntoTheCutTopicOrAHiddenTopicIsRefused)
{
    TORBClipboardNode clip;
    clip.Cut(a);
    // Neither the cut topic nor its hidden child takes a paste: GetIsPaste refuses and Paste
    // returns nullptr.
    for (TORBGraphicNode *target : {static_cast<TORBGraphicNode *>(a), static_cast<TORBGraphicNode *>(a1)}) {
        EXPECT_FALSE(clip.GetIsPaste(target));
        EXPECT_EQ(clip.Paste(target), nullptr);
    }
    EXPECT_TRUE(Alive(aId)) << "nothing attached, so nothing deleted";
    EXPECT_TRUE(clip.IsCut());
    // Seven topics are counted, M, A, A1, B, C, M2 and K; a refused paste adds none.
    EXPECT_EQ(frame.NodeTotal(), 7) << "no stray copy left on the sheet";

    // A topic hidden in a collapsed branch is no target either, for a copy too.
    TORBChildNode *hidden = AddTopic(c, "H", 1400, 700);
    c->SetExpanded(false);
    // Copying B completes the pending cut and deletes A; C is collapsed but still shown, so it
    // stays a valid target.
    clip.Copy(b);
    EXPECT_FALSE(Alive(aId));
    EXPECT_FALSE(clip.GetIsPaste(hidden));
    EXPECT_EQ(clip.Paste(hidden), nullptr);
    EXPECT_EQ(hidden->ChildCount(), 0);
    EXPECT_TRUE(clip.GetIsPaste(c));
}

TEST_F(ClipboardTest, HeldTopicDestroyedElsewhereIsForgotten)
{
    TORBClipboardNode clip;
    clip.Copy(a);
    a->Delete();
    EXPECT_EQ(clip.Node(), nullptr);
    EXPECT_FALSE(clip.GetIsPaste(b));
    EXPECT_EQ(clip.Paste(b), nullptr);

    // With its whole sheet.
    auto *other = new TORBFrameEx;
    TORBMainNode *root = AddMain(*other, "R", 100, 100);
    clip.Cut(AddTopic(root, "X", 300, 100));
    // Deleting a whole sheet empties the clipboard of a held cut topic too and clears the cut
    // state.
    delete other;
    EXPECT_EQ(clip.Node(), nullptr);
    EXPECT_FALSE(clip.IsCut());
    clip.Clear();

    // A held topic that left its sheet is deleted by the paste test.
    auto *loose = new TORBChildNode;
    const quint64 looseId = loose->IdentifierValue();
    clip.Copy(loose);
    EXPECT_FALSE(clip.GetIsPaste(b));
    EXPECT_FALSE(Alive(looseId));
}

TEST_F(ClipboardTest, PasteThatAttachesNothingLeavesNoCopyAndKeepsTheCut)
{
    TORBClipboardNode clip;
    // With no drop handler the copy cannot be attached: it is discarded, the total is unchanged
    // and A stays hidden and cut.
    frame.OnNodeDrag = nullptr;
    clip.Cut(a);
    const int total = frame.NodeTotal();
    EXPECT_EQ(clip.Paste(b), nullptr);
    EXPECT_EQ(frame.NodeTotal(), total);
    EXPECT_TRUE(Alive(aId));
    EXPECT_TRUE(clip.IsCut());
    EXPECT_EQ(b->ChildCount(), 0);
}

TEST_F(ClipboardTest, FailedPasteShowsTheCutTopicAgainAsItsTreeShowsIt)
{
    TORBClipboardNode clip;
    a->SetExpanded(false);
    clip.Cut(a);
    // A handler that throws CVError makes the paste fail: the clipboard lets go of A and shows it
    // again, but A1 stays hidden under the collapsed A.
    frame.OnNodeDrag = [](TORBGraphicNode *, TORBGraphicNode *) {
        throw CVError(QStringLiteral("失败"));
    };
    const int total = frame.NodeTotal();
    EXPECT_EQ(clip.Paste(b), nullptr);
    EXPECT_EQ(clip.Node(), nullptr);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(a1->Visible()) << "still inside its collapsed branch";
    EXPECT_EQ(frame.NodeTotal(), total);
}

TEST_F(ClipboardTest, PastedCentralTopicBecomesATopicAndIsHeld)
{
    TORBClipboardNode clip;
    const quint64 m2Id = m2->IdentifierValue();
    clip.Cut(m2);
    EXPECT_FALSE(m2->Visible());
    EXPECT_FALSE(m2kid->Visible());
    // The paste copies M2 as an ordinary topic with K below it and deletes M2, leaving one central
    // topic on the sheet.
    TORBGraphicNode *pasted = clip.Paste(b);
    ASSERT_NE(pasted, nullptr);
    EXPECT_FALSE(Alive(m2Id));
    EXPECT_EQ(frame.Count(), 1) << "the cut central topic left the sheet";
    EXPECT_EQ(typeid(*pasted), typeid(TORBChildNode));
    EXPECT_EQ(pasted->Text(), QStringLiteral("M2"));
    EXPECT_EQ(pasted->ParentNode(), b);
    EXPECT_EQ(Texts(pasted), QStringList{"K"});
    EXPECT_EQ(clip.Node(), pasted);
    EXPECT_NE(clip.Paste(c), nullptr);
}

TEST_F(ClipboardTest, ACutTopicStaysHiddenWhenItsParentIsCollapsedAndExpanded)
{
    TORBClipboardNode clip;
    TORBChildNode *a2 = AddTopic(a, "A2", 1400, 320);
    TORBChildNode *b1 = AddTopic(b, "B1", 1400, 500);
    const quint64 a1Id = a1->IdentifierValue();
    // A's collapse and expand show A2 again but leave the cut A1 hidden.
    clip.Cut(a1);
    a->SetExpanded(false);
    a->SetExpanded(true);
    EXPECT_FALSE(a1->Visible()) << "a cut topic shows again only when the cut fails";
    EXPECT_TRUE(a2->Visible());

    // Higher up, for a cut topic with a subtree of its own.
    clip.Cut(b);
    ASSERT_FALSE(Alive(a1Id));
    m->SetExpanded(false);
    m->SetExpanded(true);
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(b1->Visible());
    EXPECT_TRUE(a->Visible());
    EXPECT_TRUE(a2->Visible());

    // Nor does following a topic link into it show it.
    c->SetLinkType(nlNode);
    c->SetLink(b1->Identifier());
    m->SetExpanded(false);
    // With M collapsed, following C's link to B1, which is inside the cut B, opens M and shows C,
    // while B1 stays hidden and unselected.
    c->OpenLink();
    EXPECT_TRUE(c->Visible()) << "the first visible ancestor opened";
    EXPECT_FALSE(b1->Visible());
    EXPECT_NE(frame.SelNode(), b1);
}
