// MindManager maps built here: the central topic and its font, subtopics
// placed by their offsets on both sides, fonts of text ranges, nesting.

#include "ArchiveTestSupport.h"
#include "ImportPlacement.h"
#include "TopicOverlap.h"

#include "CVFrameManagerRegistry.h"
#include "CVMangermindFrameManager.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A topic element: text, offsets (null: none), inner XML (subtopics...).
QString Topic(const QString &text, const QString &cx, const QString &cy, const QString &inner = QString(),
              const QString &textInner = QString())
{
    // An ap:Offset element is written only when CX or CY is given, and only the given attributes
    // appear in it, so a test can leave out either one and the reader counts it as 0.
    QString offset;
    if (!cx.isNull() || !cy.isNull()) {
        offset = QStringLiteral("<ap:Offset");
        if (!cx.isNull())
            offset += QStringLiteral(" CX=\"%1\"").arg(cx);
        if (!cy.isNull())
            offset += QStringLiteral(" CY=\"%1\"").arg(cy);
        offset += QStringLiteral("/>");
    }
    // Only the text is HTML-escaped, since it lands inside an attribute; cx, cy and textInner go
    // in as they are, so callers pass ready XML there, such as an ap:FontRange for textInner.
    // Nested subtopics come before ap:Text and the offset after it.
    return QStringLiteral("<ap:Topic>%1<ap:Text PlainText=\"%2\">%3</ap:Text>%4</ap:Topic>")
            .arg(inner, text.toHtmlEscaped(), textInner, offset);
}

QString Sub(const QString &topics)
{
    return QStringLiteral("<ap:SubTopics>%1</ap:SubTopics>").arg(topics);
}

// extra is put right after the first ap:OneTopic, which lets a test add a second ap:OneTopic the
// reader must pass over. A labelFont that is not null is wrapped in the StyleGroup path from which
// DoOpen reads the default label font.
QByteArray Map(const QString &central, const QString &labelFont = QString(), const QString &extra = QString())
{
    QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
            "<ap:Map xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
            "xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\">"
            "<cor:Custom Index=\"0\"/>");
    xml += QStringLiteral("<ap:OneTopic>%1</ap:OneTopic>").arg(central);
    xml += extra;
    if (!labelFont.isNull())
        xml += QStringLiteral("<ap:StyleGroup><ap:LabelTopicDefaultsGroup><ap:DefaultText PlainText=\"Floating Topic\">"
                              "%1</ap:DefaultText></ap:LabelTopicDefaultsGroup></ap:StyleGroup>")
                       .arg(labelFont);
    xml += QStringLiteral("</ap:Map>");
    return xml.toUtf8();
}

class MindManagerImport : public ::testing::Test
{
protected:
    // Each call writes a fresh archive (map1.mmap, map2.mmap and so on) holding Document.xml and a
    // Preview.png entry, then replaces m_host, so a host reference returned by an earlier call
    // must not be used after the next call.
    TImportHost &Import(const QByteArray &document)
    {
        const QString path = m_dir.filePath(QStringLiteral("map%1.mmap").arg(++m_count));
        EXPECT_TRUE(WriteArchive(path, {{QStringLiteral("Document.xml"), document},
                                        {QStringLiteral("Preview.png"), "png"}}));
        m_host = std::make_unique<TImportHost>(new TCVMangermindFrameManager);
        m_host->Open(path);
        return *m_host;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    std::unique_ptr<TImportHost> m_host;
};

// Every subtopic in the outlines below is this tall: the test text height plus 2.
constexpr int kHeight = kTestTextHeight + 2;

} // namespace

