// Topics drawn with the machine's real fonts: the fonts maps name map to
// faces of their metrics, a title is drawn whole inside its topic whatever
// face its glyphs fall back to, and the collapsed sign, the markers and a
// thick outline or underline keep clear of it.
#include "StdTestSupport.h"

#include "CVFontTable.h"
#include "CVImportBuilder.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The pen colour for outlines and underlines, so IsRed can tell them from the black text.
constexpr TColor kRed = 0x0000FF; // 0x00BBGGRR

// The topics measure their texts with their fonts here, not the fixed
// measure of the other node tests.
class TopicText : public ::testing::Test
{
protected:
    // An empty measure makes the topics measure their texts with their own fonts.
    void SetUp() override { TORBChildNode::SetTextMeasure({}); }
    // The measure is shared by every TORBChildNode, so the fixed measure of kCharWidth per
    // character by kTextHeight must be put back for the other node tests.
    void TearDown() override
    {
        TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
            return QSize(kCharWidth * int(text.size()), kTextHeight);
        });
    }
};

bool IsText(QRgb p) // black text and its grey smoothing
{
    // Each channel is under 150 and red is within 40 of blue, which keeps out the red pen and the
    // blue sign.
    return qRed(p) < 150 && qGreen(p) < 150 && qBlue(p) < 150 && qAbs(qRed(p) - qBlue(p)) < 40;
}
bool IsRed(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 150 && qBlue(p) < 150;
}
bool IsBlue(QRgb p)
{
    // Blue clearly above red, so the collapsed sign and its smoothing match while grey text and
    // the red pen do not.
    return qBlue(p) > qRed(p) + 40 && qBlue(p) > 90;
}

QRect Where(const QImage &image, const std::function<bool(QRgb)> &is, int *count = nullptr)
{
    // Starts as a null rect; uniting it with each matching pixel grows it to the tight box, and an
    // image with no match returns the empty rect with a count of 0.
    QRect box;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (is(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
                ++n;
            }
    if (count)
        *count = n;
    return box;
}

// The ink of text drawn plainly, with nothing to clip it.
QRect PlainInk(const QFont &font, const QString &text, int *count = nullptr)
{
    const QFontMetrics metrics(font);
    // A margin of 20 on the left and a baseline 20 plus one line height down, in an image three
    // lines high plus 40, so no ink is clipped.
    QImage image(metrics.horizontalAdvance(text) + 40, 3 * metrics.height() + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 20 + metrics.height()), text);
    painter.end();
    return Where(image, IsText, count);
}

// The whole graphic, with room around it.
QImage RenderAll(TCVGraphic *g)
{
    // The picture reaches 40 pixels past the graphic's right and bottom edges, in sheet
    // coordinates.
    return Render(g, g->Left() + g->Width() + 40, g->Top() + g->Height() + 40);
}

TCVFont FontOf(const QString &name, int size)
{
    TCVFont font;
    font.Name = name;
    font.Size = size;
    // Black ink, so IsText picks up the title.
    font.Color = CVColors::clBlack;
    return font;
}

// Font names as maps store them; the last is an unknown name, so its glyphs come from the fallback
// faces.
const char16_t *const kStoredNames[] = {u"Tahoma", u"宋体", u"微软雅黑", u"Arial", u"Qzx Nowhere Sans 无此字体"};
const int kSizes[] = {8, 9, 12, 14, 20};
// Latin capitals, digits, Chinese and the descenders of g, j, p and y, so the glyphs span more
// than one face and reach both high and low.
const QString kTitle = QStringLiteral("Bug Q3 一项职责 gjpy");

} // namespace

TEST(FontTable, StoredWindowsFontsComeFirstThenFacesOfTheirMetrics)
{
    const struct
    {
        const char16_t *stored;
        const char *standIn;
    } cases[] = {
        {u"Tahoma", "DejaVu Sans"},
        {u"tahoma", "DejaVu Sans"},
        {u"宋体", "AR PL UMing CN"},
        {u"SimSun", "AR PL UMing CN"},
        {u"微软雅黑", "WenQuanYi Micro Hei"},
        {u"Arial", "Liberation Sans"},
        {u"Times New Roman", "Liberation Serif"},
        {u"Courier New", "Liberation Mono"},
        {u"Qzx Nowhere Sans", "DejaVu Sans"},
    };
    for (const auto &c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        SCOPED_TRACE(stored.toStdString());
        // Each stored name, in whatever case, must give the stored name first, then a face of
        // matching metrics, and always a face with Chinese glyphs; a font built from it keeps the
        // stored family.
        const QStringList families = CV_FontFamilies(stored);
        ASSERT_FALSE(families.isEmpty());
        EXPECT_EQ(families.first(), stored) << "a machine with the real font uses it";
        EXPECT_TRUE(families.contains(QString::fromLatin1(c.standIn)));
        EXPECT_TRUE(families.contains(QStringLiteral("Noto Sans CJK SC"))) << "Chinese glyphs always have a face";
        EXPECT_EQ(FontOf(stored, 12).ToQFont().family(), stored);
    }
}

