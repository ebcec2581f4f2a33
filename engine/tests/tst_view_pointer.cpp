// The sheet view's mouse sequence: press, click, release and double click in
// the order the topics expect, capture, enter and leave, hit zones and
// cursors, resizing and moving by dragging, drops and Alt + double click.

#include "ViewFixture.h"

#include "ORBGraphicFrame.h"

namespace {

QStringList ClickAndDragLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (l.startsWith("click:") || l.startsWith("drag:") || l.startsWith("frameclick"))
            out << l;
    return out;
}

void SendMouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButtons held,
               quint64 timestamp)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(timestamp);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST_F(ViewTest, ClickComesBeforeMouseUpOnlyWhenReleasedInside)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    PointerNode *kid = AddPointerKid(a, "K", 300, 100);
    log->Take();

    Click(In(a, 50, 20));
    EXPECT_EQ(a->Calls, (QStringList{"downL", "click", "upL"}));
    EXPECT_EQ(ClickAndDragLines(log->Take()), QStringList{"click:A"});

    // Released outside the topic: no Click, the release still reaches it.
    a->Calls.clear();
    Press(In(a, 50, 20));
    Release(In(a, 50, 20) + QPoint(0, 200));
    EXPECT_EQ(a->Calls, (QStringList{"downL", "upL"}));
    EXPECT_TRUE(kid->Calls.isEmpty());

    // A click on the sheet background: the background click, no topic call.
    a->Calls.clear();
    log->Take();
    Click(At(350, 250));
    EXPECT_TRUE(a->Calls.isEmpty());
    EXPECT_EQ(ClickAndDragLines(log->Take()), QStringList{"frameclick"});
}

TEST_F(ViewTest, DoubleClickIsDblClickThenPressWithTheDoubleFlag)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    AddPointerKid(a, "K", 300, 100);

    DoubleClick(In(a, 50, 20));
    EXPECT_EQ(a->Calls,
              (QStringList{"downL", "click", "upL", "dblclick", "downL+double", "upL"}));
    EXPECT_FALSE(a->Expanded()) << "a double click toggles a topic with children";

    // The window system's own order: press, release, press, double click,
    // release. The second press is the double click; no extra press.
    a->Calls.clear();
    const QPoint p = In(a, 40, 20);
    const quint64 t = 50'000'000;
    SendMouse(vp(), QEvent::MouseButtonPress, p, Qt::LeftButton, t);
    SendMouse(vp(), QEvent::MouseButtonRelease, p, Qt::NoButton, t + 10);
    SendMouse(vp(), QEvent::MouseButtonPress, p, Qt::LeftButton, t + 100);
    SendMouse(vp(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, t + 100);
    SendMouse(vp(), QEvent::MouseButtonRelease, p, Qt::NoButton, t + 110);
    EXPECT_EQ(a->Calls,
              (QStringList{"downL", "click", "upL", "dblclick", "downL+double", "upL"}));
    EXPECT_TRUE(a->Expanded());
}

TEST_F(ViewTest, CaptureKeepsMovesAndEnterLeaveWithThePressedTopic)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    PointerNode *b = AddPointerRoot(*frame, "B", 300, 100);
    log->Take();

    Hover(In(a, 50, 20));
    Hover(In(b, 50, 20));
    Hover(At(250, 400));
    EXPECT_EQ(log->Take(), (QStringList{"enter:A", "leave:A", "enter:B", "leave:B"}));

    Hover(In(a, 50, 20));
    log->Take();
    Press(In(a, 50, 20));
    const int movesBefore = a->Moves;
    b->Moves = 0;
    QTest::mouseMove(vp(), In(b, 50, 20));
    QTest::mouseMove(vp(), In(b, 60, 20));
    EXPECT_EQ(b->Moves, 0);
    EXPECT_EQ(a->Moves, movesBefore + 2);
    EXPECT_TRUE(b->Calls.isEmpty());
    // Only the captured topic hears that the pointer left it.
    EXPECT_EQ(log->Only("enter:") + log->Only("leave:"), QStringList{"leave:A"});
    log->Take();
    Release(In(b, 60, 20));
    EXPECT_TRUE(b->Calls.isEmpty());
    EXPECT_EQ(a->Calls.last(), "upL");

    // Leaving the view leaves the topic under the pointer.
    Hover(In(b, 10, 10));
    log->Take();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(vp(), &leave);
    EXPECT_EQ(log->Take(), QStringList{"leave:B"});
}

