// The sheet view around the pointer: panning, popup menus, centring on the
// central topic, painting only what meets the exposed area, the drag ghost,
// the balloon hint and tooltips.

#include "ViewFixture.h"

#include "Pixels.h"

#include "ORBBalloonHint.h"
#include "ORBNodeDragForm.h"
#include "ORBNodeDragObject.h"

#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

namespace {

// A test topic that counts its draws and then draws as usual, so the painting tests can tell which
// topics were painted.
class CountingNode : public TestNode
{
public:
    using TestNode::TestNode;
    void DoDraw(QPainter *canvas, const QPoint *P) override
    {
        ++Draws;
        TestNode::DoDraw(canvas, P);
    }
    // Counts DoDraw calls. After one PaintSheet pass each topic is expected at 0 or 1.
    int Draws = 0;
};

// A connector line that counts its draws before drawing, used to show that a line is skipped when
// only its bounding box meets the painted area.
class CountingLine : public TORBNodeLine
{
public:
    void DoDraw(QPainter *canvas, const QPoint *P) override
    {
        ++Draws;
        TORBNodeLine::DoDraw(canvas, P);
    }
    int Draws = 0;
};

// Checks the condition every 10 ms for up to ms milliseconds, so 200 waits at the default 2000.
// The condition is checked once more at the end, so one that turns true during the last wait still
// counts.
template <typename F> bool WaitFor(F &&condition, int ms = 2000)
{
    for (int waited = 0; !condition() && waited < ms; waited += 10)
        QTest::qWait(10);
    return condition();
}

} // namespace

// Scrolling follows the pointer's offset from where the pan began. With scroll (100, 100), a press
// at client (200, 150) grabs sheet (300, 250). A move of (30, 50) from the grab gives scroll (100
// - 30, 100 - 50) = (70, 50), and that result is clamped to the scroll range.
TEST_F(ViewTest, PanningKeepsTheGrabbedSheetPointUnderThePointer)
{
    box->SetScrollPosition(QPoint(100, 100));
    const QPoint grab(200, 150);
    Press(grab);
    EXPECT_EQ(frame->AddPoint(), QPoint(300, 250)) << "the grabbed point, in sheet coordinates";
    QTest::mouseMove(vp(), grab - QPoint(40, 0));
    EXPECT_EQ(box->ScrollPosition(), QPoint(140, 100)) << "40 px left scrolls 40 px right";
    EXPECT_EQ(vp()->cursor().shape(), Qt::SizeAllCursor);
    // The same pointer position again changes nothing: no accumulation.
    QTest::mouseMove(vp(), grab - QPoint(40, 0));
    QTest::mouseMove(vp(), grab - QPoint(40, 0));
    EXPECT_EQ(box->ScrollPosition(), QPoint(140, 100));
    QTest::mouseMove(vp(), grab + QPoint(30, 50));
    EXPECT_EQ(box->ScrollPosition(), QPoint(70, 50));
    QTest::mouseMove(vp(), grab + QPoint(500, 500));
    // The pointer at +(500, 500) would give (-400, -400), which is clamped to the origin.
    EXPECT_EQ(box->ScrollPosition(), QPoint(0, 0)) << "kept within the range";
    QTest::mouseMove(vp(), grab);
    // Back at the grab point the starting scroll returns exactly, so the position comes from the
    // grab, not from summed steps.
    EXPECT_EQ(box->ScrollPosition(), QPoint(100, 100));
    Release(grab);
    EXPECT_EQ(vp()->cursor().shape(), Qt::ArrowCursor);

    // Losing the focus ends a pan and restores the cursor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    // The view needs the focus so that the clearFocus below is a real focus loss.
    box->setFocus();
    Press(grab);
    QTest::mouseMove(vp(), grab - QPoint(10, 10));
    ASSERT_EQ(vp()->cursor().shape(), Qt::SizeAllCursor);
    box->clearFocus();
    EXPECT_EQ(vp()->cursor().shape(), Qt::ArrowCursor);
    const QPoint scroll = box->ScrollPosition();
    QTest::mouseMove(vp(), grab - QPoint(60, 60));
    // After the focus loss the pan is over, so further moves with the button still down scroll
    // nothing.
    EXPECT_EQ(box->ScrollPosition(), scroll);
    Release(grab - QPoint(60, 60));
}