TEST_F(TopicText, EveryStoredFontAndSizeDrawsTheWholeTitleInsideItsTopic)
{
    for (const char16_t *name : kStoredNames) {
        for (int size : kSizes) {
            const TCVFont font = FontOf(QString::fromUtf16(name), size);
            SCOPED_TRACE(font.Name.toStdString() + " " + std::to_string(size));
            TORBFrameEx frame;
            TORBMainNode *central = AddMain(frame, "Ro", 20, 20);
            TORBChildNode *topic = AddTopic(central, "x", 40, 200);
            // The central topic and the child get the same pen, font and title.
            for (TORBChildNode *n : {static_cast<TORBChildNode *>(central), topic}) {
                n->SetPenColor(kRed);
                n->SetFont(font);
                n->SetText(kTitle);
            }
            // The reference ink: the title drawn freely in the topic's own font.
            const QRect plain = PlainInk(topic->QtFont(), kTitle);
            const int plainWidth = plain.width();

            // A topic: above its underline, left of where its width ends.
            const QImage image = RenderAll(topic);
            const QRect ink = Where(image, IsText);
            ASSERT_FALSE(ink.isEmpty());
            // Height - 1 leaves out the bottom row where the topic's underline is drawn, and
            // NoExWidth is where the text's width ends.
            const QRect above(topic->Left(), topic->Top(), topic->NoExWidth(), topic->Height() - 1);
            EXPECT_TRUE(above.contains(ink)) << "ink " << ink.top() << ".." << ink.bottom() << " in "
                                             << above.top() << ".." << above.bottom();
            // One pixel of slack for the smoothing at the ends.
            EXPECT_GE(ink.width(), plainWidth - 1) << "the title is not cut short";
            EXPECT_EQ(ink.height(), plain.height()) << "no descender or stroke cut off";

            // A central topic: inside its shape's box, whole.
            const QImage centre = RenderAll(central);
            const QRect centreInk = Where(centre, IsText);
            // One pixel in from each side, inside the shape's outline.
            EXPECT_TRUE(central->BoundsRect().adjusted(1, 1, -1, -1).contains(centreInk));
            EXPECT_GE(centreInk.width(), plainWidth - 1);
            EXPECT_EQ(centreInk.height(), plain.height());
        }
    }
}

TEST_F(TopicText, TheGeneratedCentralTopicDrawsEveryStrokeOfItsTitle)
{
    // As the map generator and the importers make a central topic.
    TORBFrameEx frame;
    // Built as the generator and the importers build one, then drawn as an ellipse with black text
    // and a red outline that IsText ignores.
    TORBMainNode *central = TCVImportBuilder::NewMainNode(&frame, QStringLiteral("中心主题 1-1"));
    central->SetShape(mnsEllipse);
    central->SetFont([&] {
        TCVFont f = central->Font();
        f.Color = CVColors::clBlack;
        return f;
    }());
    central->SetPenColor(kRed);
    const QImage image = RenderAll(central);
    int drawn = 0, plain = 0;
    const QRect ink = Where(image, IsText, &drawn);
    const QRect plainInk = PlainInk(central->QtFont(), central->Text(), &plain);
    // The same glyphs: the same ink box, the same amount of ink.
    EXPECT_EQ(ink.size(), plainInk.size());
    EXPECT_NEAR(drawn, plain, plain / 50 + 2);
}

TEST_F(TopicText, TitlesWithLineBreaksAreDrawnOnTheirLines)
{
    TORBFrameEx frame;
    TORBMainNode *central = AddMain(frame, "Ro", 20, 20);
    TORBChildNode *topic = AddTopic(central, "x", 40, 200);
    topic->SetFont(FontOf(QStringLiteral("Tahoma"), 12));
    topic->SetPenColor(kRed);
    // The height of one line in this font.
    const int line = topic->LineBox().Height;
    // Both the bare newline and the CR LF break must give two lines.
    for (const char *text : {"第一行\nSecond line", "第一行\r\nSecond line"}) {
        SCOPED_TRACE(text);
        topic->SetText(QString::fromUtf8(text));
        // Two line heights plus two pixels.
        EXPECT_EQ(topic->Height(), 2 * line + 2);
        EXPECT_EQ(topic->NoExWidth(), topic->TextWidth(QStringLiteral("Second line")) + 1)
            << "as wide as its widest line";
        const QImage image = RenderAll(topic);
        const QRect ink = Where(image, IsText);
        // Ink taller than one and a half lines shows a second line below the first.
        EXPECT_GT(ink.height(), line + line / 2) << "two lines, one below the other";
        EXPECT_LT(ink.bottom(), topic->Top() + topic->Height() - 1);
        // Two lines stacked are narrower than the same words run together on one line.
        EXPECT_LT(ink.width(), PlainInk(topic->QtFont(), QStringLiteral("第一行 Second line")).width())
            << "not run together on one line";
    }
}

