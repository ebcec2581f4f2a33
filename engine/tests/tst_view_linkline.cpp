// Link lines under the pointer in a sheet view: pointing at a line's curve
// shows its control points and guide lines until the pointer leaves it,
// topics in front of a line take the pointer first, and pressing, clicking
// and releasing on a line act on the sheet background. None of it changes
// the map.

#include "ViewFixture.h"

#include "Pixels.h"

namespace {

class LinkLineViewTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        p = AddPointerRoot(*frame, "P", 20, 150, 40, 20);
        s = AddPointerKid(p, "S", 100, 100, 80, 20);
        d = AddPointerKid(p, "D", 100, 200, 80, 20);
        // (180, 110) (232, 144) (232, 176) (180, 210), through (219, 160)
        // half-way and (209, 135) a quarter of the way.
        line = s->NodeLinkLine()->Add(d);
        // Sheet and view coordinates differ.
        box->SetScrollPosition(QPoint(50, 30));
        log->Take();
    }

    QImage Shot() const { return vp()->grab().toImage(); }
    // The pixels of the marks: the grey square around the first control
    // point and a pixel the first guide line passes through the middle of.
    bool SquareShown(const QImage &image) const
    {
        return Near(image.pixel(At(230, 144)), qRgb(0x80, 0x80, 0x80))
            && Near(image.pixel(At(235, 145)), qRgb(0x80, 0x80, 0x80));
    }
    bool GuideShown(const QImage &image) const
    {
        const int grey = qGray(image.pixel(At(206, 127)));
        return grey > 200 && grey < 250;
    }
    bool MarksGone(const QImage &image) const
    {
        return IsWhite(image, At(230, 144)) && IsWhite(image, At(235, 145))
            && IsWhite(image, At(206, 127));
    }

    PointerNode *p = nullptr;
    PointerNode *s = nullptr;
    PointerNode *d = nullptr;
    TORBNodeLinkLine *line = nullptr;
};

} // namespace

TEST_F(LinkLineViewTest, PointingAtTheCurveShowsItsMarksUntilThePointerLeaves)
{
    ASSERT_TRUE(MarksGone(Shot()));
    Hover(At(300, 300));
    Hover(At(219, 160));
    EXPECT_TRUE(line->Selection());
    EXPECT_EQ(box->Pointer().HoverLine(), line);
    QImage shot = Shot();
    EXPECT_TRUE(SquareShown(shot));
    EXPECT_TRUE(GuideShown(shot));

    // Along the curve it stays marked; beside it, inside its bend, it is not.
    Hover(At(209, 135));
    EXPECT_TRUE(line->Selection());
    Hover(At(200, 160));
    EXPECT_FALSE(line->Selection());
    EXPECT_EQ(box->Pointer().HoverLine(), nullptr);
    EXPECT_TRUE(MarksGone(Shot()));

    // Leaving the view leaves the line.
    Hover(At(219, 160));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(vp(), &leave);
    EXPECT_FALSE(line->Selection());
    EXPECT_TRUE(MarksGone(Shot()));

    EXPECT_TRUE(log->Only("link:").isEmpty()) << "pointing changes nothing in the map";
}

TEST_F(LinkLineViewTest, ATopicInFrontOfTheLineTakesThePointer)
{
    PointerNode *t = AddPointerRoot(*frame, "T", 205, 150, 30, 20);
    log->Take();
    Hover(At(219, 160));
    EXPECT_EQ(log->Take(), QStringList{"enter:T"});
    EXPECT_FALSE(line->Selection());
    EXPECT_EQ(box->Pointer().HoverLine(), nullptr);
    EXPECT_GT(t->Moves, 0);

    // Off the topic, still on the curve: the line.
    Hover(At(209, 135));
    EXPECT_EQ(log->Take(), QStringList{"leave:T"});
    EXPECT_TRUE(line->Selection());
    // Back onto the topic: the line is left.
    Hover(At(219, 160));
    EXPECT_FALSE(line->Selection());
    EXPECT_TRUE(MarksGone(Shot()));
    Click(At(219, 160));
    EXPECT_EQ(t->Calls, (QStringList{"downL", "click", "upL"}));
    EXPECT_FALSE(line->Selection());
}

TEST_F(LinkLineViewTest, PressClickAndReleaseOnTheLineAreTheBackgrounds)
{
    Click(In(s, 10, 10));
    ASSERT_EQ(frame->SelNode(), s);
    s->Calls.clear();
    log->Take();

    // A click on the curve marks the line, then clicks the background: the
    // press clears the selection and records the point, the click takes the
    // current topic away.
    Hover(At(219, 160));
    log->Take();
    Click(At(219, 160));
    EXPECT_TRUE(line->Selection());
    EXPECT_EQ(frame->AddPoint(), QPoint(219, 160)) << "a sheet point";
    EXPECT_EQ(frame->SelCount(), 0);
    EXPECT_EQ(frame->SelNode(), nullptr);
    EXPECT_EQ(log->Take(), (QStringList{"deactivate:S", "frameclick"}));
    EXPECT_TRUE(s->Calls.isEmpty());
    EXPECT_TRUE(SquareShown(Shot()));

    // Dragging from the line does not pan the sheet; the line hears the
    // moves and, as the pointer goes off it, that it was left. Released
    // beside it, the background alone is clicked.
    Press(At(219, 160));
    EXPECT_EQ(box->Pointer().CaptureLine(), line);
    QTest::mouseMove(vp(), At(199, 160));
    QTest::mouseMove(vp(), At(179, 165));
    EXPECT_EQ(box->ScrollPosition(), QPoint(50, 30));
    EXPECT_NE(vp()->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_FALSE(line->Selection());
    Release(At(179, 165));
    EXPECT_EQ(box->Pointer().CaptureLine(), nullptr);
    EXPECT_FALSE(line->Selection());
    EXPECT_EQ(log->Take(), QStringList{"frameclick"});
    EXPECT_FALSE(frame->IsBackgroundButtonDown());

    // A line deleted while pressed: its release is the background's.
    Press(At(219, 160));
    s->NodeLinkLine()->Delete(line);
    log->Take();
    Release(At(219, 160));
    EXPECT_EQ(log->Take(), QStringList{"frameclick"});
    EXPECT_FALSE(frame->IsBackgroundButtonDown());
}