TEST_F(ViewTest, RightClicksOpenTheBackgroundAndTopicMenus)
{
    QMenu sheetMenu, topicMenu;
    sheetMenu.addAction("sheet");
    topicMenu.addAction("topic");
    frame->PopupMenu = &sheetMenu;
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    PointerNode *b = AddPointerRoot(*frame, "B", 300, 100);
    a->SetPopupMenu(&topicMenu);
    b->SetPopupMenu(&topicMenu);
    // The left click makes A current and marked, so the background right click has a selection to
    // clear.
    Click(In(a, 50, 20));
    ASSERT_TRUE(a->Selection());

    // On the background: the marks go, the current topic stays, the menu
    // opens at the pointer.
    const QPoint p = At(200, 250);
    Click(p, Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(a->Selection());
    EXPECT_EQ(frame->SelNode(), a);
    EXPECT_TRUE(sheetMenu.isVisible());
    // The menu opens at the pointer's screen position, mapped from viewport coordinates.
    EXPECT_EQ(sheetMenu.pos(), vp()->mapToGlobal(p));
    sheetMenu.hide();

    // A topic's menu opens only on a selected topic.
    Click(In(b, 50, 20), Qt::NoModifier, Qt::RightButton);
    // B is not selected yet, so its menu stays closed.
    EXPECT_FALSE(topicMenu.isVisible());
    Click(In(b, 50, 20));
    Click(In(b, 50, 20), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(topicMenu.isVisible());
    topicMenu.hide();
}

// The expected scroll centres the 80x40 topic in the client area. For a client 400 wide, x = 1000
// - (400 - 80) / 2 = 840.
TEST_F(ViewTest, ViewMainNodeSelectsAndCentresTheCentralTopic)
{
    PointerNode *central = AddPointerRoot(*frame, "C", 1000, 800, 80, 40);
    PointerNode *kid = AddPointerKid(central, "K", 1200, 800);
    frame->SetSelNode(kid);
    log->Take();
    frame->ViewMainNode();
    EXPECT_EQ(frame->SelNode(), central);
    EXPECT_EQ(frame->SelList(), QList<TORBGraphicNode *>{central});
    // Selecting the central topic is logged as a click on it.
    EXPECT_EQ(log->Only("click:"), QStringList{"click:C"});
    EXPECT_EQ(box->ScrollPosition(), QPoint(1000 - (box->ClientWidth() - 80) / 2,
                                            800 - (box->ClientHeight() - 40) / 2));
    // Centred this way, the topic's top-left corner sits at the same half-margin offset inside the
    // client area.
    EXPECT_EQ(In(central, 0, 0), QPoint((box->ClientWidth() - 80) / 2, (box->ClientHeight() - 40) / 2));
}

TEST_F(ViewTest, PaintingDrawsOnlyWhatMeetsTheExposedArea)
{
    QList<CountingNode *> nodes;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col) {
            // A grid of 20 by 20 topics, 100x40 each, on a 140-pixel pitch starting at sheet (20,
            // 20).
            auto *n = new CountingNode(QString(), 20 + col * 140, 20 + row * 140, 100, 40);
            n->SetFrame(frame.get());
            frame->AddNode(n);
            nodes << n;
        }
    box->SetScrollPosition(QPoint(290, 150));
    // The image is painted straight through PaintSheet, so each count comes from this one pass and
    // not from a widget repaint.
    QImage image(box->ClientWidth(), box->ClientHeight(), QImage::Format_RGB32);
    QPainter painter(&image);
    const QRect client(0, 0, box->ClientWidth(), box->ClientHeight());
    box->PaintSheet(painter, client);
    painter.end();
    // The exposed area in sheet coordinates is the client rectangle shifted by the scroll.
    const QRect visible = client.translated(box->ScrollPosition());
    for (CountingNode *n : nodes)
        EXPECT_EQ(n->Draws, n->BoundsRect().intersects(visible) ? 1 : 0);
    // The topic at sheet (300, 160) shows at client (10, 10), clipped by
    // nothing else; the background is white.
    EXPECT_EQ(image.pixel(At(305, 165)), qRgb(255, 0, 0));
    // At scroll (290, 150), the topic in column 2, row 1 lies at sheet (300, 160) and client (10,
    // 10). Sheet x 295 falls in the gap to its left.
    EXPECT_TRUE(IsWhite(image, At(295, 165)));
}

TEST_F(ViewTest, TheDragGhostIsATranslucentWindowOfItsOwnFollowingThePointer)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100, 100, 40);
    const QPoint grab = In(a, 10, 10);
    Press(grab);
    // On the press alone no ghost is visible.
    EXPECT_FALSE(DragForm() && DragForm()->isVisible()) << "the ghost waits for a move";
    QTest::mouseMove(vp(), grab + QPoint(60, 50));
    TORBNodeDragForm *ghost = DragForm();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->isVisible());
    // A top-level window on the screen, placed in screen coordinates.
    EXPECT_TRUE(ghost->isWindow());
    EXPECT_EQ(ghost->parentWidget(), nullptr);
    // The grab is (10, 10) inside the topic, so a move of (60, 50) puts the topic's corner at grab
    // + (50, 40). The ghost has the topic's own 100x40 size.
    EXPECT_EQ(ghost->geometry(), QRect(vp()->mapToGlobal(grab + QPoint(50, 40)), QSize(100, 40)));
    const Qt::WindowFlags flags = ghost->windowHandle()->flags();
    for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                Qt::WindowTransparentForInput, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << std::hex << flag;
    // An opacity of 150 out of 255, about 0.588.
    EXPECT_NEAR(ghost->windowOpacity(), 150 / 255.0, 0.002);
    EXPECT_EQ(QGuiApplication::focusWindow(), box->windowHandle()) << "the view keeps the focus";

    // Beyond the view's left edge the whole image still shows.
    QTest::mouseMove(vp(), QPoint(-150, 70));
    // At (-150, 70) the ghost keeps the same (-10, -10) offset from the pointer, at (-160, 60).
    EXPECT_EQ(ghost->pos(), vp()->mapToGlobal(QPoint(-160, 60)));
    // The ghost lies wholly outside the view. Pixels near both of its corners still show the
    // topic's red.
    EXPECT_FALSE(QRect(box->mapToGlobal(QPoint()), box->size()).intersects(ghost->geometry()));
    const QImage image = ghost->grab().toImage();
    ASSERT_EQ(image.size(), QSize(100, 40));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(95, 35), qRgb(255, 0, 0));

    QTest::mouseMove(vp(), grab + QPoint(70, 80));
    // After this move the ghost again sits (10, 10) up and left of the pointer.
    EXPECT_EQ(ghost->pos(), vp()->mapToGlobal(grab + QPoint(60, 70)));
    // A second Show in the same drag neither moves nor refreshes it.
    a->BodyColor = qRgb(0, 0, 255);
    // The colour changes after the image was taken. This Show falls in the same drag, so both the
    // position and the image stay as they were.
    NodeDragObject->Show(vp()->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(ghost->pos(), vp()->mapToGlobal(grab + QPoint(60, 70)));
    EXPECT_EQ(ghost->Image().pixel(50, 20), qRgb(255, 0, 0));
    Release(grab + QPoint(70, 80));
    EXPECT_FALSE(ghost->isVisible());

    // The next drag takes a fresh image.
    const QPoint again = In(a, 10, 10);
    Press(again);
    QTest::mouseMove(vp(), again + QPoint(20, 20));
    // A new press and move capture the image again and pick up the blue body.
    EXPECT_EQ(ghost->Image().pixel(50, 20), qRgb(0, 0, 255));

    // A view destroyed in the middle of a drag takes the ghost off the
    // screen; the next view's drag shows the same one window.
    box.reset();
    // The ghost window outlives the view and is only hidden.
    EXPECT_EQ(DragForm(), ghost);
    EXPECT_FALSE(ghost->isVisible());
    // A fresh view over the same frame is set up the way the fixture sets one up.
    box = std::make_unique<TORBFrameBox>();
    box->resize(400, 300);
    box->SetFrame(frame.get());
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QPoint third = In(a, 10, 10);
    Press(third);
    QTest::mouseMove(vp(), third + QPoint(20, 20));
    // The new view's drag reuses the same ghost window.
    EXPECT_EQ(DragForm(), ghost);
    EXPECT_TRUE(ghost->isVisible());
    Release(third + QPoint(20, 20));
}

