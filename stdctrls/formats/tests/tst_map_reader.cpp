// The reader of the own map format: round trip with the writer, the
// reading rules, conversion failures and the link fix-up across sheets.

#include "CVError.h"
#include "CVFileValidators.h"
#include "FormatsTestSupport.h"
#include "MapXml.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <gtest/gtest.h>

namespace {

// Opens bytes as a map file into a fresh host.
struct Opened
{
    // Owns the temporary folder, so the file lasts as long as the opened map.
    TempFolder dir;
    TestHost host;
    // The message of the CVError that Open threw; empty when Open finished.
    QString error;

    // Any exception other than CVError leaves the constructor and fails the test.
    explicit Opened(const QByteArray &xml)
    {
        const QString file = dir.File(QStringLiteral("in.cv"));
        WriteBytes(file, xml);
        host.Manager().FileName = file;
        try {
            // Errors are caught and kept, so a test can inspect what Open made before it stopped.
            host.Manager().Open();
        } catch (const CVError &e) {
            error = e.message();
        }
    }
    TORBGraphicFrame *Sheet(int i) { return host.Sheet(i); }
    // Number of sheets the manager holds after the open.
    int Sheets() { return host.Manager().Count(); }
};

QByteArray Items(const QByteArray &topics)
{
    // One items element: a sheet's list of top-level topics.
    return "<items>" + topics + "</items>";
}

} // namespace

TEST(MapReader, RoundTripKeepsEverythingAndRejoinsLinksAcrossSheets)
{
    TempFolder dir;
    TestHost first;
    // The version and a remark with characters that XML must escape go into the file info and must
    // come back unchanged.
    first.Manager().SetVersion(QStringLiteral("3.1"));
    first.Manager().SetRemark(QStringLiteral("备注 <&>"));
    TORBGraphicFrame *s1 = first.NewSheet(QStringLiteral("一"));
    TORBGraphicFrame *s2 = first.NewSheet(QStringLiteral("二"));
    // s2 stays empty, so an empty sheet between two filled ones must survive the round trip.
    TORBGraphicFrame *s3 = first.NewSheet(QStringLiteral("三"));
    TORBMainNode *a = MakeMain(s1, QStringLiteral("A"), 1450, 1467);
    a->SetShape(mnsRoundRect);
    TORBChildNode *b = MakeTopic(a, QStringLiteral("B"), 1600, 1400);
    TORBChildNode *c = MakeTopic(a, QStringLiteral("C"), 1600, 1500);
    TORBChildNode *d = MakeTopic(c, QStringLiteral("D"), 1700, 1500);
    TORBChildNode *e = MakeTopic(a, QStringLiteral("左"), 1300, 1450);
    TORBChildNode *leaf = MakeTopic(d, QStringLiteral("leaf"), 1800, 1500);
    // c is folded, so d and leaf are hidden but still saved.
    c->SetExpanded(false);
    TCVFont font = e->Font();
    font.Underline = true;
    font.StrikeOut = true;
    font.Size = 14;
    font.Name = QStringLiteral("Noto Sans CJK SC");
    font.Color = 0x0000FF;
    e->SetFont(font);
    e->SetPen(TCVPen{0x00FF00, 3, psDashDot});
    e->SetBrushColor(0x123456);
    e->SetHint(QStringLiteral("提示"));
    // Notes holding CRLF and the CDATA end marker.
    e->SetDescription(QStringLiteral("a\r\nb]]>c"));
    // Icon 0 and a repeated icon must keep their order and count.
    e->Images() << 5 << 0 << 5;
    e->AdjustAll();
    TORBMainNode *x = MakeMain(s3, QStringLiteral("X"), 500, 500);
    TORBChildNode *y = MakeTopic(x, QStringLiteral("Y"), 650, 480);
    // A second central topic on the same sheet, with another shape.
    MakeMain(s3, QStringLiteral("X2"), 900, 900)->SetShape(mnsEllipse);
    // Topic links and link lines, within a sheet and across sheets.
    b->SetLinkType(nlNode);
    // A node link stores its target's identifier, and b's target y is on the third sheet.
    b->SetLink(y->Identifier());
    y->SetLinkType(nlNode);
    y->SetLink(leaf->Identifier());
    leaf->SetLinkType(nlFile);
    leaf->SetLink(QStringLiteral("/tmp/文件.txt"));
    b->LinkLine()->Add(d);
    // This line joins y on the third sheet to b on the first, so it can only be joined after every
    // sheet is read.
    TORBNodeLinkLine *across = y->LinkLine()->Add(b);
    across->SetAroowsType(natBoth);
    across->SetPenColor(0x0000FF);
    // Moves point 1 of the new item to a negative coordinate.
    e->LinkLine()->Add(b)->SetPoint(1, QPoint(-5, 7));
    Q_UNUSED(s2);

    const QString firstFile = dir.File(QStringLiteral("first.cv"));
    first.Manager().FileName = firstFile;
    first.Manager().Save();

    TestHost second;
    second.Manager().FileName = firstFile;
    second.Manager().Open();
    // Sheets are requested from the host in file order.
    EXPECT_EQ(second.Requested, (QStringList{"一", "二", "三"}));
    EXPECT_EQ(second.Manager().Version(), QStringLiteral("3.1"));
    EXPECT_EQ(second.Manager().Remark(), QStringLiteral("备注 <&>"));
    ASSERT_EQ(second.Manager().Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DescribeSheet(second.Sheet(i)), DescribeSheet(first.Sheet(i))) << i;
    // Joined to the new topics, not to the ones they were saved from.
    TORBGraphicNode *newB = second.Sheet(0)->GetItem(0)->FirstChild();
    TORBGraphicNode *newY = second.Sheet(2)->GetItem(0)->FirstChild();
    // The rebuilt b's link finds the rebuilt y, so links were rewritten to point at the new
    // topics.
    EXPECT_EQ(TORBGraphicNode::FindByIdentifier(newB->Link()), newY);
    EXPECT_EQ(newY->NodeLinkLine()->GetItem(0)->DestNode(), newB);
    // b ends two link lines, one from y and one from e.
    EXPECT_EQ(newB->InItemCount(), 2);
    // ID holds the identifier read from the file, which equals b's identifier in the first host.
    EXPECT_EQ(newB->ID(), b->Identifier());

    const QString secondFile = dir.File(QStringLiteral("second.cv"));
    second.Manager().FileName = secondFile;
    second.Manager().Save();
    // Saving the reopened map gives the same file once both are normalised, so reading loses
    // nothing that the writer wrote.
    EXPECT_EQ(Normalised(ReadBytes(secondFile)).toStdString(),
              Normalised(ReadBytes(firstFile)).toStdString());
}

