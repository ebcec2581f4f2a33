// The writer's layout of the own map format on a small fixture map.

#include "CVError.h"
#include "CVMapWriter.h"
#include "CVXmlWriter.h"
#include "FormatsTestSupport.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLineList.h"
#include "ORBScrollBox.h"

#include <QBuffer>
#include <QDomDocument>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Two sheets: a rectangle centre with a bold, italic child carrying notes,
// icons and a web link; a collapsed child with a child of its own; a
// left-side child; a link line and a line that never found its end. The
// second sheet is empty.
struct FixtureMap
{
    // Declared first so it is built before, and destroyed after, the sheets and topics the
    // pointers below refer to, all of which are made through it.
    TestHost host;
    TORBGraphicFrame *s1, *s2;
    TORBMainNode *A;
    TORBChildNode *B, *C, *D, *E;
    // Kept so the test can compare the written p2 attribute with the line's own second point.
    TORBNodeLinkLine *line;

    FixtureMap()
    {
        s1 = host.NewSheet(QStringLiteral("画布1"));
        // The ampersand and angle brackets must be escaped in the caption attribute; the test
        // reads the caption back through QDomDocument and expects the same text.
        s2 = host.NewSheet(QStringLiteral("画布 & <2>"));
        A = MakeMain(s1, QStringLiteral("中心"), 1450, 1467);
        // The test expects this shape to be written as "0".
        A->SetShape(mnsRectangle);
        B = MakeTopic(A, QStringLiteral("B"), 1600, 1400);
        // The font is a local copy, so bold and italic take effect only once SetFont stores it
        // back.
        TCVFont f = B->Font();
        f.Bold = true;
        f.Italic = true;
        B->SetFont(f);
        // The CR LF pair must reach the file unchanged; the raw-byte check looks for it inside the
        // CDATA section.
        B->SetDescription(QStringLiteral("line 1\r\nline 2"));
        // Two icon indices, so the test expects two img elements, the last holding "3".
        B->Images() << 1 << 3;
        // The ampersands in the query must be escaped on writing and come back as typed when
        // parsed.
        B->SetLink(QStringLiteral("http://example.org/?a=1&b=2"));
        C = MakeTopic(A, QStringLiteral("C"), 1600, 1500);
        D = MakeTopic(C, QStringLiteral("D"), 1700, 1500);
        // C is folded only after D is added under it, so the file must still hold D beneath a
        // collapsed parent.
        C->SetExpanded(false);
        E = MakeTopic(A, QStringLiteral("E"), 1300, 1450);
        // Add returns the new line from B to D; the fixture keeps it for the point comparison.
        line = B->LinkLine()->Add(D);
        // A line with no target: it is written with id "0" and every point at "0,0".
        E->LinkLine()->AddNewItem();
    }

    // Saves through the manager under the given name and parses the bytes back from disk. EXPECT
    // rather than ASSERT is used because gtest's ASSERT macros only work in functions returning
    // void; if parsing fails, the empty document makes every later lookup yield null elements and
    // empty text.
    QDomDocument Save(const QString &file)
    {
        host.Manager().FileName = file;
        host.Manager().Save();
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(ReadBytes(file)));
        return doc;
    }
};

// Returns the tag names of the direct element children in document order, skipping text and CDATA
// nodes, so tests check both which elements appear and their order.
QStringList ChildNames(const QDomElement &e)
{
    QStringList names;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName();
    return names;
}

// A missing element yields a null QDomElement whose text is empty, so an absent field fails as a
// mismatch against "" rather than crashing.
QString Value(const QDomElement &topic, const char *name)
{
    return topic.firstChildElement(QString::fromLatin1(name)).text();
}

} // namespace

