/*
 * Drives a sheet's selection rules. It covers clicks with and without Ctrl, setting the current
 * topic, and presses and clicks on the background. It also covers deleting selected subtrees,
 * change reports, double-clicks and drops, and listeners removed while being told. The fixture
 * builds a root with three children A, B and C and attaches a recording listener and an event log.
 * Each test compares the log's entries, in order, with the expected events.
 */
#include "TestNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Sheet : public ::testing::Test
{
protected:
    // The log is emptied after building, so each test sees only the events it causes.
    void SetUp() override
    {
        root = AddRoot(frame, "R", 100, 100);
        a = AddKid(root, "A", 300, 50);
        b = AddKid(root, "B", 300, 100);
        c = AddKid(root, "C", 300, 150);
        frame.AddListener(&view);
        log.Take();
    }
    // The listener is detached before the fixture's members are destroyed.
    void TearDown() override { frame.RemoveListener(&view); }

    QStringList Selected() const
    {
        QStringList out;
        for (TORBGraphicNode *n : frame.SelList())
            out << n->Text();
        return out;
    }

    RecordingListener view; // outlives the frame, which tells it of its end
    TORBGraphicFrame frame;
    // Declared after frame, so the frame it watches is built first and destroyed after it.
    EventLog log{frame};
    TestNode *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

} // namespace