TEST_F(ViewTest, EachHitZoneShowsItsCursor)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100, 100, 40);
    const struct
    {
        int x, y;
        Qt::CursorShape shape;
    } cases[] = {
        {2, 20, Qt::SizeHorCursor},   {98, 20, Qt::SizeHorCursor},  {50, 2, Qt::SizeVerCursor},
        {50, 38, Qt::SizeVerCursor},  {2, 2, Qt::SizeFDiagCursor},  {98, 2, Qt::SizeBDiagCursor},
        {2, 38, Qt::SizeBDiagCursor}, {98, 38, Qt::SizeFDiagCursor}, {50, 20, Qt::ArrowCursor},
        {6, 6, Qt::ArrowCursor},
    };
    for (const auto &c : cases) {
        Hover(In(a, c.x, c.y));
        EXPECT_EQ(box->CurrentCursor(), c.shape) << c.x << "," << c.y;
        EXPECT_EQ(vp()->cursor().shape(), c.shape) << c.x << "," << c.y;
    }
    Hover(At(600, 600));
    EXPECT_EQ(vp()->cursor().shape(), Qt::ArrowCursor);

    // A topic offering no resize zones: the edge moves it; a collapsed one
    // shows the hand over its sign and a plain press there expands it.
    PointerNode *plain = AddPointerRoot(*frame, "P", 100, 300, 100, 40);
    AddPointerKid(plain, "K", 300, 300);
    plain->SetMouseDrags(0);
    plain->SetExpanded(false);
    Hover(In(plain, 2, 20));
    EXPECT_EQ(box->CurrentCursor(), Qt::ArrowCursor);
    Hover(In(plain, 96, 36));
    EXPECT_EQ(box->CurrentCursor(), Qt::PointingHandCursor);
    Press(In(plain, 96, 36), Qt::ControlModifier);
    Release(In(plain, 96, 36), Qt::ControlModifier);
    EXPECT_FALSE(plain->Expanded()) << "with Ctrl the sign only shows the hand";
    Click(In(plain, 96, 36));
    EXPECT_TRUE(plain->Expanded());

    // The cursor of the press stays while the pointer is captured.
    Hover(In(a, 98, 20));
    Press(In(a, 98, 20));
    QTest::mouseMove(vp(), At(400, 400));
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeHorCursor);
    Release(At(400, 400));
}

TEST_F(ViewTest, ResizeDrawsTheDottedRectangleAndKeepsTheLimits)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100, 100, 40);
    Press(In(a, 98, 20));
    EXPECT_TRUE(frame->DragRectShown());
    QTest::mouseMove(vp(), In(a, 128, 20));
    EXPECT_TRUE(frame->DragRectShown());
    EXPECT_EQ(frame->DragRect(), QRect(QPoint(100, 100), QPoint(229, 139)));
    // The rectangle's edge is drawn dotted over the sheet, outside the topic.
    const QImage shot = vp()->grab().toImage();
    const QPoint edge = At(215, 100);
    int dark = 0;
    for (int dx = 0; dx < 6; ++dx)
        dark += qGray(shot.pixel(edge + QPoint(dx, 0))) < 80;
    EXPECT_GE(dark, 2);
    EXPECT_LE(dark, 4);
    Release(In(a, 128, 20));
    EXPECT_FALSE(frame->DragRectShown());
    EXPECT_EQ(a->BoundsRect(), QRect(100, 100, 130, 40));

    // From the left edge of a topic 70 wide: 30 to the right would leave 40
    // (not above 50), so nothing changes; 19 leaves 51.
    PointerNode *b = AddPointerRoot(*frame, "B", 100, 300, 70, 40);
    log->Take();
    DragFromTo(In(b, 2, 20), In(b, 32, 20));
    EXPECT_EQ(b->BoundsRect(), QRect(100, 300, 70, 40));
    EXPECT_EQ(b->Moved, 0);
    EXPECT_TRUE(log->Only("changed:").isEmpty());
    DragFromTo(In(b, 2, 20), In(b, 21, 20));
    EXPECT_EQ(b->BoundsRect(), QRect(119, 300, 51, 40));
    EXPECT_EQ(log->Only("changed:"), QStringList{"changed:B"});
}