TEST(MapReader, TheValidatorsReadServesTheOpenOnlyWhileTheFileIsUnchanged)
{
    TempFolder dir;
    const QString file = dir.File(QStringLiteral("v.cv"));
    WriteBytes(file, MapXml(SheetXml("s", Items(MainXml("1", "first")))));
    // First validation, of the file as first written.
    ASSERT_TRUE(ValidateCorvantaFile(file));
    {
        TestHost host;
        host.Manager().FileName = file;
        host.Manager().Open();
        EXPECT_EQ(host.Sheet(0)->GetItem(0)->Text(), QStringLiteral("first"));
    }
    // Rewritten in place, same size, after the validation.
    ASSERT_TRUE(ValidateCorvantaFile(file));
    // "other" has the same length as "first", so the file size does not change; the open must
    // still read the new contents.
    WriteBytes(file, MapXml(SheetXml("s", Items(MainXml("1", "other")))));
    TestHost host;
    host.Manager().FileName = file;
    host.Manager().Open();
    EXPECT_EQ(host.Sheet(0)->GetItem(0)->Text(), QStringLiteral("other"));
}

TEST(MapReader, NotesComeBackWithCrLf)
{
    // A bare LF becomes CRLF, and an existing CRLF is not doubled.
    Opened m(MapXml(SheetXml("s", Items(MainXml("1", "a", {{"description", "one\ntwo\r\nthree"}})))));
    ASSERT_EQ(m.Sheets(), 1);
    EXPECT_EQ(m.Sheet(0)->GetItem(0)->Description(), QStringLiteral("one\r\ntwo\r\nthree"));
}