TEST(MapWriter, WritesTheFormatsElementsInOrder)
{
    TempFolder dir;
    FixtureMap map;
    const QString file = dir.File(QStringLiteral("fixture.cv"));
    const QDomDocument doc = map.Save(file);
    const QByteArray raw = ReadBytes(file);
    // Compared on raw bytes: the declaration is followed directly by the root element with no
    // newline or indentation.
    EXPECT_TRUE(raw.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\">"));

    const QDomElement root = doc.documentElement();
    // One fileinfo first, then one sheet element per sheet, in the order the sheets were created.
    EXPECT_EQ(ChildNames(root), (QStringList{"fileinfo", "sheet", "sheet"}));
    EXPECT_EQ(ChildNames(root.firstChildElement("fileinfo")), (QStringList{"ver", "remark"}));
    // An empty version is written, and kept, as 1.0.0.
    EXPECT_EQ(root.firstChildElement("fileinfo").firstChildElement("ver").text(), "1.0.0");
    // Saving with an empty version also sets the manager's own version.
    EXPECT_EQ(map.host.Manager().Version(), QStringLiteral("1.0.0"));

    const QDomElement sheet1 = root.firstChildElement("sheet");
    const QDomElement sheet2 = sheet1.nextSiblingElement("sheet");
    EXPECT_EQ(sheet1.attribute("caption"), QStringLiteral("画布1"));
    EXPECT_EQ(sheet2.attribute("caption"), QStringLiteral("画布 & <2>"));
    // The sheet with topics has an image then an items element; the empty sheet has only its
    // image.
    EXPECT_EQ(ChildNames(sheet1), (QStringList{"image", "items"}));
    EXPECT_EQ(ChildNames(sheet2), (QStringList{"image"}));
    for (const QDomElement &s : {sheet1, sheet2}) {
        QImage preview;
        // The preview text is base64 that must decode to a PNG of nonzero width, even for the
        // empty sheet.
        EXPECT_TRUE(preview.loadFromData(QByteArray::fromBase64(s.firstChildElement("image").text().toLatin1()), "PNG"));
        EXPECT_GT(preview.width(), 0);
    }

    // The fields written for every topic, in this fixed order; the central topic then adds shape,
    // and both kinds go on with images, linkline and childs.
    const QStringList values{"id", "text", "left", "top", "width", "height", "fontcolor",
                             "fontsize", "fontname", "fontitalic", "fontbold", "fontunderline",
                             "fontstrikeout", "linewidth", "linecolor", "linestyle", "linetype",
                             "bkcolor", "description", "hint", "link", "linktype", "expanded",
                             "ismain"};
    // The central topic is itself written as a childs element inside items.
    const QDomElement a = sheet1.firstChildElement("items").firstChildElement("childs");
    EXPECT_EQ(ChildNames(a), (values + QStringList{"shape", "images", "linkline", "childs"}));
    EXPECT_EQ(Value(a, "ismain"), "1");
    EXPECT_EQ(Value(a, "shape"), "0");
    EXPECT_EQ(Value(a, "id"), map.A->Identifier());
    EXPECT_EQ(Value(a, "left"), "1450");
    EXPECT_EQ(Value(a, "top"), "1467");
    EXPECT_EQ(Value(a, "fontcolor"), "-16777208"); // never set: the window-text system colour

    // A's children are written in the order they were added: B, C, then E.
    const QDomElement b = a.firstChildElement("childs").firstChildElement("childs");
    EXPECT_EQ(ChildNames(b), (values + QStringList{"images", "linkline"}));
    EXPECT_EQ(Value(b, "text"), "B");
    EXPECT_EQ(Value(b, "ismain"), "0");
    // True font flags are written as "-1", false ones as "0".
    EXPECT_EQ(Value(b, "fontitalic"), "-1");
    EXPECT_EQ(Value(b, "fontbold"), "-1");
    EXPECT_EQ(Value(b, "fontunderline"), "0");
    EXPECT_EQ(Value(b, "fontstrikeout"), "0");
    EXPECT_EQ(Value(b, "linktype"), "0");
    EXPECT_EQ(Value(b, "link"), "http://example.org/?a=1&b=2");
    EXPECT_EQ(ChildNames(b.firstChildElement("images")), (QStringList{"img", "img"}));
    EXPECT_EQ(b.firstChildElement("images").lastChildElement("img").text(), "3");
    // Notes stand unchanged, line breaks included, in one CDATA section.
    EXPECT_TRUE(raw.contains("<description><![CDATA[line 1\r\nline 2]]></description>"));
    // Topics without notes still get an empty CDATA description.
    EXPECT_TRUE(raw.contains("<description><![CDATA[]]></description>"));

    const QDomElement item = b.firstChildElement("linkline").firstChildElement("item");
    EXPECT_EQ(item.attribute("id"), map.D->Identifier());
    // p2 holds the line's second point as "x,y".
    const QPoint p1 = map.line->GetPoint(1);
    EXPECT_EQ(item.attribute("p2"), QStringLiteral("%1,%2").arg(p1.x()).arg(p1.y()));
    EXPECT_EQ(item.attribute("color"), "14198396");
    EXPECT_EQ(item.attribute("penwidth"), "1");
    EXPECT_EQ(item.attribute("linetype"), "0");
    EXPECT_EQ(item.attribute("aroowstype"), "1");
    // E's unfinished line, with its attributes in this exact order.
    EXPECT_TRUE(raw.contains("<item id=\"0\" p1=\"0,0\" p2=\"0,0\" p3=\"0,0\" p4=\"0,0\" color=\"14198396\" penwidth=\"1\" linetype=\"0\" aroowstype=\"1\"/>"));

    // A collapsed topic writes "0"; its child is written all the same.
    const QDomElement c = b.nextSiblingElement("childs");
    EXPECT_EQ(Value(c, "expanded"), "0");
    // The collapsed topic's last element is the childs element holding D.
    EXPECT_EQ(ChildNames(c).last(), "childs");
    const QDomElement e = c.nextSiblingElement("childs");
    // E is the sibling after C; its left is taken from the topic itself.
    EXPECT_EQ(Value(e, "left"), QString::number(map.E->Left()));
    // E has no icons, so there are no img elements.
    EXPECT_TRUE(ChildNames(e.firstChildElement("images")).isEmpty());
}

