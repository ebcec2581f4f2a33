/*
 * Checks the frame's link-line commands, which act only on lines whose two ends are both selected.
 * The fixture links A to B, C and D and B to C, then selects A, B and C, so the line from A to D
 * has one unselected end and should never change. SetLinkLine's tag chooses the action, and
 * AddLinkLine joins every selected topic to the last one selected. The colour command goes through
 * a prompt handler that a test object installs for its own scope.
 */
#include "CVPrompt.h"
#include "TestNode.h"

#include <gtest/gtest.h>

namespace {

// Answers the colour dialog and remembers the colour it was opened with.
class ColorAnswer : public ICVPromptHandler
{
public:
    // The handler is installed here and cleared in the destructor, so it is only reachable while
    // the test that declares it is running.
    ColorAnswer() { CVPrompt::SetHandler(this); }
    ~ColorAnswer() override { CVPrompt::SetHandler(nullptr); }
    bool GetColor(QWidget *, TColor &color) override
    {
        ++Asked;
        Initial = color;
        // Refusing returns false and leaves color as it was passed in, and the test expects no
        // line to change and no event then.
        if (!Confirm)
            return false;
        color = Answer;
        return true;
    }
    bool Confirm = true;
    TColor Answer = 0x112233;
    TColor Initial = 0;
    int Asked = 0;
};

class LinkCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestNode *root = AddRoot(frame, "R", 20, 300, 40, 20);
        a = AddKid(root, "A", 100, 100);
        b = AddKid(root, "B", 100, 200);
        c = AddKid(root, "C", 100, 300);
        d = AddKid(root, "D", 100, 400);
        ab = a->NodeLinkLine()->Add(b);
        bc = b->NodeLinkLine()->Add(c);
        ac = a->NodeLinkLine()->Add(c);
        ad = a->NodeLinkLine()->Add(d);
        frame.SelAdd(a);
        frame.SelAdd(b);
        frame.SelAdd(c);
        // Drops the events from building the fixture, so each test sees only what its command
        // reports.
        log.Take();
    }

    TORBGraphicFrame frame;
    // Members are built in declaration order, so frame already exists when the log attaches to it.
    EventLog log{frame};
    TestNode *a, *b, *c, *d;
    TORBNodeLinkLine *ab, *bc, *ac, *ad;
};

} // namespace

TEST_F(LinkCommands, DeleteAllLinesAmongTheSelectedTopicsOnly)
{
    EXPECT_TRUE(frame.CheckSelLinkLine());
    EXPECT_EQ(frame.SelectedLinkLines(), (QList<TORBNodeLinkLine *>{ab, ac, bc}));
    frame.SetLinkLine(0);
    EXPECT_EQ(a->NodeLinkLine()->ItemCount(), 1);
    EXPECT_EQ(a->NodeLinkLine()->GetItem(0), ad);
    EXPECT_EQ(b->NodeLinkLine()->ItemCount(), 0);
    EXPECT_EQ(c->InItemCount(), 0);
    EXPECT_EQ(log.Only("link:").size(), 3);
    EXPECT_FALSE(frame.CheckSelLinkLine());
}

TEST_F(LinkCommands, WidthStyleAndArrowsOnTheAffectedLines)
{
    frame.SetLinkLine(13);
    for (TORBNodeLinkLine *l : {ab, bc, ac})
        EXPECT_EQ(l->Pen().Width, 3);
    EXPECT_EQ(ad->Pen().Width, 1);
    // Events name the source topic: A's two affected lines each report under A, and B's one line
    // reports under B.
    EXPECT_EQ(log.Take(), (QStringList{"changed:A", "changed:A", "changed:B"}));

    frame.SetLinkLine(8);
    EXPECT_EQ(ab->Pen().Style, psDot);
    EXPECT_EQ(ad->Pen().Style, psSolid);
    log.Take();

    ab->SetAroowsType(natRight);
    log.Take();
    frame.SetLinkLine(4); // natRight: only the lines that change report
    EXPECT_EQ(bc->AroowsType(), natRight);
    EXPECT_EQ(log.Take().size(), 2);

    // Neither tag is a command here, so nothing changes or reports.
    for (int tag : {21, -1}) {
        frame.SetLinkLine(tag);
        EXPECT_TRUE(log.Take().isEmpty()) << tag;
    }
    frame.SelClear();
    frame.SelAdd(a);
    frame.SetLinkLine(0);
    EXPECT_EQ(a->NodeLinkLine()->ItemCount(), 3) << "one selected topic: nothing";
    EXPECT_FALSE(frame.CheckSelLinkLine());
}

TEST_F(LinkCommands, ColourIsChosenStartingFromTheDefaultAndReported)
{
    ColorAnswer prompt;
    frame.SetLinkLine(1);
    EXPECT_EQ(prompt.Asked, 1);
    EXPECT_EQ(prompt.Initial, 0xD8A67Cu);
    for (TORBNodeLinkLine *l : {ab, bc, ac})
        EXPECT_EQ(l->Pen().Color, 0x112233u);
    EXPECT_EQ(ad->Pen().Color, 0xD8A67Cu);
    EXPECT_EQ(log.Take(), (QStringList{"link:line", "link:line", "link:line"}))
        << "the document must learn that the map changed";

    prompt.Confirm = false;
    prompt.Answer = 0x445566;
    frame.SetLinkLine(1);
    EXPECT_EQ(ab->Pen().Color, 0x112233u);
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST_F(LinkCommands, AddLinkLineJoinsEverySelectedTopicToTheLastOne)
{
    frame.SelClear();
    frame.SelAdd(d);
    // The selection order is D, B, A, so A is last and becomes the destination of the lines from D
    // and B.
    frame.SelAdd(b);
    frame.SelAdd(a);
    frame.AddLinkLine();
    EXPECT_TRUE(d->NodeLinkLine()->HasDestNode(a));
    EXPECT_TRUE(b->NodeLinkLine()->HasDestNode(a));
    EXPECT_EQ(a->InItemCount(), 2);
    frame.AddLinkLine();
    EXPECT_EQ(a->InItemCount(), 2) << "one line per destination";
    frame.SelClear();
    frame.SelAdd(c);
    frame.AddLinkLine();
    EXPECT_EQ(c->NodeLinkLine()->ItemCount(), 0);
}