TEST(MapReader, SheetWalkRules)
{
    // fileinfo, sheet, sheet, a child without caption, sheet: two sheets.
    Opened m(MapXml(SheetXml("a", Items(MainXml("1", "x"))) + SheetXml("b", "<image/>")
                    + "<other/>" + SheetXml("c", Items(MainXml("2", "y")))));
    EXPECT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    // Reading stops at the first root child without a caption, so sheet c is never requested and
    // no error is raised.
    EXPECT_EQ(m.host.Requested, (QStringList{"a", "b"}));
    EXPECT_EQ(m.Sheet(0)->Count(), 1);
    EXPECT_EQ(m.Sheet(1)->Count(), 0); // an image and no items: an empty sheet
    EXPECT_EQ(m.host.Manager().Version(), QStringLiteral("2.0"));

    // Whatever stands first under the root is taken for the file info and
    // skipped, even a sheet; without "ver" the version is empty.
    Opened skipped(MapXml(SheetXml("b", ""), SheetXml("a", Items(MainXml("1", "x")))));
    // MapXml's second argument replaces the file info, so a sheet stands first under the root and
    // is skipped.
    EXPECT_EQ(skipped.host.Requested, (QStringList{"b"}));
    EXPECT_TRUE(skipped.host.Manager().Version().isEmpty());

    // A root with another name attribute: nothing is read and no error is raised.
    Opened wrongName("<doc name=\"other\"><fileinfo/>" + SheetXml("a", "") + "</doc>");
    EXPECT_EQ(wrongName.Sheets(), 0);
    EXPECT_TRUE(wrongName.error.isEmpty());

    // A malformed file makes nothing at all.
    Opened broken(MapXml(SheetXml("a", Items(MainXml("1", "x")))).replace("</doc>", ""));
    // Removing the closing root tag makes the XML malformed, so parsing fails before any sheet is
    // requested.
    EXPECT_FALSE(broken.error.isEmpty());
    EXPECT_TRUE(broken.host.Requested.isEmpty());

    TestHost none;
    none.Manager().FileName = QStringLiteral("/nonexistent/none.cv");
    // A missing file throws nothing here, since an exception would end the test, and makes no
    // sheet.
    none.Manager().Open();
    EXPECT_EQ(none.Manager().Count(), 0);
}

TEST(MapReader, ExpansionTakesEffectWithTheFirstChild)
{
    const QByteArray kids = "<childs>" + TopicXml("2", "k1") + TopicXml("3", "k2") + "</childs>";
    // t has expanded 0 and two children.
    Opened collapsed(MapXml(SheetXml("s", Items(MainXml("1", "m", {}, "<childs>"
            + TopicXml("4", "t", {{"expanded", "0"}}, kids) + "</childs>")))));
    TORBGraphicNode *t = collapsed.Sheet(0)->GetItem(0)->FirstChild();
    EXPECT_FALSE(t->Expanded());
    // The first child is hidden as well as the last, so folding applies from the first child
    // added.
    EXPECT_FALSE(t->FirstChild()->Visible());
    EXPECT_FALSE(t->LastChild()->Visible());

    // Each text is read as a truth value: true in any letter case and any nonzero number mean
    // expanded, False means folded, and "maybe" or an empty text fails the read.
    const struct { const char *text; bool ok; bool expanded; } cases[] = {
        {"TRUE", true, true}, {"true", true, true}, {"5", true, true}, {"-1", true, true},
        {"False", true, false}, {"maybe", false, false}, {"", false, false},
    };
    for (const auto &c : cases) {
        // A leaf with the same expansion text follows the topic that has children.
        Opened m(MapXml(SheetXml("s", Items(MainXml("1", "m", {}, "<childs>"
                + TopicXml("4", "t", {{"expanded", c.text}}, kids)
                + TopicXml("5", "leaf", {{"expanded", c.text}}) + "</childs>")))));
        EXPECT_EQ(m.error.isEmpty(), c.ok) << c.text;
        if (c.ok) {
            // Expansion is checked only when the read went through.
            EXPECT_EQ(m.Sheet(0)->GetItem(0)->FirstChild()->Expanded(), c.expanded) << c.text;
        }
    }
}

