/*
 * Tests the ordinary topic control: its defaults, how text, icons and the link and notes markers
 * size it, how a growing topic moves its subtree, drawing, marker hover and clicks, and deep
 * copying. Each test builds a sheet with AddMain and AddTopic, changes one topic, then checks its
 * geometry, the events caught by EventLog, or pixels of a rendered image. In these tests text
 * measures ten pixels per character and 14 high, and each icon or marker takes 16, so every
 * expected size below is a sum of those. A tag of -1 stops a topic from laying itself out.
 */
#include "StdTestSupport.h"

#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"
#include "ORBNormalLine.h"

#include <gtest/gtest.h>

TEST(ChildNode, NewTopicIsUnlaidOutMovableOnlyAndGrey)
{
    // A topic built alone, with no frame, reports width 100 and height 1; NoExWidth, the width
    // without the space kept for the collapse sign, matches it.
    TORBChildNode n;
    EXPECT_EQ(n.Text(), QStringLiteral("新建标题"));
    EXPECT_EQ(n.Width(), 100);
    EXPECT_EQ(n.Height(), 1);
    EXPECT_EQ(n.NoExWidth(), 100);
    EXPECT_EQ(n.MouseDrags(), 0) << "a plain topic offers no resize handles";
    EXPECT_TRUE(n.UsesExpandMargin());
    // 0xD2D2D2 is 210 in each channel, the selection background the drawing test looks for.
    EXPECT_EQ(n.SelectColor(), 0xD2D2D2u);
    EXPECT_EQ(n.Brush().Color, CVColors::clWhite);
    EXPECT_EQ(n.Pen().Color, 0x808080u);
    EXPECT_TRUE(n.Images().isEmpty());
    EXPECT_FALSE(n.IsLink());
    EXPECT_FALSE(n.IsDescription());

    // The central topic differs on both points: every resize handle, and no expand margin.
    TORBMainNode m;
    EXPECT_EQ(m.MouseDrags(), mdkAll);
    EXPECT_FALSE(m.UsesExpandMargin());
}

TEST(ChildNode, LayoutOfTextIconsAndMarkers)
{
    TORBFrameEx frame;
    TORBMainNode *root = AddMain(frame, "Ro", 100, 100);
    // Text 60 x 14, two icons, a hyperlink and notes, no children.
    TORBChildNode *n = AddTopic(root, "abcdef", 300, 100);
    n->InsertIcon(0);
    n->InsertIcon(1);
    n->SetLink(QStringLiteral("https://example.com"));
    n->SetDescription(QStringLiteral("notes"));
    // The text from 34 (icons and 2 pixels) to 94, a pixel, 3 before the
    // markers.
    EXPECT_EQ(n->Height(), 16);
    // Height 16 comes from the icons and markers, taller than the 14-pixel text; the width ends at
    // the notes marker, 114 + 16 = 130.
    EXPECT_EQ(n->NoExWidth(), 130);
    EXPECT_EQ(n->Width(), 130);
    EXPECT_EQ(n->LinkIcon().Rect().topLeft(), QPoint(98, 0));
    EXPECT_EQ(n->LinkIcon().Rect().bottomRight(), QPoint(114, 16));
    EXPECT_EQ(n->NotesIcon().Rect().topLeft(), QPoint(114, 0));

    // With a child the topic keeps 24 pixels for the collapsed sign: the
    // sign's 20 and a gap of 4.
    AddTopic(n, "kid", 500, 100);
    // AdjustAll lays n out with its new child: Width becomes 130 + 24 = 154, while NoExWidth stays
    // 130.
    n->AdjustAll();
    EXPECT_EQ(n->NoExWidth(), 130);
    EXPECT_EQ(n->Width(), 154);

    // While a map loads nothing is laid out.
    n->SetTag(-1);
    // With the tag at -1 the new text is stored but the width stays at the last laid-out 154.
    n->SetText(QStringLiteral("much longer text"));
    EXPECT_EQ(n->Width(), 154);
}

