// The sheet view's keyboard: arrow-key navigation (the view follows the
// selected topic), the key-press handler, the wheel and the middle button.

#include "ViewFixture.h"

#include <QWheelEvent>

namespace {

class KeysTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Children in this order: L1 (left), R1, L2 (left), R2; R1 has R1a,
        // L1 has L1a, R2 has R2a.
        root = AddPointerRoot(*frame, "R", 500, 500);
        l1 = AddPointerKid(root, "L1", 300, 450);
        r1 = AddPointerKid(root, "R1", 700, 450);
        l2 = AddPointerKid(root, "L2", 300, 550);
        r2 = AddPointerKid(root, "R2", 700, 550);
        r1a = AddPointerKid(r1, "R1a", 900, 450);
        l1a = AddPointerKid(l1, "L1a", 100, 450);
        r2a = AddPointerKid(r2, "R2a", 900, 550);
        ASSERT_TRUE(l1->IsLeft());
        ASSERT_TRUE(l1a->IsLeft());
        ASSERT_FALSE(r1->IsLeft());
        box->SetScrollPosition(QPoint(50, 60));
    }

    TORBGraphicNode *Named(const QString &name) const
    {
        for (TORBGraphicNode *n : frame->AllNodes())
            if (n->Text() == name)
                return n;
        return nullptr;
    }

    PointerNode *root = nullptr, *l1 = nullptr, *r1 = nullptr, *l2 = nullptr, *r2 = nullptr;
    PointerNode *r1a = nullptr, *l1a = nullptr, *r2a = nullptr;
};