TEST(MapWriter, CentralTopicsAreExpandedAndPositionsAreSheetCoordinates)
{
    TempFolder dir;
    FixtureMap map;
    // Folding the central topic must not reach the file: it is still written as expanded, "-1".
    map.A->SetExpanded(false);
    // However far the sheet's box is scrolled, topics keep their places.
    auto *box = new TORBScrollBox;
    box->resize(400, 300);
    box->SetFrame(map.s1);
    box->SetScrollPosition(QPoint(300, 200));
    ASSERT_EQ(box->ScrollPosition(), QPoint(300, 200));
    const QDomElement a = map.Save(dir.File(QStringLiteral("a.cv")))
                                  .documentElement().firstChildElement("sheet")
                                  .firstChildElement("items").firstChildElement("childs");
    EXPECT_EQ(Value(a, "expanded"), "-1");
    // Still the fixture's own coordinates, not shifted by the scroll offset.
    EXPECT_EQ(Value(a, "left"), "1450");
    EXPECT_EQ(Value(a, "top"), "1467");
    EXPECT_EQ(map.host.Manager().ScrollX(), 0);
}

TEST(MapWriter, SaveFailsClearlyOnAnUnwritablePath)
{
    FixtureMap map;
    // A file in a folder that does not exist makes Save throw CVError.
    map.host.Manager().FileName = QStringLiteral("/nonexistent-folder/x.cv");
    EXPECT_THROW(map.host.Manager().Save(), CVError);
    // An empty file name throws as well.
    map.host.Manager().FileName.clear();
    EXPECT_THROW(map.host.Manager().Save(), CVError);
}