TEST(ChildNode, GrowingTopicKeepsItsInnerEdgeAndPushesItsSubtree)
{
    TORBFrameEx frame;
    TORBMainNode *root = AddMain(frame, "Ro", 1000, 500);
    TORBChildNode *r = AddTopic(root, "right", 1200, 500);
    TORBChildNode *rc = AddTopic(r, "rc", 1400, 500);
    TORBChildNode *l = AddTopic(root, "left", 800, 500);
    TORBChildNode *lc = AddTopic(l, "lc", 600, 500);
    // Left 900 is right of l at 800, so this child counts as right-side although its parent is
    // left-side.
    TORBChildNode *lOther = AddTopic(l, "back", 900, 560); // right of its left-side parent
    ASSERT_TRUE(l->IsLeft());
    ASSERT_TRUE(lc->IsLeft());
    ASSERT_FALSE(lOther->IsLeft());
    // Both are laid out first so the recorded edges are the settled ones rather than AddTopic's
    // first bounds.
    r->AdjustAll();
    l->AdjustAll();
    const int rLeft = r->Left(), rcLeft = rc->Left();
    const int lRight = l->Left() + l->Width(), lcLeft = lc->Left(), otherLeft = lOther->Left();

    // Three more characters at ten pixels widen r by 30; its left edge holds and its child moves
    // right by the same 30.
    r->SetText(QStringLiteral("right+30")); // three characters more
    EXPECT_EQ(r->Left(), rLeft);
    EXPECT_EQ(rc->Left(), rcLeft + 30);

    // A left-side topic grows leftwards: its right edge holds, its left-side child moves 30 left,
    // and nothing moves vertically.
    l->SetText(QStringLiteral("left+30"));
    EXPECT_EQ(l->Left() + l->Width(), lRight) << "a left-side topic keeps its right edge";
    EXPECT_EQ(lc->Left(), lcLeft - 30);
    EXPECT_EQ(lOther->Left(), otherLeft) << "children on the other side stay";
    EXPECT_EQ(lc->Top(), 500);
}

TEST(ChildNode, IconListCommandsReportOnlyRealChanges)
{
    TORBFrameEx frame;
    EventLog log(frame);
    TORBMainNode *root = AddMain(frame, "Ro", 100, 100);
    TORBChildNode *n = AddTopic(root, "abc", 300, 100);
    // plain is the width with no icons; Take empties the log so that only the calls below are
    // counted.
    const int plain = n->Width();
    log.Take();

    // On an empty icon list these three removals change nothing, so they raise no change event.
    n->RemoveLastIcon();
    n->ClearIcon();
    n->RemoveIcon(4);
    EXPECT_TRUE(log.Take().isEmpty());

    // Inserting 2 a second time is ignored, so only two change events are logged and the list
    // keeps insertion order {2, 0}.
    n->InsertIcon(2);
    n->InsertIcon(0);
    n->InsertIcon(2);
    EXPECT_EQ(n->Images(), (QList<int>{2, 0}));
    EXPECT_EQ(log.Take(), (QStringList{"changed:abc", "changed:abc"}));
    EXPECT_EQ(n->Width(), plain + 34) << "two icons and the 2 pixels after them";

    // Images() hands out the list itself, so this append skips the duplicate check and leaves {2,
    // 0, 0}.
    n->Images().append(0); // a loader appends directly, duplicates included
    n->RemoveIcon(0);      // the last match goes
    EXPECT_EQ(n->Images(), (QList<int>{2, 0}));
    n->RemoveLastIcon();
    EXPECT_EQ(n->Images(), QList<int>{2});
    // Clearing takes away the 34 icon pixels, so the width is back to plain.
    n->ClearIcon();
    EXPECT_TRUE(n->Images().isEmpty());
    EXPECT_EQ(n->Width(), plain);
}