TEST_F(TopicText, CollapsedSignAndMarkersKeepClearOfTheText)
{
    TORBFrameEx frame;
    TORBMainNode *central = AddMain(frame, "Ro", 20, 20);
    TORBChildNode *topic = AddTopic(central, "x", 40, 200);
    // A child, so the topic can be collapsed and draws its sign.
    AddTopic(topic, "kid", 400, 200);
    topic->SetFont(FontOf(QStringLiteral("Tahoma"), 12));
    // A white pen keeps the underline out of the ink search.
    topic->SetPenColor(CVColors::clWhite);
    for (const char *text : {"总览", "类图", "测试", "WWW"}) {
        SCOPED_TRACE(text);
        topic->SetText(QString::fromUtf8(text));
        topic->SetExpanded(false);
        const QImage image = RenderAll(topic);
        const QRect ink = Where(image, IsText);
        const QRect sign = Where(image, IsBlue);
        ASSERT_FALSE(sign.isEmpty());
        // The text's ink must end before the first blue column of the sign.
        EXPECT_LT(ink.right(), sign.left()) << "the collapsed sign covers none of the text";
        topic->SetExpanded(true);
    }

    // The markers: where the text's ink ends (drawn without them, from the
    // same left edge), a pixel before the first marker.
    topic->SetText(QStringLiteral("测试"));
    // The ink is found before the markers are added, so its right edge is where the text itself
    // ends.
    const QRect ink = Where(RenderAll(topic), IsText);
    topic->SetDescription(QStringLiteral("notes"));
    topic->SetLink(QStringLiteral("https://example.com"));
    // At least one clear column lies between the text's last ink and the link marker; the notes
    // marker follows the link marker and ends inside NoExWidth.
    EXPECT_LT(ink.right() + 1, topic->Left() + topic->LinkIcon().Rect().left());
    EXPECT_LE(topic->LinkIcon().Rect().right(), topic->NotesIcon().Rect().left());
    EXPECT_LE(topic->Left() + topic->NotesIcon().Rect().right(), topic->Left() + topic->NoExWidth());
}

TEST_F(TopicText, AThickOutlineOrUnderlineLeavesTheTextClear)
{
    // Pen widths 5 and 9 on each of the three known shapes.
    for (int pw : {5, 9}) {
        for (TORBMainNodeShape shape : {mnsEllipse, mnsRectangle, mnsRoundRect}) {
            SCOPED_TRACE("width " + std::to_string(pw) + " shape " + std::to_string(int(shape)));
            TORBFrameEx frame;
            TORBMainNode *central = AddMain(frame, "Ro", 20, 20);
            central->SetFont(FontOf(QStringLiteral("Tahoma"), 12));
            central->SetText(QStringLiteral("中心主题 Bug"));
            central->SetDescription(QStringLiteral("notes"));
            central->SetShape(shape);
            central->SetPenWidth(pw);

            // First pass: a white pen, so only the text is found.
            central->SetPenColor(CVColors::clWhite);
            const QRect ink = Where(RenderAll(central), IsText);
            ASSERT_FALSE(ink.isEmpty());
            // Second pass: the text is drawn in white and the outline in red, so every red pixel
            // belongs to the outline.
            TCVFont hidden = central->Font();
            hidden.Color = CVColors::clWhite;
            central->SetFont(hidden);
            central->SetPenColor(kRed);
            const QImage outline = RenderAll(central);
            // The text's box grown one pixel each way, and the notes marker moved into sheet
            // coordinates.
            const QRect clear = ink.adjusted(-1, -1, 1, 1);
            const QRect marker = central->NotesIcon().Rect().translated(central->Left(), central->Top());
            int onText = 0, onMarker = 0;
            for (int y = 0; y < outline.height(); ++y)
                for (int x = 0; x < outline.width(); ++x)
                    if (IsRed(outline.pixel(x, y))) {
                        onText += clear.contains(x, y);
                        onMarker += marker.contains(x, y);
                    }
            EXPECT_EQ(onText, 0) << "the outline crosses the text";
            EXPECT_EQ(onMarker, 0) << "the outline crosses the notes marker";
        }
    }

    // A topic's underline lies below its text.
    TORBFrameEx frame;
    TORBMainNode *central = AddMain(frame, "Ro", 20, 20);
    TORBChildNode *topic = AddTopic(central, "x", 40, 200);
    topic->SetFont(FontOf(QStringLiteral("Tahoma"), 12));
    topic->SetText(kTitle);
    topic->SetPenColor(kRed);
    topic->SetPenWidth(5);
    const QImage image = RenderAll(topic);
    const QRect ink = Where(image, IsText);
    // The underline is drawn with the red pen; it must start below the last text row and stay
    // within the topic.
    const QRect underline = Where(image, IsRed);
    EXPECT_LT(ink.bottom(), underline.top());
    EXPECT_LE(underline.bottom(), topic->Top() + topic->Height() - 1) << "inside the topic";
}

