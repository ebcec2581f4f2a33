/*
 * Tests the topic attributes dialog. It opens with the topic's shape, line width, style and
 * colours, previews them, and writes them back only on OK. Shape applies only to central topics,
 * and the 无 line style on other topics is refused with an exception message. Values absent from
 * the lists are kept unless the user picks another. The file also checks how sample list items are
 * drawn and the test dock window.
 */
#include "DialogTestSupport.h"

#include "CVColorBox.h"
#include "CVSampleItems.h"
#include "CVScriptedPrompt.h"
#include "FNodeAttributes.h"
#include "FTest.h"

#include <QAction>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The user picks item in a list, as a click in its popup does.
void Pick(QDialog *d, const char *list, int item)
{
    auto *box = Find<QComboBox>(d, list);
    box->setCurrentIndex(item);
    // setCurrentIndex does not emit activated, which only a user's choice emits, so it is emitted
    // here to run the pick handling.
    emit box->activated(item);
}

void PickColor(QDialog *d, const char *list, TColor color)
{
    auto *box = Find<QComboBox>(d, list);
    // Finds the colour entry by its item data, which is stored as uint.
    Pick(d, list, box->findData(QVariant::fromValue<uint>(color)));
}

struct Look
{
    int shape;
    TCVPen pen;
    TColor brush;
};

Look LookOf(TORBGraphicNode *n)
{
    auto *m = dynamic_cast<TORBMainNode *>(n);
    // Shape -1 marks a topic that is not central and so has no shape.
    return {m ? int(m->Shape()) : -1, n->Pen(), n->Brush().Color};
}

void ExpectLook(TORBGraphicNode *n, const Look &l)
{
    const Look now = LookOf(n);
    EXPECT_EQ(now.shape, l.shape);
    EXPECT_EQ(now.pen.Width, l.pen.Width);
    EXPECT_EQ(int(now.pen.Style), int(l.pen.Style));
    EXPECT_EQ(now.pen.Color, l.pen.Color);
    EXPECT_EQ(now.brush, l.brush);
}

class NodeAttributes : public ::testing::Test
{
protected:
    NodeAttributes()
    {
        central = AddMain(sheet, "Plan", 1000, 500);
        // The central topic starts rectangular, and the child has a width-3 dotted red pen on
        // yellow, so any change is visible.
        central->SetShape(mnsRectangle);
        topic = AddTopic(central, "Task", 1200, 500);
        TCVPen pen;
        pen.Width = 3;
        pen.Style = psDot;
        pen.Color = CVColors::clRed;
        topic->SetPen(pen);
        topic->SetBrushColor(CVColors::clYellow);
    }
    TORBFrameEx sheet;
    TORBMainNode *central;
    TORBChildNode *topic;
    TfrmNodeAttributes dialog;
    CVScriptedPrompt prompt;
};

} // namespace