TEST(MapWriter, PreviewsPaintedInWorkerThreadsGiveTheBytesOfAPlainSequentialSave)
{
    // Five sheets (more than the preview threads at a time), each a tree
    // with texts, notes, icons and link lines, in two fonts.
    TestHost host;
    // Version and remark are set so the hand-built fileinfo below matches the saved one.
    host.Manager().SetVersion(QStringLiteral("1.0.0"));
    host.Manager().SetRemark(QStringLiteral("备注"));
    for (int s = 0; s < 5; ++s) {
        TORBGraphicFrame *sheet = host.NewSheet(QStringLiteral("画布%1").arg(s + 1));
        TORBMainNode *main = MakeMain(sheet, QStringLiteral("中心 %1").arg(s), 1450, 1467);
        TORBGraphicNode *parent = main;
        TORBChildNode *previous = nullptr;
        // Sheet s gets 60 + 40·s topics: 60, 100, 140, 180 and 220.
        for (int i = 0; i < 60 + 40 * s; ++i) {
            TORBChildNode *t = MakeTopic(parent, QStringLiteral("主题 Topic %1").arg(i), 1600 + 150 * (i % 4), 1300 + 25 * i);
            if (i % 3 == 0) {
                TCVFont font = t->Font();
                font.Bold = true;
                font.Size = 14;
                t->SetFont(font);
            }
            if (i % 5 == 0)
                t->SetDescription(QStringLiteral("备注 %1").arg(i));
            if (i % 7 == 0)
                t->InsertIcon(i % 5);
            // Every fourth topic gets a link line from the one before it.
            if (previous && i % 4 == 0)
                previous->LinkLine()->Add(t);
            previous = t;
            // Every tenth topic becomes the parent of the next ten, so the tree deepens: topics 10
            // to 19 hang under topic 9.
            if (i % 10 == 9)
                parent = t;
        }
    }
    TempFolder dir;
    host.Manager().FileName = dir.File(QStringLiteral("m.cv"));
    host.Manager().Save();

    // The same file written in one thread, piece by piece, as saving did
    // before the previews moved to worker threads.
    QByteArray want;
    // The expected bytes go into memory through the same XML writer class the save uses.
    QBuffer buffer(&want);
    buffer.open(QIODevice::WriteOnly);
    TCVXmlWriter xml(&buffer);
    xml.WriteStartDocument();
    xml.WriteStartElement("doc");
    xml.WriteAttribute("name", QStringLiteral("corvanta"));
    xml.WriteStartElement("fileinfo");
    xml.WriteTextElement("ver", QStringLiteral("1.0.0"));
    xml.WriteTextElement("remark", QStringLiteral("备注"));
    xml.WriteEndElement();
    for (int s = 0; s < host.Manager().Count(); ++s) {
        TORBGraphicFrame *sheet = host.Sheet(s);
        xml.WriteStartElement("sheet");
        xml.WriteAttribute("caption", host.Manager().GetItemText(s));
        xml.WriteStartElement("image");
        // The preview for each sheet is painted and encoded in sheet order, between the caption
        // and the items.
        xml.WriteCDATA(QByteArrayView(TORBFrameManager::ImageToHex(
                sheet->ExportPreview(TORBFrameManager::kPreviewMaxPixels))));
        xml.WriteEndElement();
        // One map writer per sheet; each top-level item of the sheet is written inside its own
        // items element.
        TCVMapWriter topics(xml, 0, 0);
        for (int k = 0; k < sheet->Count(); ++k) {
            xml.WriteStartElement("items");
            topics.WriteTopic(sheet->GetItem(k));
            xml.WriteEndElement();
        }
        xml.WriteEndElement();
    }
    xml.WriteEndDocument();

    const QByteArray saved = ReadBytes(host.Manager().FileName);
    // Sizes are compared first, so a mismatch reports both lengths before the byte-for-byte check.
    ASSERT_EQ(saved.size(), want.size());
    EXPECT_TRUE(saved == want) << "the save differs from the sequential writer's bytes";
}