TEST_F(TopicText, TheCollapsedSignIsDrawnWholeAndClearOfTheNotesMarker)
{
    struct Case
    {
        const char16_t *font;
        int size;
        bool italic;
    };
    // Topics lower than the sign, about as high, and higher.
    const Case cases[] = {{u"宋体", 8, false}, {u"宋体", 12, false}, {u"Tahoma", 12, false}, {u"微软雅黑", 16, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.font).toStdString() + " " + std::to_string(c.size));
        TORBFrameEx frame;
        TORBMainNode *central = AddMain(frame, "Ro", 20, 200);
        TORBChildNode *topic = AddTopic(central, "x", 200, 60);
        AddTopic(topic, "kid", 500, 60);
        TCVFont font = FontOf(QString::fromUtf16(c.font), c.size);
        font.Italic = c.italic;
        topic->SetFont(font);
        topic->SetText(QStringLiteral("测试 Test"));
        topic->SetDescription(QStringLiteral("notes"));
        topic->SetExpanded(false);
        // The sign and the end of the notes marker in sheet coordinates; kIconSize is the marker's
        // width.
        const QRect sign = topic->SignRect().translated(topic->Left(), topic->Top());
        const int markerEnd = topic->Left() + topic->NotesIcon().Rect().left() + TORBChildNode::kIconSize;

        // On a view (each topic clipped to what it paints) and in a picture
        // of the sheet (its own bounds and margin).
        QImage view = WhiteImage(800, 400);
        {
            QPainter painter(&view);
            // The view paints the sheet area through the frame, each topic clipped to what it
            // paints.
            frame.PaintArea(painter, view.rect());
        }
        // The picture covers DrawingBounds, so the sign must lie within them.
        const QRect bounds = frame.DrawingBounds();
        EXPECT_TRUE(bounds.contains(sign)) << "the picture holds the whole sign";
        const QImage picture = frame.ExportBitmap();
        // Export puts the bounds' top-left at kExportMargin, so adding this shift turns sheet
        // coordinates into picture coordinates.
        const QPoint shift(TORBGraphicFrame::kExportMargin - bounds.left(),
                           TORBGraphicFrame::kExportMargin - bounds.top());
        // The same checks run on the view, in sheet coordinates, and on the picture, shifted.
        for (const auto &[name, image, at] : {std::tuple{"view", view, QPoint()}, std::tuple{"picture", picture, shift}}) {
            SCOPED_TRACE(name);
            const QRect where = sign.translated(at);
            const QRect ink = Where(image, IsBlue);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(where.contains(ink)) << "nothing but the sign is blue";
            // Two pixels of slack for the smoothing at the circle's edge.
            EXPECT_GE(ink.width(), kCVSignSize - 2) << "the circle is not cut at the right";
            EXPECT_GE(ink.height(), kCVSignSize - 2) << "nor at the bottom or top";
            EXPECT_LE(qAbs(ink.center().x() - where.center().x()), 1);
            EXPECT_LE(qAbs(ink.center().y() - where.center().y()), 1);
            // The "+": its middle and the ends of its four arms, and the
            // white disc between the arms.
            const QPoint mid = where.topLeft() + QPoint(kCVSignSize / 2, kCVSignSize / 2);
            // Four pixels out from the middle along each arm is blue; four pixels out on each
            // diagonal is the near-white disc.
            for (const QPoint d : {QPoint(0, 0), QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4)})
                EXPECT_TRUE(IsBlue(image.pixel(mid + d))) << d.x() << "," << d.y();
            for (const QPoint d : {QPoint(-4, -4), QPoint(4, -4), QPoint(-4, 4), QPoint(4, 4)})
                EXPECT_GT(qGray(image.pixel(mid + d)), 245) << d.x() << "," << d.y();
            // At least three pixels separate the end of the notes marker from the sign's first
            // blue column.
            EXPECT_GE(ink.left() - (markerEnd + at.x()), 3) << "a gap between the notes marker and the sign";
        }
    }
}