TEST_F(Sheet, ClickRulesWithAndWithoutCtrl)
{
    // A plain click on another topic first deactivates the current one, then reports the click,
    // and leaves only the clicked topic selected.
    frame.DoNodeClick(a);
    frame.DoNodeClick(b);
    EXPECT_EQ(log.Take(), (QStringList{"click:A", "deactivate:A", "click:B"}));
    EXPECT_FALSE(a->Selection());
    EXPECT_FALSE(a->IsFocus());
    EXPECT_EQ(Selected(), QStringList{"B"});

    // Clicking the only selected current topic again raises nothing.
    frame.DoNodeClick(b);
    EXPECT_TRUE(log.Take().isEmpty());

    {
        // HeldKeys holds Ctrl for this scope only. With Ctrl each click adds to the selection, so
        // B stays marked while C and then A become current in turn. A is third in the list, hence
        // index 2.
        HeldKeys ctrl(Qt::ControlModifier);
        frame.DoNodeClick(c);
        frame.DoNodeClick(a);
    }
    EXPECT_EQ(log.Take(), (QStringList{"deactivate:B", "click:C", "deactivate:C", "click:A"}));
    EXPECT_EQ(Selected(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(frame.SelNode(), a);
    EXPECT_EQ(frame.SelItemIndex(), 2);
    EXPECT_TRUE(a->IsFocus());
    EXPECT_FALSE(c->IsFocus());

    // Clicking the current topic among three selected keeps only it, silently.
    frame.DoNodeClick(a);
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(Selected(), QStringList{"A"});
    EXPECT_TRUE(a->IsFocus());

    // Ctrl-click on the current topic drops it and leaves no current topic.
    {
        HeldKeys ctrl(Qt::ControlModifier);
        frame.DoNodeClick(b);
        frame.DoNodeClick(b);
    }
    EXPECT_EQ(log.Take(), (QStringList{"deactivate:A", "click:B"}));
    EXPECT_EQ(frame.SelNode(), nullptr);
    EXPECT_EQ(Selected(), QStringList{"A"});
    EXPECT_FALSE(b->Selection());
    EXPECT_GT(view.FocusRequests, 0);
}

TEST_F(Sheet, SetSelNodeDeactivatesEndsEditingAndAlwaysSelects)
{
    frame.SetSelNode(a);
    frame.ShowEdit();
    ASSERT_TRUE(frame.IsEditing());
    frame.SetEditText("dropped");
    log.Take();

    // Moving the current topic ends editing without committing, so A keeps its text and "dropped"
    // is lost.
    frame.SetSelNode(b);
    EXPECT_EQ(log.Take(), (QStringList{"deactivate:A", "click:B"}));
    EXPECT_FALSE(frame.IsEditing());
    EXPECT_EQ(a->Text(), "A");
    EXPECT_FALSE(a->IsFocus());
    EXPECT_EQ(Selected(), QStringList{"B"});

    // After SelClear the current topic is re-selected by SetSelNode, without events.
    frame.SelClear();
    EXPECT_EQ(frame.SelItemIndex(), -1);
    frame.SetSelNode(b);
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(Selected(), QStringList{"B"});
    EXPECT_TRUE(b->Selection());

    // Clearing the current topic deactivates B and reports nothing else.
    frame.SetSelNode(nullptr);
    EXPECT_EQ(log.Take(), QStringList{"deactivate:B"});
    EXPECT_EQ(frame.SelNode(), nullptr);
}

TEST_F(Sheet, BackgroundPressAndClick)
{
    frame.DoNodeClick(a);
    {
        HeldKeys ctrl(Qt::ControlModifier);
        frame.DoNodeClick(b);
    }
    log.Take();
    // A press without Ctrl clears the marks but keeps the current topic.
    frame.OnFormMouseDown(mbRight, ssRight, 15, 25);
    EXPECT_EQ(frame.SelCount(), 0);
    EXPECT_EQ(frame.SelNode(), b);
    EXPECT_EQ(frame.AddPoint(), QPoint(15, 25));
    EXPECT_FALSE(frame.IsBackgroundButtonDown());
    frame.OnFormMouseDown(mbLeft, ssLeft | ssCtrl, 1, 2);
    EXPECT_TRUE(frame.IsBackgroundButtonDown());

    // A background click during editing ends the editor, deactivates B and then reports
    // frameclick.
    frame.ShowEdit();
    frame.OnFormClick();
    EXPECT_EQ(log.Take(), (QStringList{"deactivate:B", "frameclick"}));
    EXPECT_EQ(frame.SelNode(), nullptr);
    EXPECT_FALSE(b->IsFocus());
    EXPECT_FALSE(frame.IsEditing());
}

TEST_F(Sheet, DeletingSelectedTopicsKeepsTheCurrentOne)
{
    frame.DoNodeClick(a);
    {
        HeldKeys ctrl(Qt::ControlModifier);
        frame.DoNodeClick(b);
    }
    frame.SelAdd(c);
    // Deleting a marked topic that is not current drops it from the selection and leaves B
    // current.
    a->Delete();
    EXPECT_EQ(frame.SelNode(), b);
    EXPECT_EQ(Selected(), (QStringList{"B", "C"}));
}

TEST_F(Sheet, SelDeleteAllDeletesEachSelectedSubtreeOnce)
{
    TestNode *a1 = AddKid(a, "A1", 500, 50);
    TestNode *a11 = AddKid(a1, "A11", 700, 50);
    frame.SelAdd(a11);
    frame.SelAdd(a);
    frame.SelAdd(c);
    frame.SetSelNode(a1);
    log.Take();

    // The selection order is A11, A, C, with A1 added by SetSelNode. A's subtree takes A1 with it,
    // so A1 is reported once, right after A, and is not deleted again. Only B is left under the
    // root.
    frame.SelDeleteAll();
    EXPECT_EQ(log.Only("delete:"), (QStringList{"delete:A11", "delete:A", "delete:A1", "delete:C"}));
    EXPECT_EQ(frame.SelCount(), 0);
    EXPECT_EQ(frame.SelNode(), nullptr);
    EXPECT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(root->GetChildItem(0), b);

    // A failing handler does not stop the others.
    frame.SelAdd(b);
    frame.SelAdd(root);
    int seen = 0;
    // Every call throws, yet deletion goes on, so both B and the root are seen and the sheet ends
    // empty.
    frame.OnNodeDelete = [&](TORBGraphicNode *) {
        ++seen;
        throw std::runtime_error("handler");
    };
    frame.SelDeleteAll();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(frame.NodeTotal(), 0);
}

TEST_F(Sheet, ChangeReportGrowsScrollRangesUnlessLoading)
{
    frame.SetVertRange(3000);
    frame.SetHorzRange(300);
    view.RangeChanges = 0;
    // A's new bottom is 2900 + 120 = 3020 and its right edge 300 + 60 = 360. Each range grows to
    // that edge plus 500, giving 3520 and 860, with one range report.
    a->SetBounds(300, 2900, 60, 120);
    a->DoChanged();
    EXPECT_EQ(frame.VertRange(), 3520);
    EXPECT_EQ(frame.HorzRange(), 860);
    EXPECT_EQ(view.RangeChanges, 1);
    EXPECT_EQ(log.Take(), QStringList{"changed:A"});

    // With Tag -1 the same kind of report grows no range and logs no change.
    a->SetTag(-1);
    a->SetBounds(300, 9000, 60, 120);
    a->DoChanged();
    EXPECT_EQ(frame.VertRange(), 3520);
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST_F(Sheet, DoubleClickAndDrop)
{
    TestNode *a1 = AddKid(a, "A1", 500, 50);
    a->DoClick();
    a->SetIsAlt(false);
    // Without Alt, a double-click on a topic with children folds it and hides A1. With Alt the
    // topic is left folded.
    frame.DoNodeDblClick(a);
    EXPECT_FALSE(a->Expanded());
    EXPECT_FALSE(a1->Visible());
    a->SetIsAlt(true);
    frame.DoNodeDblClick(a);
    EXPECT_FALSE(a->Expanded()) << "Alt centres instead of toggling";

    // A leaf opens the in-place editor; Enter commits, empty text becomes a blank.
    c->DoClick();
    // A null topic falls back to the current one, C. C is a leaf, so the in-place editor opens.
    frame.DoNodeDblClick(nullptr);
    ASSERT_TRUE(frame.IsEditing());
    EXPECT_EQ(frame.EditText(), "C");
    frame.SetEditText(QString());
    frame.EnterEdit();
    EXPECT_EQ(c->Text(), " ");
    EXPECT_FALSE(frame.IsEditing());

    log.Take();
    // The drop onto A1, hidden since A was folded, is ignored. The drop onto C is logged with C's
    // text, which is now a blank.
    frame.DoNodeDrag(b, a1);
    frame.DoNodeDrag(b, c);
    EXPECT_EQ(log.Take(), QStringList{"drag:B> "}) << "no drop onto a hidden topic";
}

TEST_F(Sheet, AViewThatClosesAnotherWhileToldLeavesItUntold)
{
    // Two views of the sheet; the first one's reaction closes the second.
    struct Closer : TCVSheetListener
    {
        TORBGraphicFrame *frame = nullptr;
        std::unique_ptr<RecordingListener> other;
        void SheetFocusRequest(TORBGraphicFrame *) override
        {
            // This runs while the sheet is telling its listeners. The removed listener is never
            // told, and the fixture's view, registered earlier, gets exactly one request.
            frame->RemoveListener(other.get());
            other.reset();
        }
    } closer;
    closer.frame = &frame;
    closer.other = std::make_unique<RecordingListener>();
    frame.AddListener(&closer);
    frame.AddListener(closer.other.get());
    frame.RequestFocus();
    EXPECT_EQ(closer.other, nullptr);
    EXPECT_EQ(view.FocusRequests, 1);
    frame.RemoveListener(&closer);
}