TEST(ChildNode, DrawsIconRowUnderlineAndSelectionBackground)
{
    TORBFrameEx frame;
    // ImageLsit gets the test icon set, in which icon 0 draws red and icon 2 blue, as the pixel
    // checks expect.
    frame.ImageLsit = &TestIcons();
    TORBMainNode *root = AddMain(frame, "Ro", 10, 10);
    TORBChildNode *n = AddTopic(root, "abcdef", 100, 20);
    // Index 9 still takes its 16-pixel slot, so icon 2 lands third, at x 100 + 32.
    n->Images() << 0 << 9 << 2; // 9: not in the list (a damaged file)
    n->AdjustAll();
    ASSERT_EQ(n->Height(), 16);

    QImage image = Render(n, 400, 100);
    EXPECT_EQ(image.pixel(100 + 8, 20 + 8), qRgb(255, 0, 0)) << "icon 0 first";
    EXPECT_EQ(image.pixel(100 + 16 + 8, 20 + 8), qRgb(255, 255, 255)) << "a missing icon draws nothing";
    EXPECT_EQ(image.pixel(100 + 32 + 8, 20 + 8), qRgb(0, 0, 255));
    // The grey line under the whole topic, on its last row.
    for (int x : {101, 100 + n->Width() / 2, 100 + n->Width() - 2})
        EXPECT_TRUE(Near(image.pixel(x, 20 + 15), qRgb(128, 128, 128), 16)) << x;
    // At y 37, two rows below the 16-high topic, nothing is drawn.
    EXPECT_EQ(image.pixel(100 + n->Width() / 2, 20 + 17), qRgb(255, 255, 255));

    // Only the on-view rendering paints the 210 grey selection background; the plain rendering
    // stays white at the same point.
    frame.SelAdd(n);
    image = RenderOnView(n, 400, 100);
    EXPECT_EQ(image.pixel(100 + n->Width() - 2, 20 + 2), qRgb(210, 210, 210));
    EXPECT_EQ(Render(n, 400, 100).pixel(100 + n->Width() - 2, 20 + 2), qRgb(255, 255, 255))
        << "a picture of the sheet shows no selection";

    // Damaged pen and font values draw without harm.
    n->SetPenWidth(-7);
    n->SetPenStyle(TPenStyle(8));
    TCVFont font = n->Font();
    font.Size = 0;
    n->SetFont(font);
    Render(n, 400, 100);
    n->SetPenWidth(1000000);
    Render(n, 400, 100);

    // A hidden topic draws nothing at all.
    n->SetVisible(false);
    image = Render(n, 400, 100);
    EXPECT_EQ(image.pixel(100 + 8, 20 + 8), qRgb(255, 255, 255));
}

TEST(ChildNode, HyperlinkMarkerHoverShowsHandHighlightAndBalloonAndSwallowsPress)
{
    TORBFrameEx frame;
    frame.Caption = QStringLiteral("Sheet");
    EventLog log(frame);
    TORBMainNode *root = AddMain(frame, "Ro", 10, 10);
    TORBChildNode *n = AddTopic(root, "abcdef", 100, 20);
    n->SetLink(QStringLiteral("  https://example.com/a  "));
    const QRect r = n->LinkIcon().Rect();
    // With no icons the text spans 0 to 60, so the marker starts at 60 + 1 + 3 = 64.
    ASSERT_EQ(r.topLeft(), QPoint(64, 0)) << "3 pixels clear of the text";

    n->MouseMove(0, r.left() + 4, 6);
    EXPECT_TRUE(n->LinkIcon().IsSel());
    EXPECT_TRUE(n->IsClickIcon());
    EXPECT_EQ(n->Cursor(), Qt::PointingHandCursor);
    EXPECT_FALSE(n->ShowHint());
    ASSERT_TRUE(frame.BalloonHint().Visible);
    EXPECT_EQ(frame.BalloonHint().Title, QStringLiteral("打开超链接"));
    EXPECT_EQ(frame.BalloonHint().Description, QStringLiteral("https://example.com/a"));
    // The balloon sits under the marker: x is the topic's left 100 plus 64, y is its top 20 plus
    // height 16 plus 50.
    EXPECT_EQ(frame.BalloonHint().At, QPoint(100 + 64, 20 + 16 + 50));

    // The hot marker: highlight colour inside a frame of its own.
    const QImage image = RenderOnView(n, 400, 100);
    // The hot frame colour is on the marker's corner pixel and the hot colour one pixel in from
    // it.
    EXPECT_EQ(image.pixel(100 + 64, 20), TColorToQColor(TORBIcon::kHotFrameColor).rgb());
    EXPECT_EQ(image.pixel(100 + 65, 21), TColorToQColor(TORBIcon::kHotColor).rgb());

    // A press and release on the marker neither selects nor drags the topic.
    log.Take();
    n->MouseDown(mbLeft, ssLeft, r.left() + 4, 6);
    n->MouseUp(mbLeft, 0, r.left() + 4, 6);
    n->DblClick();
    EXPECT_FALSE(n->IsDragMoving());
    EXPECT_EQ(frame.SelNode(), nullptr);
    EXPECT_FALSE(frame.IsEditing());
    EXPECT_TRUE(log.Take().isEmpty());

    // Off the marker: the hint goes, the text part behaves as a topic.
    n->MouseMove(0, 5, 6);
    EXPECT_FALSE(n->LinkIcon().IsSel());
    EXPECT_EQ(n->Cursor(), Qt::ArrowCursor);
    EXPECT_FALSE(frame.BalloonHint().Visible);
    EXPECT_TRUE(n->ShowHint());
    n->MouseDown(mbLeft, ssLeft, 5, 6);
    n->MouseUp(mbLeft, 0, 5, 6);
    EXPECT_EQ(frame.SelNode(), n);

    // Leaving the topic over the marker takes the highlight away.
    n->MouseMove(0, r.left() + 1, 1);
    ASSERT_TRUE(n->LinkIcon().IsSel());
    n->MouseLeave();
    EXPECT_FALSE(n->LinkIcon().IsSel());
    EXPECT_FALSE(frame.BalloonHint().Visible);
}