TEST_F(MindManagerImport, SubtopicsArePlacedByTheirOffsets)
{
    TImportHost &host = Import(Map(Topic(
            QStringLiteral("中心"), QString(), QString(),
            Sub(Topic(QStringLiteral("r1"), QStringLiteral("40"), QStringLiteral("10"))
                + Topic(QStringLiteral("r2"), QStringLiteral("40."), QStringLiteral("10."))
                + Topic(QStringLiteral("l1"), QStringLiteral("-250"), QStringLiteral("0"))
                + Topic(QStringLiteral("l2"), QStringLiteral("-250.7"), QStringLiteral("5"))
                + Topic(QStringLiteral("cut"), QStringLiteral("12.9"), QString())
                + Topic(QStringLiteral("a very long left topic"), QStringLiteral("-100"), QString())))));
    ASSERT_EQ(host.Captions(), QStringList({"中心"}));
    TORBGraphicNode *main = host.Sheet(0)->GetItem(0);
    // These bounds fit a sheet 3000 wide with the central topic centred: (3000 - 100) / 2 = 1450,
    // and (3000 - 65) / 2 = 1467 with the half pixel cut.
    EXPECT_EQ(main->BoundsRect(), QRect(1450, 1467, 100, 65));
    // The registration made at load time in the manager's file must have run for the registry to
    // give this class name for oftMangerMind.
    EXPECT_EQ(CVFrameManagerClassOf(oftMangerMind).ClassName(),
              QStringLiteral("TCVMangermindFrameManager"));
    // r1 is the first right-side child, so it stands at 1457, 10 above the central top of 1467. r2
    // then adds r1's height, its CY of 10 read from "10.", and the 3 pixel gap.
    const int r2Top = 1457 + kHeight + 10 + 3; // below r1: its height + CY + 3
    const int l2Top = 1457 + kHeight + 5 + 3;  // below l1
    // The widths 21, 31 and 221 go with 2, 3 and 22 characters. Worked: r1 is at 1450 + 100 + 40 +
    // 30 = 1620; l1 is at 1450 - (250 + 30) - 21 = 1149; the long left topic takes l2's right edge
    // of 1170 minus its width 221, giving 949.
    EXPECT_EQ(Outline(host.Sheet(0), odBounds | odSide),
              QStringList({
                      "中心 [1450,1467 100x65] R",
                      // Left: parent's right edge + CX + 30; top: parent's top - 10.
                      QStringLiteral("  r1 [1620,1457 21x%1] R").arg(kHeight),
                      QStringLiteral("  r2 [1620,%1 21x%2] R").arg(r2Top).arg(kHeight),
                      // Negative CX: left side, the offset measured from the
                      // parent's left edge; the first one goes 10 above the parent.
                      QStringLiteral("  l1 [1149,1457 21x%1] L").arg(kHeight),
                      QStringLiteral("  l2 [1149,%1 21x%2] L").arg(l2Top).arg(kHeight),
                      // No CY; below r2, the previous right-side topic, in
                      // line with it whatever its own CX.
                      QStringLiteral("  cut [1620,%1 31x%2] R").arg(r2Top + kHeight + 3).arg(kHeight),
                      // However long, a left-side topic stays left of its
                      // parent, its right edge in line with l2's.
                      QStringLiteral("  a very long left topic [949,%1 221x%2] L")
                              .arg(l2Top + kHeight + 3)
                              .arg(kHeight),
              }));
}

TEST_F(MindManagerImport, FirstChildOnASideStandsAtItsOffset)
{
    // The offset "12.9" is cut to 12, plus the 30 pixel base distance.
    TImportHost &host = Import(Map(Topic(QStringLiteral("c"), QString(), QString(),
                                         Sub(Topic(QStringLiteral("cut"), QStringLiteral("12.9"), QString())))));
    // 1550 is the central topic's right edge, 1450 + 100.
    EXPECT_EQ(host.Sheet(0)->GetItem(0)->FirstChild()->Left(), 1550 + 12 + 30);
}

TEST_F(MindManagerImport, TopicsBelowTheMainTopicsStayOnTheirBranchSide)
{
    // Below the main topics an offset only nudges; a negative one does not
    // flip the topic across its parent. Siblings line up, since a long topic
    // placed closer than a later sibling's offset would cross that sibling's
    // connector line.
    const QString right = Topic(
            QStringLiteral("right"), QStringLiteral("8"), QStringLiteral("0"),
            Sub(Topic(QStringLiteral("plain"), QString(), QString())
                + Topic(QStringLiteral("a long topic right next to its parent"), QStringLiteral("-30."),
                        QStringLiteral("0"),
                        Sub(Topic(QStringLiteral("under"), QString(), QString())
                            + Topic(QStringLiteral("under back"), QStringLiteral("-64.5"), QStringLiteral("15.5"))))
                + Topic(QStringLiteral("another long topic close by"), QStringLiteral("5."), QStringLiteral("0"))
                + Topic(QStringLiteral("far"), QStringLiteral("150."), QStringLiteral("12."))));
    const QString left = Topic(QStringLiteral("left"), QStringLiteral("-8"), QStringLiteral("15.5"),
                               Sub(Topic(QStringLiteral("l1"), QStringLiteral("40"), QString())
                                   + Topic(QStringLiteral("l2"), QString(), QString())));
    // Only right and left are main topics. Offsets further down, such as "-30." under right and
    // "40" under left, must not move a topic to the other side; the side counts and
    // EveryTopicOnItsBranchSide check this.
    TImportHost &host = Import(Map(Topic(QStringLiteral("c"), QString(), QString(), Sub(right + left))));
    TORBGraphicFrame *sheet = host.Sheet(0);
    const TBranchSides sides = BranchSides(sheet->GetItem(0));
    EXPECT_EQ(sides.Left, 1);
    EXPECT_EQ(sides.Right, 1);
    EXPECT_TRUE(EveryTopicOnItsBranchSide(sheet));
    EXPECT_TRUE(SiblingsInFileOrder(sheet));
    EXPECT_TRUE(NoConnectorThroughALabel(sheet));
    EXPECT_TRUE(NoShownTopicsOverlap(sheet));
    EXPECT_TRUE(HeightWithinShownRows(sheet, 20, 10));
}