TEST_F(ViewTest, BalloonHintShowsAfterItsDelayAndGoesWhenThePointerLeaves)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    TORBBalloonHint *balloon = box->BalloonHint();
    Hover(In(a, 50, 20));
    frame->ShowBalloonHint("打开超链接", "http://example.org", QPoint(120, 190));
    // After 100 ms the hint is still waiting out its delay.
    QTest::qWait(100);
    EXPECT_FALSE(balloon->isVisible());
    // WaitFor polls for up to 2000 ms.
    EXPECT_TRUE(WaitFor([&] { return balloon->isVisible(); }));
    EXPECT_EQ(balloon->Title(), "打开超链接");
    // The hint's point is given in sheet coordinates and is mapped through the scroll to the
    // screen.
    EXPECT_EQ(balloon->pos(), vp()->mapToGlobal(At(120, 190)));
    Hover(At(350, 250));
    EXPECT_FALSE(balloon->isVisible());
    // Moving off the topic hides the shown hint and leaves none pending.
    EXPECT_FALSE(balloon->IsPending());
    EXPECT_TRUE(a->ShowHint());
}

TEST_F(ViewTest, ATopicsHintIsItsTooltip)
{
    PointerNode *a = AddPointerRoot(*frame, "A", 100, 100);
    a->SetHint("前四十个字");
    const QPoint p = In(a, 30, 10);
    // A tooltip help event sent directly stands in for the hover delay.
    QHelpEvent help(QEvent::ToolTip, p, vp()->mapToGlobal(p));
    QApplication::sendEvent(vp(), &help);
    EXPECT_TRUE(WaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), "前四十个字");
    QToolTip::hideText();
}

