/*
 * Tests the sheet's inline editor and its balloon hint. The editor takes the selected topic's font
 * and, on a central topic, is centred vertically, EditTop(h) giving top + (height - h) / 2; it
 * gives 0 while no editor shows. The balloon is hidden when the pointer leaves a topic.
 */
#include "StdTestSupport.h"

#include "ORBScrollBox.h"

#include <gtest/gtest.h>

TEST(FrameEx, EditorTakesTheTopicsFontAndCentresOnACentralTopic)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Ro", 100, 100);
    m->SetBounds(100, 100, 120, 65);
    TORBChildNode *a = AddTopic(m, "abc", 300, 100);
    TCVFont font = a->Font();
    font.Name = QStringLiteral("Noto Serif");
    font.Size = 14;
    font.Color = 0x0000FF;
    font.Italic = true;
    a->SetFont(font);

    frame.SetSelNode(a);
    frame.ShowEdit();
    ASSERT_TRUE(frame.IsEditing());
    EXPECT_EQ(frame.EditFont(), font);
    EXPECT_EQ(frame.EditTop(21), a->Top()) << "an ordinary topic: only the font changes";

    frame.HideEdit();
    frame.SetSelNode(m);
    frame.ShowEdit();
    EXPECT_EQ(frame.EditFont(), m->Font());
    // M is 65 high at top 100, so a 21-high editor starts (65 - 21) / 2 = 22 lower and a 22-high
    // one (65 - 22) / 2 = 21 lower, the half rounded down.
    EXPECT_EQ(frame.EditTop(21), 100 + 22);
    EXPECT_EQ(frame.EditTop(22), 100 + 21);
    EXPECT_EQ(frame.EditRect().top(),
              100 + (65 - TORBGraphicFrame::EditHeightFor(m->Font())) / 2);
    frame.HideEdit();
    EXPECT_EQ(frame.EditTop(21), 0);
}

TEST(FrameEx, BalloonHintReachesTheViewsAndGoesWhenThePointerLeavesATopic)
{
    TORBFrameEx frame;
    TORBMainNode *m = AddMain(frame, "Ro", 100, 100);
    auto *box = new TORBScrollBox;
    // Setting the frame on the scroll box makes the box the frame's owner.
    box->SetFrame(&frame);
    EXPECT_STREQ(box->metaObject()->className(), "TORBScrollBox");
    EXPECT_EQ(frame.Owner(), box);

    frame.ShowBalloonHint(QStringLiteral("t"), QStringLiteral("d"), QPoint(5, 6));
    EXPECT_TRUE(frame.BalloonHint().Visible);
    EXPECT_EQ(frame.BalloonHint().At, QPoint(5, 6));
    frame.DoMouseLeaveNode(m);
    EXPECT_FALSE(frame.BalloonHint().Visible);
    delete box;
}