TEST_F(MindManagerImport, NestingSubTopicGroupsAndFloatingTopics)
{
    // The central topic holds two ap:SubTopics groups with ap:FloatingTopics between them, and
    // extra adds a second ap:OneTopic. Inside a's own group, a further ap:SubTopics wraps a2.
    TImportHost &host = Import(Map(
            Topic(QStringLiteral("root"), QString(), QString(),
                  Sub(Topic(QStringLiteral("a"), QStringLiteral("26"), QStringLiteral("0"),
                            Sub(Topic(QStringLiteral("a1"), QStringLiteral("26"), QStringLiteral("0"))
                                + Sub(Topic(QStringLiteral("a2"), QStringLiteral("26"), QStringLiteral("0")))))
                      + Topic(QStringLiteral("b"), QString(), QString()))
                          + QStringLiteral("<ap:FloatingTopics>") + Topic(QStringLiteral("floating"), QString(), QString())
                          + QStringLiteral("</ap:FloatingTopics>")
                          + Sub(Topic(QStringLiteral("second group"), QString(), QString()))),
            QString(),
            QStringLiteral("<ap:OneTopic>") + Topic(QStringLiteral("other"), QString(), QString())
                    + QStringLiteral("</ap:OneTopic>")));
    ASSERT_EQ(host.SheetCount(), 1);
    // Only the first SubTopics of a topic is read; groups nested in it count.
    EXPECT_EQ(Outline(host.Sheet(0), odVisible | odExpanded),
              QStringList({"root shown +", "  a shown +", "    a1 shown +", "    a2 shown +", "  b shown +"}));
    // a1 and a2 are both a's children, because the group nested in a's first group is read as part
    // of it.
    TORBGraphicNode *a = host.Sheet(0)->GetItem(0)->GetChildItem(0);
    TORBGraphicNode *a1 = a->GetChildItem(0);
    TORBGraphicNode *a2 = a->GetChildItem(1);
    TORBGraphicNode *b = host.Sheet(0)->GetItem(0)->GetChildItem(1);
    // a1 is a's first child, so it stands off a's right edge by its CX of 26 plus the 30 pixel
    // side gap, and 10 above a.
    EXPECT_EQ(a1->Left(), a->Left() + a->Width() + 26 + 30);
    EXPECT_EQ(a1->Top(), a->Top() - 10);
    // b goes below the bottom of a's last child + 20 when that is lower.
    EXPECT_EQ(b->Top(), qMax(a->Top() + a->Height() + 3, a2->Top() + a2->Height() + 20));
    EXPECT_TRUE(b->Description().isEmpty());
}

TEST_F(MindManagerImport, FontsFromTheDefaultLabelFontAndTextRanges)
{
    // ranged's FontRange gives Size 14.8, which is read by its integer part as 14. coloured's
    // range has only Color, so ApplyFont leaves its font as it was.
    const QString topics = Sub(
            Topic(QStringLiteral("plain"), QStringLiteral("26"), QStringLiteral("0"),
                  Sub(Topic(QStringLiteral("inner"), QStringLiteral("26"), QStringLiteral("0"))))
            + Topic(QStringLiteral("ranged"), QStringLiteral("26"), QStringLiteral("0"),
                    Sub(Topic(QStringLiteral("below ranged"), QStringLiteral("26"), QStringLiteral("0"))),
                    QStringLiteral("<ap:FontRange Size=\"14.8\" Name=\"微软雅黑\" From=\"0\" To=\"5\"/>"))
            + Topic(QStringLiteral("coloured"), QStringLiteral("26"), QStringLiteral("0"), QString(),
                    QStringLiteral("<ap:FontRange Color=\"ffdd1652\" From=\"1\" To=\"3\"/>")));
    TImportHost &styled = Import(Map(Topic(QStringLiteral("c"), QString(), QString(), topics),
                                     QStringLiteral("<ap:Font Size=\"10.\" Name=\"Segoe UI\" Bold=\"true\"/>")));
    // Children take their parent's font because the import sets ParentFont, so inner gets Segoe
    // UI/10 and below ranged gets 微软雅黑/14. Bold in the label font is not read.
    EXPECT_EQ(Outline(styled.Sheet(0), odFont),
              QStringList({"c font=Segoe UI/10", "  plain font=Segoe UI/10", "    inner font=Segoe UI/10",
                           "  ranged font=微软雅黑/14", "    below ranged font=微软雅黑/14",
                           // A range that only colours keeps the inherited font.
                           "  coloured font=Segoe UI/10"}));

    // Without the default label font the central topic keeps its own
    // default, and every topic inherits it; a default font without a size
    // keeps the default size.
    const TCVFont defaults;
    const QString expected = QStringLiteral(" font=%1/%2").arg(defaults.Name).arg(defaults.Size);
    TImportHost &plain = Import(Map(Topic(QStringLiteral("c"), QString(), QString(), topics)));
    const QStringList lines = Outline(plain.Sheet(0), odFont);
    // Index 5 in this outline is coloured, after c, plain, inner, ranged and below ranged.
    EXPECT_EQ(lines[0], QStringLiteral("c") + expected);
    EXPECT_EQ(lines[1], QStringLiteral("  plain") + expected);
    EXPECT_EQ(lines[5], QStringLiteral("  coloured") + expected);
    // A label font with only a Name keeps the size that DoOpen reset to TCVFont's default before
    // applying the font.
    TImportHost &sized = Import(Map(Topic(QStringLiteral("c"), QString(), QString(), topics),
                                    QStringLiteral("<ap:Font Name=\"Verdana\"/>")));
    EXPECT_EQ(Outline(sized.Sheet(0), odFont)[0], QStringLiteral("c font=Verdana/%1").arg(defaults.Size));
}