TEST_F(ViewTest, ALineIsPaintedOnlyWhereItsCurvePasses)
{
    // A straight connector from (200, 120) down to (1500, 1519): its box
    // covers most of the sheet, the line itself only the diagonal.
    PointerNode *root = AddPointerRoot(*frame, "R", 100, 100);
    // The child gets its line before it is attached to the root.
    auto *kid = new PointerNode("K", 1500, 1490, 100, 30);
    auto *line = new CountingLine;
    line->SetLineType(nltStraight);
    kid->SetNodeLine(line);
    root->AddChild(kid);
    // One 200x200 image is reused for every paint. The painter is scoped to the lambda, so it ends
    // before each check.
    QImage image(200, 200, QImage::Format_RGB32);
    auto paintAt = [&](QPoint scroll) {
        box->SetScrollPosition(scroll);
        QPainter painter(&image);
        box->PaintSheet(painter, QRect(0, 0, 200, 200));
    };
    // The counter is reset so only the paints below are counted.
    line->Draws = 0;
    // The view covers sheet (1200..1400, 200..400). Across those rows the diagonal runs at about x
    // 274..460, far to the left.
    paintAt(QPoint(1200, 200)); // inside the box, far from the line
    EXPECT_EQ(line->Draws, 0);
    // The view covers (750..950, 700..900). The diagonal enters at about (750, 712) and leaves at
    // about (925, 900).
    paintAt(QPoint(750, 700)); // on the diagonal
    EXPECT_EQ(line->Draws, 1);
}