TEST_F(NodeAttributes, OpensWithTheTopicsValues)
{
    dialog.SetSelectNode(central);
    prompt.dialogAnswers.enqueue(Dismiss());
    dialog.Execute();
    EXPECT_EQ(prompt.requests.at(0).text, QStringLiteral("属性"));
    EXPECT_TRUE(Find<QComboBox>(&dialog, "cbbNodeStyle")->isEnabled());
    EXPECT_EQ(Find<QComboBox>(&dialog, "cbbNodeStyle")->currentText(), QStringLiteral("矩形"));
    // The preview follows the list order: 0 ellipse, 1 rectangle, 2 rounded rectangle, as the pick
    // cases below confirm.
    EXPECT_EQ(dialog.PreviewShape(), 1);

    dialog.SetSelectNode(topic);
    prompt.dialogAnswers.enqueue(Dismiss());
    dialog.Execute();
    EXPECT_FALSE(Find<QComboBox>(&dialog, "cbbNodeStyle")->isEnabled());
    EXPECT_EQ(Find<QComboBox>(&dialog, "cbbLineWidth")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(Find<QComboBox>(&dialog, "cbbLineStyle")->currentIndex(), int(psDot));
    EXPECT_EQ(Find<TCVColorBox>(&dialog, "cbbLineColor")->Color(), CVColors::clRed);
    EXPECT_EQ(Find<TCVColorBox>(&dialog, "cbbBackColor")->Color(), CVColors::clYellow);
    EXPECT_EQ(dialog.PreviewPen(), topic->Pen());
    EXPECT_EQ(dialog.PreviewBrush(), CVColors::clYellow);
}

TEST_F(NodeAttributes, ControlsWriteTheTopicOnOkOnly)
{
    struct Case
    {
        const char *name;
        bool onCentral;
        std::function<void(QDialog *)> change;
        std::function<void(Look &)> expect;
    };
    // Width is the list index plus one, so index 9 gives 10. In the style list, index 3 is
    // dash-dot and 5 is 无. Colour item 0 asks for a custom colour, answered by the scripted value.
    const Case cases[] = {
        {"nothing changed, central", true, {}, [](Look &) {}},
        {"nothing changed, topic", false, {}, [](Look &) {}},
        {"shape 圆角矩形", true, [](QDialog *d) { Pick(d, "cbbNodeStyle", 2); },
         [](Look &l) { l.shape = mnsRoundRect; }},
        {"shape 圆形", true, [](QDialog *d) { Pick(d, "cbbNodeStyle", 0); },
         [](Look &l) { l.shape = mnsEllipse; }},
        {"width 10", false, [](QDialog *d) { Pick(d, "cbbLineWidth", 9); },
         [](Look &l) { l.pen.Width = 10; }},
        {"fourth style", false, [](QDialog *d) { Pick(d, "cbbLineStyle", 3); },
         [](Look &l) { l.pen.Style = psDashDot; }},
        {"无 on a central topic", true, [](QDialog *d) { Pick(d, "cbbLineStyle", 5); },
         [](Look &l) { l.pen.Style = psClear; }},
        {"无 on a topic is refused", false, [](QDialog *d) { Pick(d, "cbbLineStyle", 5); },
         [](Look &l) { l.pen.Style = psSolid; }},
        {"colours", false,
         [](QDialog *d) {
             PickColor(d, "cbbLineColor", CVColors::clNavy);
             PickColor(d, "cbbBackColor", CVColors::clLime);
         },
         [](Look &l) {
             l.pen.Color = CVColors::clNavy;
             l.brush = CVColors::clLime;
         }},
        {"custom colour", false, [](QDialog *d) { Pick(d, "cbbBackColor", 0); },
         [](Look &l) { l.brush = 0x123456; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The static_cast gives both branches of the conditional the same type.
        TORBGraphicNode *node = c.onCentral ? static_cast<TORBGraphicNode *>(central) : topic;
        const Look before = LookOf(node);
        prompt.colorAnswers.clear();
        // The colour answer is queued again before each dialog, because a custom pick consumes it.
        prompt.colorAnswers.enqueue(0x123456);
        prompt.requests.clear();

        // Each case runs on two fresh dialogs: first cancelled, which must leave the topic
        // unchanged, then confirmed with the same changes.
        TfrmNodeAttributes cancelled;
        cancelled.SetSelectNode(node);
        prompt.dialogAnswers.enqueue(Press("btnCancel", c.change));
        cancelled.Execute();
        ExpectLook(node, before);

        prompt.colorAnswers.clear();
        prompt.colorAnswers.enqueue(0x123456);
        TfrmNodeAttributes confirmed;
        confirmed.SetSelectNode(node);
        prompt.dialogAnswers.enqueue(Press("btnOK", c.change));
        confirmed.Execute();
        Look after = before;
        c.expect(after);
        ExpectLook(node, after);
        // A refused pick reports one exception per dialog and resets the style list to its first
        // entry, solid, which OK then writes over the dotted pen.
        if (QString::fromLatin1(c.name).contains("refused")) {
            EXPECT_EQ(prompt.exceptions(), (QStringList{"子节点不能使用该项", "子节点不能使用该项"}));
            EXPECT_EQ(Find<QComboBox>(&confirmed, "cbbLineStyle")->currentIndex(), 0);
        }
        // Put the topic back for the next case.
        node->SetPen(before.pen);
        node->SetBrushColor(before.brush);
        if (c.onCentral)
            central->SetShape(mnsRectangle);
    }
}

TEST_F(NodeAttributes, UnlistedWidthStyleAndShapeAreKept)
{
    TCVPen pen = topic->Pen();
    // Widths 0 and 15 are outside the listed widths, so the list shows no selection and OK keeps
    // both the width and the inside-frame style.
    for (int width : {0, 15}) {
        SCOPED_TRACE(width);
        pen.Width = width;
        pen.Style = psInsideFrame;
        topic->SetPen(pen);
        TfrmNodeAttributes d;
        d.SetSelectNode(topic);
        prompt.dialogAnswers.enqueue(Press("btnOK"));
        d.Execute();
        EXPECT_EQ(Find<QComboBox>(&d, "cbbLineWidth")->currentIndex(), -1);
        EXPECT_EQ(topic->Pen().Width, width);
        EXPECT_EQ(int(topic->Pen().Style), int(psInsideFrame));
    }
    // A pick still writes.
    prompt.dialogAnswers.enqueue(Press("btnOK", [](QDialog *d) { Pick(d, "cbbLineWidth", 1); }));
    dialog.SetSelectNode(topic);
    dialog.Execute();
    EXPECT_EQ(topic->Pen().Width, 2);

    // Shape 7 has no list entry, so OK keeps it.
    central->SetShape(TORBMainNodeShape(7));
    dialog.SetSelectNode(central);
    prompt.dialogAnswers.enqueue(Press("btnOK"));
    dialog.Execute();
    EXPECT_EQ(int(central->Shape()), 7);
}

TEST(SampleItems, SelectedOnLightBlueDisabledInGrey)
{
    const TCVSampleLook look;
    struct Case
    {
        TCVSampleList list;
        int index;
        bool selected, enabled;
        QRgb background, line;
    };
    // Selected items are drawn on light blue and others on white; disabled items draw their sample
    // line in the grey-text colour.
    const QRgb blue = qRgb(166, 202, 240), white = qRgb(255, 255, 255);
    const QRgb grey = TColorToQColor(CVColors::clGrayText).rgb();
    const Case cases[] = {
        {TCVSampleList::LineWidth, 4, true, true, blue, qRgb(0, 0, 0)},
        {TCVSampleList::LineWidth, 4, false, false, white, grey},
        {TCVSampleList::LineStyle, 0, false, true, white, qRgb(0, 0, 0)},
        {TCVSampleList::LineStyle, 0, true, false, blue, grey},
    };
    for (const Case &c : cases) {
        QImage image(100, 20, QImage::Format_RGB32);
        // The red fill exposes any pixel the item drawing leaves untouched.
        image.fill(Qt::red);
        QPainter painter(&image);
        CV_DrawSampleItem(&painter, image.rect(), c.list, c.index, " ", c.selected, c.enabled, 20, look);
        painter.end();
        EXPECT_EQ(image.pixel(1, 1), c.background);
        // Pixel 1,1 samples the background corner, and 50,10 samples the middle of the sample
        // line.
        EXPECT_EQ(image.pixel(50, 10), c.line);
    }
}

TEST(TestWindow, ButtonSaysHelloAndCloseClearsTheViewTick)
{
    CVScriptedPrompt prompt;
    TfrmTest test;
    QAction view;
    view.setCheckable(true);
    view.setChecked(true);
    test.SetViewAction(&view);
    // The window is shown first so that close has something to hide.
    test.show();
    Find<QPushButton>(&test, "btn1")->click();
    EXPECT_EQ(prompt.messages(), QStringList{"hello world"});
    test.close();
    EXPECT_FALSE(test.isVisible());
    EXPECT_FALSE(view.isChecked());
}
