// Faults of the map format's first design, each with the case that showed it.

#include "CVError.h"
#include "CVFileValidators.h"
#include "CVMapRecords.h"
#include "FormatsTestSupport.h"
#include "MapXml.h"
#include "ORBNodeLinkLineList.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Saves host to file, opens the file in a fresh TestHost and returns the text of the first topic
// of the first sheet, with its notes in notes. After reopening there must be at least one sheet
// holding a topic.
QString SaveAndReopenText(TestHost &host, const QString &file, QString &notes)
{
    host.Manager().FileName = file;
    host.Manager().Save();
    // A separate host, so nothing read back can come from topics still held in memory.
    TestHost back;
    back.Manager().FileName = file;
    back.Manager().Open();
    TORBGraphicNode *n = back.Sheet(0)->GetItem(0);
    notes = n->Description();
    return n->Text();
}

} // namespace

TEST(Faults, NotesHoldingTheCDataEndMarkerReadBack)
{
    TempFolder dir;
    // Each text holds ]]> at a different place, including runs of brackets and an embedded CDATA
    // start.
    for (const QString &notes : {QStringLiteral("a]]>b"), QStringLiteral("]]>"),
                                 QStringLiteral("x]]]>]]>]]"), QStringLiteral("<![CDATA[ ]]> ]]")}) {
        TestHost host;
        MakeMain(host.NewSheet(QStringLiteral("s")), QStringLiteral("t"), 100, 100)
                ->SetDescription(notes);
        QString back;
        SaveAndReopenText(host, dir.File(QStringLiteral("n.cv")), back);
        EXPECT_EQ(back, notes);
    }
}

TEST(Faults, CharactersXmlForbidsAreDroppedSoTheFileStaysReadable)
{
    TempFolder dir;
    TestHost host;
    // Letters a, b and c with a control character, lone high and low surrogates, the noncharacter
    // U+FFFF and a vertical tab between them; only the letters should survive.
    const QString bad = QStringLiteral("a") + QChar(0x01) + QChar(0xD800) + QStringLiteral("b")
                      + QChar(0xFFFF) + QChar(0x0B) + QChar(0xDC00) + QStringLiteral("c");
    TORBMainNode *m = MakeMain(host.NewSheet(QStringLiteral("s") + QChar(0x02)), bad, 100, 100);
    // Only the dropped 0x01 keeps ]] apart from >, so once it is removed the notes read ]]> and
    // must still come back whole.
    m->SetDescription(bad + QStringLiteral("]]") + QChar(0x01) + QStringLiteral(">"));
    m->SetHint(bad);
    const QString file = dir.File(QStringLiteral("c.cv"));
    QString notes;
    EXPECT_EQ(SaveAndReopenText(host, file, notes), QStringLiteral("abc"));
    EXPECT_EQ(notes, QStringLiteral("abc]]>"));
    // The whole file, including the sheet caption with 0x02, must still pass the validator.
    EXPECT_TRUE(ValidateCorvantaFile(file));
}