QWheelEvent Wheel(QWidget *w, QPoint angle)
{
    const QPoint at(50, 50);
    return QWheelEvent(at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

} // namespace

TEST_F(KeysTest, ArrowKeysFollowTheNavigationTable)
{
    const struct
    {
        const char *from;
        Qt::Key key;
        const char *to; // the same as from: nothing happens
    } cases[] = {
        {"R", Qt::Key_Left, "L1"},    // central: first child on the left
        {"R", Qt::Key_Right, "L1"},   // central: first child, whatever its side
        {"R", Qt::Key_Up, "R"},       // a central topic has no siblings
        {"R", Qt::Key_Down, "R"},
        {"R1", Qt::Key_Left, "R"},    // right side: Left goes to the parent
        {"R1", Qt::Key_Right, "R1a"}, // right side: Right to the first child
        {"L1", Qt::Key_Right, "R"},   // left side: Right to the parent
        {"L1", Qt::Key_Left, "L1a"},  // left side: Left to the first child
        {"R2", Qt::Key_Up, "R1"},     // previous sibling, same side only
        {"R1", Qt::Key_Up, "R1"},     // only L1 before it, on the other side
        {"R1", Qt::Key_Down, "R2"},
        {"R2", Qt::Key_Down, "R2"},
        {"L1", Qt::Key_Down, "L2"},
        {"L2", Qt::Key_Up, "L1"},
        {"R1a", Qt::Key_Right, "R1a"}, // no children
    };
    for (const auto &c : cases) {
        frame->SetSelNode(Named(c.from));
        QTest::keyClick(box.get(), c.key);
        ASSERT_NE(frame->SelNode(), nullptr);
        EXPECT_EQ(frame->SelNode()->Text(), QString(c.to)) << c.from << " key " << c.key;
        const QRect view(box->ScrollPosition(), vp()->size());
        EXPECT_TRUE(view.contains(frame->SelNode()->BoundsRect())) << c.from << " key " << c.key;
    }
}

TEST_F(KeysTest, AKeyMoveScrollsTheSelectedTopicIntoViewAsLittleAsItTakes)
{
    // 20 pixels are kept clear around the topic.
    const int m = TORBFrameBox::VisibleMargin;
    const int W = vp()->width(), H = vp()->height();
    const struct
    {
        QPoint scroll;
        const char *from;
        Qt::Key key;
        QPoint expected; // the scroll position afterwards
    } cases[] = {
        // L1 (300,450 100x30) left of and below the view.
        {QPoint(450, 200), "R", Qt::Key_Left, QPoint(300 - m, 480 + m - H)},
        // R1a (900,450) right of and below it.
        {QPoint(450, 200), "R1", Qt::Key_Right, QPoint(1000 + m - W, 480 + m - H)},
        {QPoint(0, 0), "R1", Qt::Key_Right, QPoint(1000 + m - W, 480 + m - H)},
        // Already in view: the view stays where it is.
        {QPoint(620, 400), "R1", Qt::Key_Down, QPoint(620, 400)}, // R2 at 700,550
        // Up and left of the view: its top-left corner comes in.
        {QPoint(1500, 1500), "R2", Qt::Key_Up, QPoint(700 - m, 450 - m)},
    };
    for (const auto &c : cases) {
        box->SetScrollPosition(c.scroll);
        frame->SetSelNode(Named(c.from));
        QTest::keyClick(box.get(), c.key);
        EXPECT_EQ(box->ScrollPosition(), c.expected) << c.from << " key " << c.key;
    }

    // A key that moves nothing still brings the selected topic back.
    box->SetScrollPosition(QPoint(2000, 2000));
    frame->SetSelNode(Named("R1a"));
    QTest::keyClick(box.get(), Qt::Key_Right);
    EXPECT_EQ(frame->SelNode(), r1a);
    EXPECT_TRUE(QRect(box->ScrollPosition(), vp()->size()).contains(r1a->BoundsRect()));
}

TEST_F(KeysTest, NavigationSkipsHiddenTopicsAndCtrlExtendsTheSelection)
{
    // A collapsed topic's children are hidden: Right stays.
    r2->SetExpanded(false);
    frame->SetSelNode(r2);
    QTest::keyClick(box.get(), Qt::Key_Right);
    EXPECT_EQ(frame->SelNode(), r2);

    // A hidden sibling (a cut topic) is passed over.
    r1->SetVisible(false);
    QTest::keyClick(box.get(), Qt::Key_Up);
    EXPECT_EQ(frame->SelNode(), r2);
    r1->SetVisible(true);

    // Left from a central topic with nothing on its left side stays put.
    PointerNode *solo = AddPointerRoot(*frame, "S", 1500, 100);
    AddPointerKid(solo, "S1", 1700, 100);
    frame->SetSelNode(solo);
    QTest::keyClick(box.get(), Qt::Key_Left);
    EXPECT_EQ(frame->SelNode(), solo);

    // With Ctrl held the target joins the selection, as a Ctrl-click does.
    frame->SelClear();
    frame->SetSelNode(r1);
    {
        HeldKeys ctrl(Qt::ControlModifier);
        QTest::keyClick(box.get(), Qt::Key_Down, Qt::ControlModifier);
    }
    EXPECT_EQ(frame->SelNode(), r2);
    EXPECT_EQ(frame->SelList(), (QList<TORBGraphicNode *>{r1, r2}));
}

TEST_F(KeysTest, OtherKeysReachTheKeyPressHandlerAndTheScrollBox)
{
    QStringList pressed;
    box->OnKeyPress = [&](TORBFrameBox *, QChar &key) { pressed << QString(key); };
    QTest::keyClick(box.get(), Qt::Key_Return);
    QTest::keyClick(box.get(), Qt::Key_A);
    EXPECT_EQ(pressed, (QStringList{"\r", "a"}));

    // Page Down goes on to the scroll box's own handling.
    const int before = box->VertPosition();
    QTest::keyClick(box.get(), Qt::Key_PageDown);
    EXPECT_GT(box->VertPosition(), before);

    // Without a handler the arrows are swallowed: no scrolling at all.
    box->OnKey = nullptr;
    const QPoint scroll = box->ScrollPosition();
    frame->SetSelNode(r1);
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(box.get(), k);
    EXPECT_EQ(box->ScrollPosition(), scroll);
    EXPECT_EQ(frame->SelNode(), r1);
}

TEST_F(KeysTest, AWheelNotchScrollsVerticallyByTwentyPixels)
{
    box->SetScrollPosition(QPoint(50, 100));
    auto turn = [&](QPoint angle) {
        QWheelEvent e = Wheel(vp(), angle);
        QApplication::sendEvent(vp(), &e);
    };
    turn(QPoint(0, -120));
    EXPECT_EQ(box->VertPosition(), 120);
    turn(QPoint(0, -360)); // one step whatever the distance
    EXPECT_EQ(box->VertPosition(), 140);
    turn(QPoint(0, 120));
    EXPECT_EQ(box->VertPosition(), 120);
    box->SetVertPosition(15);
    turn(QPoint(0, 120));
    EXPECT_EQ(box->VertPosition(), 0);
    // Fine-grained deltas step once a notch has gathered.
    for (int i = 0; i < 3; ++i)
        turn(QPoint(0, -40));
    EXPECT_EQ(box->VertPosition(), 20);

    // A wheel handler replaces the box's own scrolling.
    QList<int> deltas;
    box->OnMouseWheel = [&](TORBFrameBox *, TShiftState, int delta, const QPoint &, bool &) {
        deltas << delta;
    };
    turn(QPoint(0, -120));
    EXPECT_EQ(deltas, QList<int>{-120});
    EXPECT_EQ(box->VertPosition(), 20);
}

TEST_F(KeysTest, TheHorizontalWheelAndShiftWithTheWheelScrollSideways)
{
    const struct
    {
        QPoint angle;
        Qt::KeyboardModifiers mods;
        QPoint expected; // from (200, 100)
    } cases[] = {
        {QPoint(0, -120), Qt::ShiftModifier, QPoint(220, 100)},
        {QPoint(0, 120), Qt::ShiftModifier, QPoint(180, 100)},
        {QPoint(-120, 0), Qt::NoModifier, QPoint(220, 100)},
        {QPoint(120, 0), Qt::NoModifier, QPoint(180, 100)},
        {QPoint(0, -360), Qt::ShiftModifier, QPoint(220, 100)}, // one step a turn
        {QPoint(0, -120), Qt::NoModifier, QPoint(200, 120)},    // without Shift: down
    };
    for (const auto &c : cases) {
        box->SetScrollPosition(QPoint(200, 100));
        const QPoint at(50, 50);
        QWheelEvent e(at, vp()->mapToGlobal(at), QPoint(), c.angle, Qt::NoButton, c.mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp(), &e);
        EXPECT_EQ(box->ScrollPosition(), c.expected) << c.angle.x() << "," << c.angle.y();
    }
    // Never left of the sheet's start; fine-grained turns gather to a notch.
    box->SetScrollPosition(QPoint(10, 100));
    auto tilt = [&](int x) {
        const QPoint at(50, 50);
        QWheelEvent e(at, vp()->mapToGlobal(at), QPoint(), QPoint(x, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp(), &e);
    };
    tilt(120);
    EXPECT_EQ(box->HorzPosition(), 0);
    tilt(-60);
    EXPECT_EQ(box->HorzPosition(), 0);
    tilt(-60);
    EXPECT_EQ(box->HorzPosition(), 20);
}

TEST_F(KeysTest, DraggingWithTheMiddleButtonPansWhereverItStarts)
{
    for (const bool onTopic : {true, false}) {
        box->SetScrollPosition(QPoint(600, 400));
        frame->SetSelNode(r2);
        const QPoint from = onTopic ? In(r1, 10, 10) : At(650, 620);
        ASSERT_EQ(frame->NodeAt(box->ClientToSheet(from)) != nullptr, onTopic);
        Press(from, Qt::NoModifier, Qt::MiddleButton);
        EXPECT_TRUE(box->IsMiddlePanning());
        EXPECT_EQ(vp()->cursor().shape(), Qt::SizeAllCursor);
        const QPoint to = from + QPoint(-40, -25);
        QMouseEvent move(QEvent::MouseMove, to, vp()->mapToGlobal(to), Qt::NoButton,
                         Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(vp(), &move);
        // The content follows the pointer: 40 left and 25 up scrolls that far on.
        EXPECT_EQ(box->ScrollPosition(), QPoint(640, 425)) << onTopic;
        Release(to, Qt::NoModifier, Qt::MiddleButton);
        EXPECT_FALSE(box->IsMiddlePanning());
        EXPECT_EQ(vp()->cursor().shape(), Qt::ArrowCursor);
        // The pan clicks nothing and keeps the selection.
        EXPECT_EQ(frame->SelNode(), r2);
        EXPECT_TRUE(r1->Calls.isEmpty()) << r1->Calls.join(',').toStdString();
        // Moves after the release pan no more.
        Hover(from);
        EXPECT_EQ(box->ScrollPosition(), QPoint(640, 425));
    }
}