TEST(MapReader, ConversionFailureEndsTheReadKeepingWhatWasMade)
{
    // The third topic has no width: the two before it stay, it does not,
    // and the links of the sheet are not joined.
    Opened m(MapXml(SheetXml("s", Items(MainXml("1", "m", {{"link", "2"}, {"linktype", "2"}},
            "<childs>" + TopicXml("2", "ok") + TopicXml("3", "bad", {{"width", "<omit>"}})
            + TopicXml("4", "never") + "</childs>")))
            + SheetXml("t", Items(MainXml("9", "later")))));
    // Reading stops at bad, so the second sheet is never made, while the file info read earlier
    // stays.
    EXPECT_FALSE(m.error.isEmpty());
    ASSERT_EQ(m.Sheets(), 1);
    TORBGraphicNode *main = m.Sheet(0)->GetItem(0);
    // Only ok was added; bad fails before it joins the tree, and never is not read.
    EXPECT_EQ(main->ChildCount(), 1);
    EXPECT_EQ(main->Link(), QStringLiteral("2"));
    // NodeTotal counts the two topics made: the centre and ok.
    EXPECT_EQ(m.Sheet(0)->NodeTotal(), 2);
    EXPECT_EQ(m.host.Manager().Version(), QStringLiteral("2.0"));

    // Each of these must hold a number; a non-numeric x1 in any one of them fails the read before
    // the centre is added.
    const char *required[] = {"left", "top", "height", "fontcolor", "fontsize", "fontitalic",
                              "fontbold", "fontunderline", "fontstrikeout", "linewidth",
                              "linecolor", "linestyle", "linetype", "bkcolor"};
    for (const char *name : required) {
        Opened r(MapXml(SheetXml("s", Items(MainXml("1", "m", {{name, "x1"}})))));
        EXPECT_FALSE(r.error.isEmpty()) << name;
        EXPECT_EQ(r.Sheet(0)->Count(), 0) << name;
    }
    // An icon index must be a number too.
    Opened icon(MapXml(SheetXml("s", Items(MainXml("1", "m", {}, "<images><img>x</img></images>")))));
    EXPECT_FALSE(icon.error.isEmpty());
    Opened shape(MapXml(SheetXml("s", Items(MainXml("1", "m", {{"shape", "round"}})))));
    EXPECT_FALSE(shape.error.isEmpty());
    // Elements nobody needs as numbers may be missing or hold anything.
    Opened lenient(MapXml(SheetXml("s", Items(MainXml("1", "m", {{"id", "<omit>"}, {"hint", "<omit>"},
            {"linktype", ""}, {"text", "<omit>"}, {"shape", ""}})))));
    // A missing id, hint and text, and an empty linktype and shape, are all accepted.
    EXPECT_TRUE(lenient.error.isEmpty()) << lenient.error.toStdString();
    // A missing text comes back as a single space.
    EXPECT_EQ(lenient.Sheet(0)->GetItem(0)->Text(), QStringLiteral(" "));
}