TEST_F(MindManagerImport, TheCentralTopicIs100WideUnlessTheMapsFontNeedsMore)
{
    const QString text(30, QLatin1Char('x'));
    // Without a label font no relayout runs, so 30 characters still sit in the fixed 100 x 65
    // bounds.
    TImportHost &plain = Import(Map(Topic(text, QString(), QString())));
    EXPECT_EQ(plain.Sheet(0)->GetItem(0)->BoundsRect(), QRect(1450, 1467, 100, 65));
    // A label font, even one with only a size, makes DoOpen lay the central topic out again, and
    // this widens it to fit the text.
    TImportHost &styled = Import(Map(Topic(text, QString(), QString()), QStringLiteral("<ap:Font Size=\"12.\"/>")));
    // Text, the ellipse's margins and the pen.
    EXPECT_EQ(styled.Sheet(0)->GetItem(0)->Width(), 30 * kTestCharWidth + 2 * 22 + 1);
}

TEST_F(MindManagerImport, MapsWithoutACentralTopicOrOfAnotherKind)
{
    // Map(QString()) leaves ap:OneTopic empty. DoOpen still makes one sheet, with an empty caption
    // and only the central topic.
    TImportHost &empty = Import(Map(QString()));
    ASSERT_EQ(empty.SheetCount(), 1);
    EXPECT_EQ(empty.Captions(), QStringList({""}));
    EXPECT_EQ(TopicCount(empty.Sheet(0)), 1);
    // A root named Map, or ap:map in lower case, is not ap:Map, so no sheet is made at all.
    EXPECT_EQ(Import("<Map><ap:OneTopic/></Map>").SheetCount(), 0);
    EXPECT_EQ(Import("<ap:map xmlns:ap=\"urn:x\"/>").SheetCount(), 0);
}

TEST_F(MindManagerImport, HostileOffsetsStayInBounds)
{
    // Each CY lies far beyond an int. OffsetOf clamps it, and every stacked position is summed in
    // 64 bits and clamped, so 200 siblings piled below each other cannot overflow. The count of
    // 202 is these 200, far and the central topic.
    QString topics;
    for (int i = 0; i < 200; ++i)
        topics += Topic(QStringLiteral("t"), QStringLiteral("26"), QStringLiteral("99999999999."));
    topics += Topic(QStringLiteral("far"), QStringLiteral("-99999999999."), QStringLiteral("0"));
    TImportHost &host = Import(Map(Topic(QStringLiteral("c"), QString(), QString(), Sub(topics))));
    ASSERT_EQ(TopicCount(host.Sheet(0)), 202);
    TORBGraphicNode *main = host.Sheet(0)->GetItem(0);
    for (TORBGraphicNode *c = main->FirstChild(); c; c = c->NextSibling()) {
        // The bound checked here is 2 to the 30th, on either side of the origin.
        EXPECT_LE(qAbs(qint64(c->Top())), qint64(1) << 30);
        EXPECT_LE(qAbs(qint64(c->Left())), qint64(1) << 30);
    }
}

TEST_F(MindManagerImport, NoShownTopicsOverlapOnAGeneratedMap)
{
    TImportHost &host = Import(GenerateMindManagerDocument(1000));
    EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0)));
}
