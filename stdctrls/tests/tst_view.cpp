/*
 * Drives topics on a sheet shown in a scroll box, with real pointer events on the box's viewport.
 * Hovering the link marker shows a hint, and clicking it opens the link without selecting the
 * topic. A link to another topic selects that topic and centres it in the view, and the text
 * editor on a central topic takes its font and sits in its middle. Each test gets a fresh frame
 * and a shown box, and sheet points reach the viewport through SheetToClient.
 */
#include "StdTestSupport.h"

#include "ORBBalloonHint.h"
#include "ORBScrollBox.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Topic controls on a sheet shown in the editor's scroll box, driven with
// pointer events on the box's viewport.
class SheetViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = std::make_unique<TORBFrameEx>();
        box = std::make_unique<TORBScrollBox>();
        box->resize(400, 300);
        box->SetFrame(frame.get());
        // A 4000 × 4000 sheet leaves room to scroll far topics into view.
        frame->SetHorzRange(4000);
        frame->SetVertRange(4000);
        box->show();
        // Pointer events reach the viewport only once the box has been exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        root = AddMain(*frame, "Ro", 100, 100);
    }
    void TearDown() override
    {
        // The box was given the frame's raw pointer, so it is destroyed before the frame.
        box.reset();
        frame.reset();
    }

    QWidget *vp() const { return box->viewport(); }
    // A node-local point mapped into viewport coordinates.
    QPoint In(const TORBGraphicNode *n, const QPoint &p) const
    {
        return box->SheetToClient(QPoint(n->Left(), n->Top()) + p);
    }
    // A pointer move with no buttons held, sent straight to the viewport.
    void Hover(const QPoint &pos)
    {
        QMouseEvent e(QEvent::MouseMove, pos, vp()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(vp(), &e);
    }

    std::unique_ptr<TORBFrameEx> frame;
    std::unique_ptr<TORBScrollBox> box;
    TORBMainNode *root = nullptr;
};

} // namespace

TEST_F(SheetViewTest, HyperlinkMarkerUnderThePointerShowsHintAndOpensOnClick)
{
    // Records the URLs the desktop is asked to open for these schemes.
    UrlRecorder desktop({"http", "https", "file", "javascript"});
    TORBChildNode *n = AddTopic(root, "abcdef", 300, 100);
    n->SetLink(QStringLiteral("https://example.com/plan"));
    const QPoint marker = In(n, n->LinkIcon().Rect().topLeft() + QPoint(4, 4));

    // Hovering the text first makes the move onto the marker a change of target.
    Hover(In(n, QPoint(10, 5)));
    Hover(marker);
    EXPECT_EQ(box->CurrentCursor(), Qt::PointingHandCursor);
    EXPECT_TRUE(box->BalloonHint()->IsPending());
    EXPECT_EQ(box->BalloonHint()->Title(), QStringLiteral("打开超链接"));
    EXPECT_EQ(box->BalloonHint()->Description(), QStringLiteral("https://example.com/plan"));

    // The click opens the link exactly once.
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, marker);
    EXPECT_EQ(desktop.opened, QStringList(QStringLiteral("https://example.com/plan")));
    EXPECT_EQ(frame->SelNode(), nullptr) << "a click on the marker does not select the topic";

    // Leaving the marker drops the pending hint; a click on the text selects the topic and opens
    // nothing more.
    Hover(In(n, QPoint(10, 5)));
    EXPECT_FALSE(box->BalloonHint()->IsPending());
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, In(n, QPoint(10, 5)));
    EXPECT_EQ(frame->SelNode(), n);
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(SheetViewTest, TopicLinkScrollsTheTargetToTheMiddleOfTheView)
{
    TORBChildNode *source = AddTopic(root, "source", 300, 100);
    TORBChildNode *far = AddTopic(root, "far", 1500, 1200);
    // A topic link names its target by Identifier.
    source->SetLinkType(nlNode);
    source->SetLink(far->Identifier());
    source->OpenLink();
    EXPECT_EQ(frame->SelNode(), far);
    // Centring: x = 1500 - (ClientWidth - Width) / 2, and y the same way with the heights.
    EXPECT_EQ(box->ScrollPosition(),
              QPoint(1500 - (box->ClientWidth() - far->Width()) / 2,
                     1200 - (box->ClientHeight() - far->Height()) / 2));
}

TEST_F(SheetViewTest, EditorOnACentralTopicUsesItsFontAndSitsInItsMiddle)
{
    // A 160 × 65 central topic with a 16-point bold font.
    root->SetBounds(100, 100, 160, 65);
    TCVFont font = root->Font();
    font.Size = 16;
    font.Bold = true;
    root->SetFont(font);
    frame->SetSelNode(root);
    frame->ShowEdit();
    ASSERT_TRUE(frame->IsEditing());
    const QRect r = frame->EditRect();
    EXPECT_EQ(frame->EditFont(), font);
    // The editor is centred vertically, so an editor 25 high gives a top of 100 + (65 - 25) / 2 =
    // 120; it starts at the topic's left edge.
    EXPECT_EQ(r.top(), 100 + (65 - r.height()) / 2);
    EXPECT_EQ(r.left(), 100);
}