TEST(MapReader, LinkLineItemsKeepOrderPointsAndStyle)
{
    // p2="5" lacks a y and p4=",3" lacks an x, yet the read still succeeds. The noid element
    // between items is skipped, and id 77 matches no topic.
    const QByteArray lines =
            "<linkline><item id=\"2\" p1=\"1,2\" p2=\"5\" p3=\"-5,7\" p4=\",3\" color=\"255\" "
            "penwidth=\"2\" linetype=\"1\" aroowstype=\"3\"/><noid p1=\"1,1\"/>"
            "<item id=\"3\" p1=\"0,0\" p2=\"0,0\" p3=\"0,0\" p4=\"0,0\" color=\"65280\" penwidth=\"1\" "
            "linetype=\"0\" aroowstype=\"0\"/><item id=\"77\" p1=\"1,1\" p2=\"2,2\" p3=\"3,3\" "
            "p4=\"4,4\" color=\"0\" penwidth=\"1\" linetype=\"0\" aroowstype=\"2\"/></linkline>";
    // The link lines are placed before the centre's children, so their ends are read after them.
    Opened m(MapXml(SheetXml("s", Items(MainXml("1", "m", {}, lines + "<childs>"
            + TopicXml("2", "two", {{"left", "300"}}) + TopicXml("3", "three", {{"left", "300"}, {"top", "200"}})
            + "</childs>")))));
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    TORBGraphicNode *main = m.Sheet(0)->GetItem(0);
    TORBNodeLinkLineList *list = main->NodeLinkLine();
    // Three items, since noid is not an item and is not counted.
    ASSERT_EQ(list->ItemCount(), 3);
    TORBNodeLinkLine *first = list->GetItem(0);
    EXPECT_EQ(first->DestNode()->Text(), QStringLiteral("two"));
    EXPECT_EQ(first->GetPoint(0), QPoint(1, 2));
    EXPECT_EQ(first->GetPoint(2), QPoint(-5, 7));
    EXPECT_EQ(first->Pen().Color, 255u);
    EXPECT_EQ(first->Pen().Width, 2);
    // linetype 1 is read as psDash and aroowstype 3 as natBoth.
    EXPECT_EQ(first->Pen().Style, psDash);
    EXPECT_EQ(first->AroowsType(), natBoth);
    EXPECT_EQ(list->GetItem(1)->DestNode()->Text(), QStringLiteral("three"));
    // A line whose end is never found stays without one.
    EXPECT_EQ(list->GetItem(2)->DestNode(), nullptr);
    // The stored points stay even without an end.
    EXPECT_EQ(list->GetItem(2)->GetPoint(3), QPoint(4, 4));

    // A non-numeric coordinate in p1 fails the whole read.
    Opened bad(MapXml(SheetXml("s", Items(MainXml("1", "m", {},
            "<linkline><item id=\"1\" p1=\"1,x\"/></linkline>")))));
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST(MapReader, TopicLinksFindTheFirstTopicReadOnAnySheet)
{
    // Sheet 3 holds two topics with id 30; both the link from sheet 1 and the link line from sheet
    // 2 join the first one read, target.
    Opened m(MapXml(SheetXml("1", Items(MainXml("10", "from", {{"link", "30"}, {"linktype", "2"}})))
                    + SheetXml("2", Items(MainXml("20", "dup", {}, "<linkline><item id=\"30\" p1=\"\" p2=\"\" p3=\"\" p4=\"\" color=\"0\" penwidth=\"1\" linetype=\"0\" aroowstype=\"1\"/></linkline>")))
                    + SheetXml("3", Items(MainXml("30", "target") + MainXml("30", "second")))));
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    TORBGraphicNode *from = m.Sheet(0)->GetItem(0);
    TORBGraphicNode *target = m.Sheet(2)->GetItem(0);
    EXPECT_EQ(from->Link(), target->Identifier());
    EXPECT_EQ(m.Sheet(1)->GetItem(0)->NodeLinkLine()->GetItem(0)->DestNode(), target);
    EXPECT_EQ(target->InItemCount(), 1);
    // second gets no incoming line, because the search stops at the first topic with that id.
    EXPECT_EQ(m.Sheet(2)->GetItem(1)->InItemCount(), 0);

    // A link whose target never comes keeps its text.
    Opened lost(MapXml(SheetXml("1", Items(MainXml("10", "from", {{"link", "99"}, {"linktype", "2"}})))));
    // The text 99 stays in place of an identifier.
    EXPECT_EQ(lost.Sheet(0)->GetItem(0)->Link(), QStringLiteral("99"));
}

TEST(MapReader, UnknownLinkKindAndPenStyleAreKeptForSaving)
{
    // A damaged or newer file's values that no kind has: drawn as nothing
    // special, but written back as they were read.
    Opened m(MapXml(SheetXml("s", Items(MainXml("1", "a", {{"linktype", "7"}, {"link", "x"},
                                                            {"linestyle", "12"}})))));
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    ASSERT_EQ(m.Sheets(), 1);
    // The raw value 7 is kept in the enum although no kind has it.
    EXPECT_EQ(int(m.Sheet(0)->GetItem(0)->LinkType()), 7);

    const QString out = m.dir.File(QStringLiteral("out.cv"));
    m.host.Manager().FileName = out;
    m.host.Manager().Save();
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray xml = saved.readAll();
    // Both values that no kind has are written back unchanged.
    EXPECT_TRUE(xml.contains("<linktype>7</linktype>"));
    EXPECT_TRUE(xml.contains("<linestyle>12</linestyle>"));
}

TEST(MapReader, TextsMeasuredAheadOnALargeMapGiveTheWidthsOfTheTopicsOwnLayout)
{
    // Real fonts: a large map's texts are measured in worker threads before
    // the topics are made; every topic must come out as when each topic
    // measures its own text as it is made.
    const TORBChildNode::TScopedTextMeasure machineFonts({});

    TempFolder dir;
    const QString file = dir.File(QStringLiteral("large.cv"));
    {
        TestHost first;
        TORBGraphicFrame *sheet = first.NewSheet(QStringLiteral("一"));
        TORBMainNode *main = MakeMain(sheet, QStringLiteral("中心"), 1450, 1467);
        const QStringList words = {QStringLiteral("计划"), QStringLiteral("Review fi"),
                                   QStringLiteral("Q3 目标 AV"), QStringLiteral("ﬁnal WAVE"),
                                   QStringLiteral("用户反馈"), QStringLiteral("第一行\r\n第二行 ")};
        TORBGraphicNode *parent = main;
        for (int i = 0; i < 2500; ++i) {
            // 2500 topics cycling through six texts, among them a CRLF, a ligature character and
            // mixed scripts, so their widths differ.
            TORBChildNode *t = MakeTopic(parent, words[i % words.size()] + QString::number(i), 1600, 100 + i);
            if (i % 7 == 0) {
                TCVFont font = t->Font();
                // Every seventh topic gets a size from 9 to 19, and bold when its number is even,
                // so measuring must use each topic's own font.
                font.Size = 9 + i % 11;
                font.Bold = i % 2 == 0;
                t->SetFont(font);
            }
            // Every 50 topics the parent changes: at multiples of 100 the new topic becomes the
            // parent, otherwise the centre does again, which gives a few deeper branches.
            if (i % 50 == 0)
                parent = i % 100 == 0 ? static_cast<TORBGraphicNode *>(t) : main;
        }
        first.Manager().FileName = file;
        first.Manager().Save();
    }
    // Measured ahead in worker threads, and measured by each topic as it is made.
    TestHost ahead;
    ahead.Manager().FileName = file;
    ahead.Manager().Open();
    // From here each topic measures its text with its own font; asMade, opened under this measure,
    // is the layout the early measuring must match.
    TORBChildNode::SetTextMeasure([](const TORBChildNode &topic, const QString &text) {
        return QSize(topic.TextWidth(text), topic.TextHeight(text));
    });
    TestHost asMade;
    asMade.Manager().FileName = file;
    asMade.Manager().Open();
    const QStringList want = DescribeSheet(asMade.Sheet(0));
    // 2501 is the centre plus 2500 topics.
    EXPECT_EQ(want.size(), 2501);
    EXPECT_EQ(DescribeSheet(ahead.Sheet(0)), want);
}

TEST(MapReader, AStoredBoxTooSmallForItsTitleGrowsAndTheStoredFontNameStays)
{
    // Real fonts: a box made on another machine, for a face narrower or
    // shorter than the one drawing it here.
    const TORBChildNode::TScopedTextMeasure machineFonts({});
    const QString title = QStringLiteral("中心主题 Bug gjpy 一项职责");
    // The centre's stored 40 x 20 box and the child's 10 x 5 box are too small for the title in
    // their fonts.
    Opened m(MapXml(SheetXml("s", Items(MainXml(
            "1", title, {{"width", "40"}, {"height", "20"}, {"fontsize", "20"}, {"fontname", "宋体"}},
            "<childs>" + TopicXml("2", title, {{"width", "10"}, {"height", "5"}, {"fontname", "微软雅黑"}})
                    + "</childs>")))));
    ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
    auto *main = static_cast<TORBChildNode *>(m.Sheet(0)->GetItem(0));
    auto *topic = static_cast<TORBChildNode *>(main->GetChildItem(0));
    const QSize mainText = main->TextExtent(title), topicText = topic->TextExtent(title);
    // NoExWidth exceeds the width of the text alone, so the box grew to fit the title with room to
    // spare.
    EXPECT_GT(main->NoExWidth(), mainText.width());
    EXPECT_GE(main->Width(), main->NoExWidth());
    EXPECT_GE(main->Height(), mainText.height() + 2);
    // The child's height is exactly the text height plus 2, while the centre's may be taller.
    EXPECT_EQ(topic->Height(), topicText.height() + 2);
    EXPECT_GT(topic->NoExWidth(), topicText.width());
    EXPECT_EQ(main->Font().Name, QStringLiteral("宋体"));
    EXPECT_EQ(topic->Font().Name, QStringLiteral("微软雅黑"));

    const QString out = m.dir.File(QStringLiteral("out.cv"));
    m.host.Manager().FileName = out;
    m.host.Manager().Save();
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(saved.readAll());
    // Saving writes both font names as they were read.
    EXPECT_TRUE(xml.contains(QStringLiteral("<fontname>宋体</fontname>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<fontname>微软雅黑</fontname>")));
}
