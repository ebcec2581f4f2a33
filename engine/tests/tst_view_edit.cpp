// The in-place editor of the sheet view: opening, fitting the text,
// Enter, Escape, an empty text, focus loss, scrolling and deletion.

#include "ViewFixture.h"

#include "ORBInplaceEdit.h"

namespace {

class EditTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        root = AddPointerRoot(*frame, "Root", 100, 50);
        leaf = AddPointerKid(root, "Alpha", 250, 120, 100, 30);
        sibling = AddPointerKid(root, "Beta", 250, 200, 100, 30);
        editor = box->Editor();
    }

    // Opens the editor on the leaf with a double click, as a user does.
    void OpenOnLeaf()
    {
        DoubleClick(In(leaf, 50, 15));
        ASSERT_TRUE(editor->isVisible());
    }

    PointerNode *root = nullptr, *leaf = nullptr, *sibling = nullptr;
    TORBInplaceEdit *editor = nullptr;
};

} // namespace

TEST_F(EditTest, DoubleClickOpensTheEditorOverTheTopic)
{
    box->SetScrollPosition(QPoint(30, 20));
    OpenOnLeaf();
    EXPECT_TRUE(frame->IsEditing());
    EXPECT_EQ(frame->EditNode(), leaf);
    EXPECT_EQ(editor->text(), "Alpha");
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->geometry(),
              QRect(In(leaf, 0, 0), QSize(120, TORBGraphicFrame::EditHeightFor(TCVFont()))));

    // It follows the sheet when the view scrolls.
    const QPoint before = editor->pos();
    box->SetScrollPosition(QPoint(30, 60));
    EXPECT_EQ(editor->pos(), before - QPoint(0, 40));

    // The whole text starts selected: typing would replace it.
    EXPECT_EQ(editor->selectedText(), "Alpha");
    QTest::keyClick(editor, Qt::Key_End);

    // Typing fits the width to the text plus 20, never beyond 500.
    QTest::keyClicks(editor, "xyz");
    EXPECT_EQ(editor->text(), "Alphaxyz");
    EXPECT_EQ(editor->width(), leaf->TextWidth("Alphaxyz") + 20);
    QTest::keyClicks(editor, QString(200, QChar('W')));
    EXPECT_EQ(editor->width(), 500);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->width(), 20);
}

TEST_F(EditTest, EnterCommitsAndEscapeKeepsTheOldText)
{
    int keyPresses = 0;
    box->OnKeyPress = [&](TORBFrameBox *, QChar &) { ++keyPresses; };

    OpenOnLeaf();
    log->Take();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "2");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(leaf->Text(), "Alpha2");
    EXPECT_EQ(log->Only("changed:"), QStringList{"changed:Alpha2"});
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(frame->IsEditing());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(keyPresses, 0) << "Enter stays in the editor";

    frame->ShowEdit();
    QTest::keyClicks(editor, "zzz");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(leaf->Text(), "Alpha2");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(box->hasFocus());

    // An empty title becomes one blank.
    frame->ShowEdit();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_EQ(leaf->Text(), " ");
    EXPECT_EQ(keyPresses, 0);
}

TEST_F(EditTest, FocusLossAndArrowKeysLeaveTheEditorOpen)
{
    OpenOnLeaf();
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "Q");
    // The arrow keys move the caret; they never move the selection.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(frame->SelNode(), leaf);

    box->setFocus();
    EXPECT_FALSE(editor->hasFocus());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(frame->IsEditing());
    EXPECT_EQ(leaf->Text(), "Alpha");
    EXPECT_EQ(frame->EditText(), "AlphaQ");

    // Selecting another topic drops the edit without committing it.
    Click(In(sibling, 50, 15));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(leaf->Text(), "Alpha");
}

TEST_F(EditTest, AnEditIsCommittedOnlyToItsTopicWhileItExists)
{
    OpenOnLeaf();
    QTest::keyClicks(editor, "!");
    leaf->Delete();
    leaf = nullptr;
    EXPECT_FALSE(frame->IsEditing());
    EXPECT_FALSE(editor->isVisible());
    // Enter afterwards (the editor plug-in commits before its commands)
    // changes nothing.
    frame->EnterEdit();
    EXPECT_EQ(sibling->Text(), "Beta");
    EXPECT_EQ(root->Text(), "Root");
}

namespace {

// A sheet whose editor takes the topic's font and is centred vertically on
// the topic, as the node controls' sheet does for central topics.
class CentringFrame : public TORBGraphicFrame
{
public:
    void DoShowEdit() override
    {
        if (EditNode())
            SetEditFont(EditNode()->Font());
    }
    int EditTop(int editorHeight) const override
    {
        const TORBGraphicNode *n = EditNode();
        return n ? n->Top() + (n->Height() - editorHeight) / 2 : 0;
    }
};

} // namespace

TEST(EditHooks, TheEditorTakesTheFontAndTopTheSheetGives)
{
    CentringFrame frame;
    TORBFrameBox box;
    box.resize(400, 300);
    box.SetFrame(&frame);
    frame.SetHorzRange(3000);
    frame.SetVertRange(3000);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    TestNode *n = AddRoot(frame, "Big", 100, 100, 120, 65);
    TCVFont font;
    font.Size = 14;
    font.Bold = true;
    n->SetFont(font);
    frame.SetSelNode(n);
    frame.ShowEdit();
    const int h = TORBGraphicFrame::EditHeightFor(font);
    EXPECT_GT(h, TORBGraphicFrame::EditHeightFor(TCVFont()));
    EXPECT_EQ(box.Editor()->geometry(), QRect(100, 100 + (65 - h) / 2, 140, h));
    EXPECT_EQ(box.Editor()->font(), font.ToQFont());
}