TEST(Faults, LinkLineItemsAreWrittenWhole)
{
    // Each item carries all its values, whether its line has an end or
    // not, so no item stops the reader half-way.
    TempFolder dir;
    TestHost host;
    TORBMainNode *m = MakeMain(host.NewSheet(QStringLiteral("s")), QStringLiteral("m"), 100, 100);
    TORBChildNode *a = MakeTopic(m, QStringLiteral("a"), 300, 50);
    TORBChildNode *b = MakeTopic(m, QStringLiteral("b"), 300, 150);
    TORBChildNode *gone = MakeTopic(m, QStringLiteral("gone"), 300, 250);
    // a gets three link-line items: to b, one with no end, and to gone. Deleting gone leaves the
    // two that the count below expects.
    a->LinkLine()->Add(b);
    a->LinkLine()->AddNewItem();
    a->LinkLine()->Add(gone);
    gone->Delete();
    host.Manager().FileName = dir.File(QStringLiteral("l.cv"));
    host.Manager().Save();
    const QString xml = QString::fromUtf8(ReadBytes(host.Manager().FileName));
    // Each item must list all nine attributes in this order, each point as two integers that may
    // be negative.
    const QRegularExpression item(QStringLiteral("<item ([^>]*)/>"));
    const QRegularExpression whole(QStringLiteral(
            "^id=\"\\d+\" p1=\"-?\\d+,-?\\d+\" p2=\"-?\\d+,-?\\d+\" p3=\"-?\\d+,-?\\d+\" "
            "p4=\"-?\\d+,-?\\d+\" color=\"-?\\d+\" penwidth=\"\\d+\" linetype=\"\\d+\" aroowstype=\"\\d+\"$"));
    int items = 0;
    for (auto it = item.globalMatch(xml); it.hasNext(); ++items) {
        const QString attributes = it.next().captured(1);
        EXPECT_TRUE(whole.match(attributes).hasMatch()) << attributes.toStdString();
    }
    EXPECT_EQ(items, 2);
    TestHost back;
    back.Manager().FileName = host.Manager().FileName;
    // Reading back must not throw and must rebuild both items on the first child.
    EXPECT_NO_THROW(back.Manager().Open());
    EXPECT_EQ(back.Sheet(0)->GetItem(0)->FirstChild()->NodeLinkLine()->ItemCount(), 2);
}

TEST(Faults, AFailedSaveLeavesThePreviousFileAsItWas)
{
    TempFolder dir;
    const QString file = dir.File(QStringLiteral("keep.cv"));
    WriteBytes(file, "previous contents");
    TestHost host;
    TORBMainNode *m = MakeMain(host.NewSheet(QStringLiteral("s")), QStringLiteral("m"), 100, 100);
    // 3000 long topics make the file outgrow the 200 KiB limit set below, so the write stops
    // part-way.
    for (int i = 0; i < 3000; ++i)
        MakeTopic(m, QStringLiteral("topic %1 with a long enough title").arg(i), 300, 100 + 20 * i);
    host.Manager().FileName = file;

    // The disk fills up half-way through the write.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; while it is
    // ignored the write fails instead, so Save can throw CVError.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 200 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool failed = false;
    try {
        host.Manager().Save();
    } catch (const CVError &) {
        failed = true;
    }
    // The limit and handler come back before the checks and before the second Save, which must
    // succeed at full size.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadBytes(file), QByteArray("previous contents"));
    // No other file is left in the folder after the failed save.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.cv")});

    host.Manager().Save();
    EXPECT_TRUE(ValidateCorvantaFile(file));
}

TEST(Faults, IsMainCountsOnlyDirectlyInItems)
{
    // A central-topic element nested in another topic's childs; neither its ismain mark nor its
    // shape may make it a centre.
    const QByteArray nested = "<childs>" + MainXml("2", "nested", {{"shape", "2"}}) + "</childs>";
    TempFolder dir;
    const QString file = dir.File(QStringLiteral("m.cv"));
    // Two items elements: one holds top with the nested topic, the other holds floating, written
    // with ismain 0.
    WriteBytes(file, MapXml(SheetXml("s", "<items>" + MainXml("1", "top", {}, nested) + "</items>"
                                              + "<items>" + TopicXml("3", "floating") + "</items>")));
    TestHost host;
    host.Manager().FileName = file;
    host.Manager().Open();
    TORBGraphicFrame *sheet = host.Sheet(0);
    // The nested one is an ordinary child; a top topic without the mark is
    // still a centre, so saving keeps it.
    ASSERT_EQ(sheet->Count(), 2);
    EXPECT_EQ(sheet->GetItem(0)->Text(), QStringLiteral("top"));
    EXPECT_EQ(sheet->GetItem(1)->Text(), QStringLiteral("floating"));
    EXPECT_TRUE(dynamic_cast<TORBMainNode *>(sheet->GetItem(1)));
    TORBGraphicNode *child = sheet->GetItem(0)->FirstChild();
    ASSERT_TRUE(child);
    EXPECT_FALSE(dynamic_cast<TORBMainNode *>(child));
    EXPECT_EQ(child->ParentNode(), sheet->GetItem(0));

    host.Manager().Save();
    const QByteArray saved = ReadBytes(file);
    // On saving, both top-level topics carry ismain 1 and only the nested one carries 0, so
    // floating changes from 0 to 1.
    EXPECT_EQ(saved.count("<ismain>1</ismain>"), 2);
    EXPECT_EQ(saved.count("<ismain>0</ismain>"), 1);
}