TEST(MapWriter, APreviewPaintedInBandsIsTheOneThreadPicturePixelForPixel)
{
    // A tall sheet with something of every kind: central topics of each
    // shape, topics on both sides in two fonts, notes, icons, web links,
    // folded branches, straight and curved connectors, link lines with
    // each arrow kind (one selected, one reaching down most of the sheet),
    // a selected topic and a text too long for its box.
    TestHost host;
    TORBGraphicFrame *sheet = host.NewSheet(QStringLiteral("画布"));
    std::vector<TORBChildNode *> topics;
    for (int c = 0; c < 3; ++c) {
        // Central topics are 9000 units apart vertically (1000, 10000, 19000), which makes the
        // sheet tall.
        TORBMainNode *main = MakeMain(sheet, QStringLiteral("中心主题 %1").arg(c), 2000, 1000 + 9000 * c);
        // c runs 0, 1, 2, giving each central topic a different shape value.
        main->SetShape(TORBMainNodeShape(c));
        TORBGraphicNode *parent = main;
        for (int i = 0; i < 400; ++i) {
            // Odd topics go left of the centre at 1500 − 40·(i mod 5), even ones right at 2300 +
            // 40·(i mod 5).
            const bool left = i % 2 == 1;
            TORBChildNode *t = MakeTopic(parent, QStringLiteral("主题 Topic %1-%2").arg(c).arg(i),
                                         left ? 1500 - 40 * (i % 5) : 2300 + 40 * (i % 5), 900 + 9000 * c + 22 * i);
            if (i % 3 == 0) {
                TCVFont font = t->Font();
                font.Bold = true;
                font.Size = 14;
                t->SetFont(font);
            }
            if (i % 5 == 0)
                t->SetDescription(QStringLiteral("备注 %1").arg(i));
            if (i % 7 == 0)
                t->InsertIcon(i % 5);
            if (i % 11 == 0)
                t->SetLink(QStringLiteral("https://example.org/%1").arg(i));
            // Only topics that have a connector can get a straight one.
            if (i % 13 == 0 && t->NodeLine())
                t->NodeLine()->SetLineType(nltStraight);
            if (i % 17 == 0)
                t->SetText(QStringLiteral("一段很长很长的主题文字，比它的框还要宽 %1").arg(i));
            topics.push_back(t);
            if (i % 20 == 19)
                parent = t;
        }
    }
    // Each 37th topic is linked to the topic 40 places later; the bound keeps i + 40 inside the
    // 1200 topics, and i mod 4 picks the arrow kind.
    for (size_t i = 0; i + 40 < topics.size(); i += 37) {
        // Add may return null; the arrow kind is set only on a line that was made.
        if (TORBNodeLinkLine *line = topics[i]->LinkLine()->Add(topics[i + 40]))
            line->SetAroowsType(TCVNodeAroowsType(i % 4));
    }
    // From topic 3 under the first centre to the third-to-last under the last one, so this line
    // spans most of the sheet's height.
    if (TORBNodeLinkLine *line = topics[3]->LinkLine()->Add(topics[topics.size() - 3])) {
        line->SetAroowsType(natBoth);
        line->SetSelection(true);
    }
    // Folds topics 40, 137, 234 and so on.
    for (size_t i = 40; i < topics.size(); i += 97)
        topics[i]->SetExpanded(false);
    topics[5]->SetSelection(true);

    // Both the manager's pixel budget and a smaller 150,000, so a down-scaled preview is compared
    // too.
    for (const qint64 maxPixels : {TORBFrameManager::kPreviewMaxPixels, qint64(150'000)}) {
        // One thread gives the reference picture.
        const QImage alone = sheet->ExportPreview(maxPixels, 1);
        // At least 16 rows per band when eight threads split it.
        ASSERT_GT(alone.height(), 8 * 16) << "tall enough for eight bands";
        const QByteArray png = TORBFrameManager::ImageToHex(alone);
        // Counts from two to far more than eight.
        for (const int threads : {2, 3, 5, 8, 1000}) {
            const QImage banded = sheet->ExportPreview(maxPixels, threads);
            EXPECT_TRUE(banded == alone) << threads << " threads, at most " << maxPixels << " pixels";
            // The encoded bytes must match as well, not just the pixels.
            EXPECT_TRUE(TORBFrameManager::ImageToHex(banded) == png) << threads << " threads";
        }
    }
}

TEST(MapWriter, TopicsWrittenAheadOrInTurnGiveTheSameFile)
{
    // The topics are written ahead into a temporary file while the
    // previews are painted; with no temporary folder to write into they
    // are written in turn.
    TestHost host;
    for (int s = 0; s < 3; ++s) {
        TORBGraphicFrame *sheet = host.NewSheet(QStringLiteral("画布%1").arg(s + 1));
        TORBMainNode *main = MakeMain(sheet, QStringLiteral("中心 %1").arg(s), 1450, 1467);
        for (int i = 0; i < 300; ++i) {
            // Texts with an ampersand and angle brackets, so escaping is exercised on both the
            // ahead and in-turn paths.
            TORBChildNode *t = MakeTopic(main, QStringLiteral("主题 %1 & <%2>").arg(i).arg(s), 1600 + 150 * (i % 4), 1300 + 25 * i);
            if (i % 5 == 0)
                t->SetDescription(QStringLiteral("备注 %1").arg(i));
        }
    }
    TempFolder dir;
    host.Manager().FileName = dir.File(QStringLiteral("ahead.cv"));
    host.Manager().Save();
    const QByteArray ahead = ReadBytes(host.Manager().FileName);

    // A file where the temporary folder should be: nothing can be made in it.
    const QByteArray tmp = qgetenv("TMPDIR");
    WriteBytes(dir.File(QStringLiteral("not-a-folder")), "x");
    // On Unix Qt takes its temporary folder from TMPDIR, so pointing it at a plain file stops any
    // temporary file from being made.
    qputenv("TMPDIR", dir.File(QStringLiteral("not-a-folder")).toLocal8Bit());
    host.Manager().FileName = dir.File(QStringLiteral("in-turn.cv"));
    host.Manager().Save();
    // Restored before anything else runs, so later tests see the original environment; an unset
    // variable is unset again rather than set empty.
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    const QByteArray inTurn = ReadBytes(host.Manager().FileName);

    // Makes sure the map is large enough that the comparison is not of two near-empty files.
    ASSERT_GT(ahead.size(), 50'000);
    EXPECT_TRUE(ahead == inTurn) << "the two saves differ";
}