TEST(ChildNode, NotesMarkerClickSelectsTopicAndTellsTheEditor)
{
    TORBFrameEx frame;
    EventLog log(frame);
    TORBMainNode *root = AddMain(frame, "Ro", 10, 10);
    TORBChildNode *a = AddTopic(root, "abc", 100, 20);
    TORBChildNode *n = AddTopic(root, "notes", 100, 60);
    n->SetDescription(QStringLiteral("some notes"));
    // a is made the current topic so the test can see that the notes click leaves it as SelNode.
    frame.SetSelNode(a);
    const QPoint over = n->NotesIcon().Rect().topLeft() + QPoint(3, 3);

    n->MouseMove(0, over.x(), over.y());
    EXPECT_TRUE(n->NotesIcon().IsSel());
    EXPECT_EQ(frame.BalloonHint().Title, QStringLiteral("notes"));
    EXPECT_EQ(frame.BalloonHint().Description, QStringLiteral("点击显示/隐藏内容区域"));
    log.Take();
    // The click logs the ordinary click first and then the icon event for the editor, and the
    // selection list becomes n alone.
    n->Click();
    EXPECT_EQ(log.Take(), (QStringList{"click:notes", "icon:notes"}));
    EXPECT_EQ(frame.SelList(), QList<TORBGraphicNode *>{n});
    EXPECT_EQ(frame.SelNode(), a) << "the current topic is not changed";

    // With Ctrl held the selection grows.
    {
        // HeldKeys reports Ctrl as pressed inside this block, so the click adds n to a selection
        // that already holds a.
        HeldKeys ctrl(Qt::ControlModifier);
        frame.SelAdd(a);
        n->Click();
    }
    EXPECT_EQ(frame.SelCount(), 2);

    // Without an editor listening the click does nothing.
    frame.OnIconClick = nullptr;
    log.Take();
    n->Click();
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_EQ(frame.SelCount(), 2);
}