TEST_F(ViewTest, MoveIsRefusedAtSheetXZeroOrLessWhateverTheScroll)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 130, 300);
    box->SetHorzPosition(100);
    ASSERT_EQ(box->HorzPosition(), 100);
    const QPoint grab = In(a, 50, 20);
    ASSERT_EQ(grab.x(), 80);
    DragFromTo(grab, grab - QPoint(140, 0));
    EXPECT_EQ(a->Left(), 130) << "a target of -10 is refused";
    DragFromTo(grab, grab + QPoint(-120, 15));
    EXPECT_EQ(a->BoundsRect().topLeft(), QPoint(10, 315)) << "a target of 10 is taken";
}

TEST_F(ViewTest, DropRaisesTheDragEventThenTheClick)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    PointerNode *b = AddPointerRoot(*frame, "B", 300, 100);
    log->Take();
    Press(In(a, 50, 20));
    QTest::mouseMove(vp(), In(b, 30, 20));
    EXPECT_TRUE(b->DragOver);
    EXPECT_EQ(frame->DragDestNode(), b);
    Release(In(b, 30, 20));
    EXPECT_EQ(ClickAndDragLines(log->Take()), (QStringList{"drag:A>B", "click:A"}));
    EXPECT_EQ(a->BoundsRect().topLeft(), QPoint(100, 100)) << "a drop leaves the topic in place";
    EXPECT_FALSE(b->DragOver);
    EXPECT_EQ(frame->DragDestNode(), nullptr);

    // A resize released over another topic is a drop as well.
    Press(In(a, 98, 20));
    QTest::mouseMove(vp(), In(b, 30, 20));
    Release(In(b, 30, 20));
    // A is current already: its click raises nothing new.
    EXPECT_EQ(ClickAndDragLines(log->Take()), QStringList{"drag:A>B"});
    EXPECT_EQ(a->Width(), 100);
}

TEST_F(ViewTest, HiddenAndSelectedTopicsAreNeverDropTargets)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    PointerNode *r = AddPointerRoot(*frame, "R", 100, 400);
    PointerNode *hidden = AddPointerKid(r, "H", 300, 400);
    r->SetExpanded(false);
    ASSERT_FALSE(hidden->Visible());
    log->Take();
    DragFromTo(In(a, 50, 20), At(hidden->Left() + 30, hidden->Top() + 10));
    EXPECT_TRUE(log->Only("drag:").isEmpty());
    EXPECT_FALSE(hidden->DragOver);
    EXPECT_EQ(a->Left(), hidden->Left() + 30 - 50) << "released over nothing: a move";

    PointerNode *b = AddPointerRoot(*frame, "B", 300, 200);
    PointerNode *c = AddPointerRoot(*frame, "C", 100, 250);
    frame->SelAdd(c);
    Press(In(a, 50, 20));
    QTest::mouseMove(vp(), In(c, 30, 20));
    EXPECT_EQ(frame->DragDestNode(), nullptr) << "a selected topic";
    // A target hidden while highlighted is no drop and keeps no highlight.
    QTest::mouseMove(vp(), In(b, 30, 20));
    ASSERT_TRUE(b->DragOver);
    b->SetVisible(false);
    Release(In(b, 30, 20));
    EXPECT_TRUE(log->Only("drag:").isEmpty());
    EXPECT_FALSE(b->DragOver);
    EXPECT_EQ(frame->DragDestNode(), nullptr);
}

TEST_F(ViewTest, AltDoubleClickCentresTheTopicOnItsChildren)
{
    PointerNode *r = AddPointerRoot(*frame, "R", 100, 100, 100, 40);
    PointerNode *k1 = AddPointerKid(r, "K1", 300, 20);
    PointerNode *k2 = AddPointerKid(r, "K2", 300, 400);
    DoubleClick(In(r, 50, 20), Qt::AltModifier);
    // Band 20..430, topic 40 high: top = 20 + (410 - 40) / 2.
    EXPECT_EQ(r->Top(), 205);
    EXPECT_EQ(r->Left(), 100);
    EXPECT_TRUE(r->Expanded());
    EXPECT_EQ(k1->Top(), 20);
    EXPECT_EQ(k2->Top(), 400);
}