TEST(Faults, DeepBranchesAreReadAndWrittenWithoutRecursion)
{
    TempFolder dir;
    // Each new topic is a child of the one made before it, 3000 levels down.
    const int depth = 3000;
    TestHost host;
    TORBGraphicFrame *sheet = host.NewSheet(QStringLiteral("s"));
    TORBGraphicNode *n = MakeMain(sheet, QStringLiteral("root"), 100, 100);
    for (int i = 0; i < depth; ++i)
        n = MakeTopic(n, QStringLiteral("d%1").arg(i), 200 + i, 100);
    const QString file = dir.File(QStringLiteral("deep.cv"));
    host.Manager().FileName = file;
    host.Manager().Save();
    TestHost back;
    back.Manager().FileName = file;
    back.Manager().Open();
    int levels = 0;
    // Follows first children downward and counts the steps, so the root itself is not counted.
    for (TORBGraphicNode *p = back.Sheet(0)->GetItem(0); p->FirstChild(); p = p->FirstChild())
        ++levels;
    EXPECT_EQ(levels, depth);

    // Beyond what any map needs, a crafted file gets a clear error.
    QByteArray crafted = "<doc name=\"corvanta\"><fileinfo/><sheet caption=\"s\"><items>";
    // Each round opens two childs elements, which takes the nesting past kMaxTopicDepth. The file
    // is never closed, yet the expected message shows that the depth error is reported rather than
    // the unfinished XML.
    for (int i = 0; i <= TCVMapRecords::kMaxTopicDepth + 1; ++i)
        crafted += "<childs><childs>";
    WriteBytes(file, crafted);
    TestHost refused;
    refused.Manager().FileName = file;
    try {
        refused.Manager().Open();
        FAIL() << "no error";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("层次过深"))) << e.message().toStdString();
    }
    // A refused open leaves no sheet behind.
    EXPECT_EQ(refused.Manager().Count(), 0);
}

TEST(Faults, ThePreviewNeverMakesASaveFail)
{
    TempFolder dir;
    TestHost host;
    // An empty sheet, then a sheet whose topic lies 60000 pixels out, far beyond a new sheet's
    // 3000-pixel ranges.
    host.NewSheet(QStringLiteral("empty"));
    TORBGraphicFrame *huge = host.NewSheet(QStringLiteral("huge"));
    TORBMainNode *m = MakeMain(huge, QStringLiteral("m"), 10, 10);
    MakeTopic(m, QStringLiteral("far"), 60000, 60000);
    host.Manager().FileName = dir.File(QStringLiteral("p.cv"));
    ASSERT_NO_THROW(host.Manager().Save());
    const QString xml = QString::fromUtf8(ReadBytes(host.Manager().FileName));
    // Captures the base64 text of each sheet's preview; base64 never holds ], so the character
    // class stops at the CDATA end.
    const QRegularExpression image(QStringLiteral("<image><!\\[CDATA\\[([^\\]]*)\\]\\]></image>"));
    QList<QImage> previews;
    for (auto it = image.globalMatch(xml); it.hasNext();) {
        QImage preview;
        EXPECT_TRUE(preview.loadFromData(QByteArray::fromBase64(it.next().captured(1).toLatin1()), "PNG"));
        previews << preview;
    }
    ASSERT_EQ(previews.size(), 2);
    // The empty sheet's preview stays within 200 x 200. The large sheet's check uses qint64 so
    // that the product of its sides cannot overflow int.
    EXPECT_LE(previews[0].width() * previews[0].height(), 200 * 200);
    // Scaled to the cap (give or take the rounding of each side).
    EXPECT_LE(qint64(previews[1].width()) * previews[1].height(), TORBFrameManager::kPreviewMaxPixels * 101 / 100);
    // Still wider than 100 pixels, so the cap shrinks the large preview rather than dropping it.
    EXPECT_GT(previews[1].width(), 100);
}