TEST(ChildNode, DeepCopyTakesContentLookAndSubtreeButNoLinkLines)
{
    TORBFrameEx frame;
    TORBMainNode *root = AddMain(frame, "Ro", 1000, 500);
    TORBChildNode *a = AddTopic(root, "source", 1200, 500);
    TORBChildNode *a1 = AddTopic(a, "first", 1400, 450);
    TORBChildNode *a2 = AddTopic(a, "second", 1400, 550);
    AddTopic(a1, "deeper", 1600, 440);
    TORBChildNode *other = AddTopic(root, "other", 1200, 700);
    // Every kind of content and look is set on a so the copy can be checked field by field; a also
    // gets a link line each way to other and is collapsed.
    a->Images() << 3 << 1;
    a->SetDescription(QStringLiteral("notes"));
    a->SetLinkType(nlFile);
    a->SetLink(QStringLiteral("/tmp/plan.txt"));
    a->SetHint(QStringLiteral("hint"));
    TCVFont font = a->Font();
    font.Name = QStringLiteral("Noto Sans");
    font.Size = 12;
    font.Bold = true;
    a->SetFont(font);
    a->SetPen(TCVPen{0x0000FF, 2, psDash});
    a->SetBrush(TCVBrush{0x00FFFF, bsSolid});
    a->Line()->SetLineType(nltStraight);
    a->LinkLine()->Add(other);
    other->LinkLine()->Add(a);
    a->SetExpanded(false);

    // The copy gets the frame before Assign, and its copied children are expected on that same
    // frame.
    auto *copy = new TORBChildNode;
    copy->SetFrame(&frame);
    copy->Assign(a);

    EXPECT_EQ(copy->Text(), QStringLiteral("source"));
    EXPECT_EQ(copy->Description(), QStringLiteral("notes"));
    EXPECT_TRUE(copy->IsDescription());
    EXPECT_EQ(copy->Images(), (QList<int>{3, 1}));
    EXPECT_EQ(copy->LinkType(), nlFile);
    EXPECT_EQ(copy->Link(), QStringLiteral("/tmp/plan.txt"));
    EXPECT_EQ(copy->Hint(), QStringLiteral("hint"));
    EXPECT_EQ(copy->Font(), font);
    EXPECT_EQ(copy->Pen(), (TCVPen{0x0000FF, 2, psDash}));
    EXPECT_EQ(copy->Brush().Color, 0x00FFFFu);
    ASSERT_NE(copy->Line(), nullptr);
    EXPECT_EQ(copy->Line()->LineType(), nltStraight);
    // The connector line's pen follows the copied pen.
    EXPECT_EQ(copy->Line()->Pen(), copy->Pen());
    EXPECT_EQ(copy->BoundsRect().topLeft(), a->BoundsRect().topLeft());
    EXPECT_NE(copy->Identifier(), a->Identifier());
    // A collapsed source comes out expanded, its copied children shown.
    EXPECT_TRUE(copy->Expanded());
    ASSERT_EQ(copy->ChildCount(), 2);
    TORBGraphicNode *c1 = copy->GetChildItem(0);
    EXPECT_EQ(c1->Text(), QStringLiteral("first"));
    EXPECT_TRUE(c1->Visible());
    EXPECT_EQ(c1->BoundsRect(), a1->BoundsRect());
    EXPECT_EQ(copy->GetChildItem(1)->Text(), a2->Text());
    ASSERT_EQ(c1->ChildCount(), 1);
    EXPECT_EQ(c1->GetChildItem(0)->Text(), QStringLiteral("deeper"));
    EXPECT_EQ(typeid(*c1), typeid(TORBChildNode));
    EXPECT_EQ(c1->Frame(), &frame);
    // No link lines either way.
    EXPECT_EQ(copy->LinkLine()->ItemCount(), 0);
    EXPECT_EQ(copy->InItemCount(), 0);
    // The source is untouched.
    EXPECT_FALSE(a->Expanded());
    EXPECT_FALSE(a1->Visible());
    EXPECT_EQ(a->LinkLine()->ItemCount(), 1);
}

TEST(ChildNode, DeepCopyOfALongChainNeedsNoRecursion)
{
    TORBFrameEx frame;
    TORBMainNode *root = AddMain(frame, "Ro", 1000, 500);
    TORBGraphicNode *parent = root;
    TORBChildNode *first = nullptr;
    for (int i = 0; i < 20000; ++i) {
        auto *n = new TORBChildNode;
        // A tag of -1 stops each new topic laying itself out while it is attached, which keeps the
        // 20000 attachments cheap; the tag is reset to 0 afterwards.
        n->SetTag(-1);
        n->SetBounds(1200 + i, 500, 60, 16);
        parent->AddChild(n);
        n->SetTag(0);
        if (!first)
            first = n;
        parent = n;
    }
    auto *copy = new TORBChildNode;
    copy->SetFrame(&frame);
    // Copying the chain's first topic must bring all 19999 below it; a copy that recursed once per
    // level would go that deep on the stack.
    copy->Assign(first);
    int depth = 0;
    for (TORBGraphicNode *n = copy; n->FirstChild(); n = n->FirstChild())
        ++depth;
    EXPECT_EQ(depth, 19999);
}
