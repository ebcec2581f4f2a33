// XMind workbooks: sheets, topic groups, titles, labels, notes, folding,
// placement and scroll ranges, on small archives built here.

#include "ArchiveTestSupport.h"
#include "ImportPlacement.h"
#include "TopicOverlap.h"

#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFrameManagerRegistry.h"
#include "CVImportLimits.h"
#include "CVXmindFrameManager.h"
#include "CorpusTestSupport.h"
#include "ORBChildNode.h"
#include "ORBFrameEx.h"
#include "ORBMainNode.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Wraps sheet markup in the xmap-content root that DoOpen requires. An empty string gives a
// workbook with no sheets.
QByteArray Workbook(const QString &sheets)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                           "<xmap-content xmlns=\"urn:xmind:xmap:xmlns:content:2.0\" "
                           "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\" version=\"2.0\">")
            + sheets + QStringLiteral("</xmap-content>"))
            .toUtf8();
}

// The title comes after the root topic here. The reader looks up "title" and "topic" by name, so
// this order does not matter.
QString Sheet(const QString &title, const QString &rootTopic)
{
    return QStringLiteral("<sheet id=\"s\">%1<title>%2</title></sheet>").arg(rootTopic, title);
}

class XmindImport : public ::testing::Test
{
protected:
    // Each call writes a new numbered archive in the test's temporary folder, so one test can hold
    // several. meta.xml is an unrelated entry the importer ignores.
    QString Archive(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("map%1.xmind").arg(++m_count));
        EXPECT_TRUE(WriteArchive(path, {{QStringLiteral("content.xml"), content},
                                        {QStringLiteral("meta.xml"), "<meta/>"}}));
        return path;
    }
    // Replaces m_host, destroying the previous host. A reference returned by an earlier call must
    // not be used after the next call.
    TImportHost &Import(const QByteArray &content)
    {
        m_host = std::make_unique<TImportHost>(new TCVXmindFrameManager);
        m_host->Open(Archive(content));
        return *m_host;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    std::unique_ptr<TImportHost> m_host;
};

} // namespace

TEST_F(XmindImport, EverySheetGetsItsCaptionAndACentralTopicInTheMiddle)
{
    TImportHost &host = Import(Workbook(
            Sheet(QStringLiteral("A"), QStringLiteral("<topic><title>中心 A</title></topic>"))
            + Sheet(QStringLiteral("B"),
                    QStringLiteral("<topic><title>中心 B</title><labels><label>标签</label></labels>"
                                   "<notes><plain>说明</plain></notes></topic>"))));
    ASSERT_EQ(host.Captions(), QStringList({"A", "B"}));
    for (int i = 0; i < 2; ++i) {
        TORBGraphicFrame *sheet = host.Sheet(i);
        // A sheet holding only a root topic gets exactly one item, the central topic.
        ASSERT_EQ(sheet->Count(), 1);
        auto *main = dynamic_cast<TORBMainNode *>(sheet->GetItem(0));
        ASSERT_NE(main, nullptr);
        // 100 x 65; the layout with font 12 only widens a topic whose
        // content needs more: B's text, margins and notes marker (3 pixels
        // clear of the text) take 104.
        EXPECT_EQ(main->BoundsRect(), QRect(1450, 1467, i == 0 ? 100 : 104, 65));
        EXPECT_EQ(main->Font().Size, 12);
        EXPECT_TRUE(main->ID().isEmpty());
        EXPECT_EQ(main->Tag(), 0);
    }
    EXPECT_EQ(host.Sheet(1)->GetItem(0)->Text(), QStringLiteral("中心 B"));
    EXPECT_EQ(host.Sheet(1)->GetItem(0)->Hint(), QStringLiteral("标签"));
    EXPECT_EQ(host.Sheet(1)->GetItem(0)->Description(), QStringLiteral("说明"));
    // The registration in the manager's source maps oftXMind to this class name.
    EXPECT_EQ(CVFrameManagerClassOf(oftXMind).ClassName(), QStringLiteral("TCVXmindFrameManager"));
}

TEST_F(XmindImport, TopicsOfEveryGroupTitlesLabelsNotesAndPlaces)
{
    // This one sheet mixes an attached group, a detached group, a bare topic directly in
    // "children", and a topic inside "extensions" that must not be read.
    TImportHost &host = Import(Workbook(Sheet(
            QStringLiteral("S"),
            QStringLiteral(
                    "<topic><title>Root</title><children>"
                    "<topics type=\"attached\">"
                    "<topic><title>one</title>"
                    "<labels><label>first</label><label>second</label></labels>"
                    "<notes><plain>line1&#13;\nline2</plain><html><xhtml:p>line1</xhtml:p></html></notes>"
                    "<children><topics type=\"attached\"><topic><title>a</title></topic>"
                    "<topic><title>b</title></topic></topics></children></topic>"
                    "<topic id=\"untitled\"/>"
                    "</topics>"
                    "<topics type=\"detached\"><topic><title></title></topic></topics>"
                    "<topic><title>bare</title></topic>"
                    "<extensions><topic><title>not a topic</title></topic></extensions>"
                    "</children></topic>"))));
    TORBGraphicFrame *sheet = host.Sheet(0);
    // Only the first label becomes the hint. Only the plain notes are kept, with &#13; giving the
    // \r. The id-only topic gets the default title, and the detached group's topic follows the
    // attached ones at the same level. Every topic is on the right, because BuildSheet sets IsLeft
    // to false.
    EXPECT_EQ(Outline(sheet, odSide | odHint | odNotes),
              QStringList({"Root R hint= notes=",
                           "  one R hint=first notes=line1\r\nline2",
                           "    a R hint= notes=",
                           "    b R hint= notes=",
                           "  新标题 R hint= notes=",
                           "    R hint= notes=", // an empty title is a blank
                           "  bare R hint= notes="}));
    TORBGraphicNode *root = sheet->GetItem(0);
    TORBGraphicNode *one = root->GetChildItem(0);
    TORBGraphicNode *a = one->GetChildItem(0);
    TORBGraphicNode *b = one->GetChildItem(1);
    // The first right-side child goes beside its parent, 10 above its top;
    // the next ones 10 below the previous, in line with it.
    EXPECT_EQ(one->Left(), 1600);
    // The central topic's top is 1467 (see the first test), so 1467 - 10 = 1457.
    EXPECT_EQ(one->Top(), 1457);
    // With the tests' text measure, a one-line topic is the text height plus 2.
    EXPECT_EQ(one->Height(), kTestTextHeight + 2);
    EXPECT_EQ(a->Top(), one->Top() - 10);
    EXPECT_EQ(b->Top(), a->Top() + a->Height() + 10);
    EXPECT_EQ(b->Left(), a->Left());
    // b's bottom (1489) reaches below one's bottom + 10 (1483): the next
    // child of the root goes 20 below it.
    TORBGraphicNode *untitled = root->GetChildItem(1);
    EXPECT_EQ(untitled->Top(), b->Top() + b->Height() + 20);
    EXPECT_EQ(untitled->Left(), 1600);
    // The bare topic follows the untitled group topic by the ordinary gap of 10, since that topic
    // has no children.
    EXPECT_EQ(root->GetChildItem(2)->Top(), untitled->Top() + untitled->Height() + 10);
    // Index 0 is the central topic. No branch here is folded, so every other topic is visible.
    for (int i = 1; i < TopicCount(sheet); ++i) {
        EXPECT_EQ(TopicAt(sheet, i)->Font().Size, 12);
        EXPECT_TRUE(TopicAt(sheet, i)->Visible());
    }
}

TEST_F(XmindImport, FoldedBranchesAreCollapsedWithTheirTopicsHidden)
{
    TImportHost &host = Import(Workbook(Sheet(
            QStringLiteral("S"),
            QStringLiteral("<topic><title>Root</title><children><topics type=\"attached\">"
                           "<topic branch=\"folded\"><title>F</title><children><topics type=\"attached\">"
                           "<topic><title>f1</title><children><topics type=\"attached\">"
                           "<topic><title>g</title></topic></topics></children></topic>"
                           "<topic><title>f2</title></topic>"
                           "</topics></children></topic>"
                           "<topic branch=\"FOLDED\"><title>U</title><children><topics type=\"attached\">"
                           "<topic><title>u1</title></topic></topics></children></topic>"
                           "<topic branch=\"folded\"><title>leaf</title></topic>"
                           "</topics></children></topic>"))));
    TORBGraphicFrame *sheet = host.Sheet(0);
    // "+" marks an expanded topic and "-" a collapsed one. f1 and g are hidden even though f1 is
    // not folded, because F above them is. U's "FOLDED" is not the exact word, so U stays open. A
    // folded leaf still shows "+", since it has nothing to collapse.
    EXPECT_EQ(Outline(sheet, odVisible | odExpanded),
              QStringList({"Root shown +",
                           "  F shown -",
                           "    f1 hidden +",
                           "      g hidden +",
                           "    f2 hidden +",
                           "  U shown +",
                           "    u1 shown +",
                           "  leaf shown +"}));
    // F keeps no room for its hidden subtree: the next sibling follows F
    // itself, as after folding F by hand.
    TORBGraphicNode *f = sheet->GetItem(0)->GetChildItem(0);
    TORBGraphicNode *u = sheet->GetItem(0)->GetChildItem(1);
    // The gap is allowed anywhere from the ordinary 10 up to 20. It is never as large as F's
    // hidden subtree would need.
    const int gap = u->Top() - (f->Top() + f->Height());
    EXPECT_GE(gap, 10);
    EXPECT_LE(gap, 20);
}

TEST_F(XmindImport, FoldsInsideFoldsKeepNoRoomOnceOpened)
{
    // Builds a topic with optional attributes. Any children are wrapped in one attached group.
    const auto topic = [](const QString &title, const QString &attributes, const QString &children) {
        return QStringLiteral("<topic%1><title>%2</title>%3</topic>")
                .arg(attributes, title,
                     children.isEmpty() ? QString()
                                        : QStringLiteral("<children><topics type=\"attached\">%1</topics></children>")
                                                  .arg(children));
    };
    const QString folded = QStringLiteral(" branch=\"folded\"");
    const QString leaves = topic(QStringLiteral("a"), {}, {}) + topic(QStringLiteral("b"), {}, {})
                         + topic(QStringLiteral("c"), {}, {}) + topic(QStringLiteral("d"), {}, {});
    // Folded topics are F, F1, G, G1 and G11, which gives the five counted below. H is an open
    // sibling after them.
    const QString root = topic(
            QStringLiteral("Root"), {},
            topic(QStringLiteral("F"), folded,
                  topic(QStringLiteral("F1"), folded, leaves) + topic(QStringLiteral("F2"), {}, {})
                          + topic(QStringLiteral("F3"), {}, {}))
                    + topic(QStringLiteral("G"), folded,
                            topic(QStringLiteral("G1"), folded,
                                  topic(QStringLiteral("G11"), folded, leaves) + topic(QStringLiteral("G12"), {}, {}))
                                    + topic(QStringLiteral("G2"), {}, {}))
                    + topic(QStringLiteral("H"), {}, {}));
    TImportHost &host = Import(Workbook(Sheet(QStringLiteral("S"), root)));
    TORBGraphicFrame *sheet = host.Sheet(0);
    // Looks a topic up by its text. It reports a failure and returns null when the text is absent;
    // the ASSERT below then stops the case.
    const auto find = [sheet](const char *text) -> TORBGraphicNode * {
        for (int i = 0; i < TopicCount(sheet); ++i)
            if (TopicAt(sheet, i)->Text() == QLatin1String(text))
                return TopicAt(sheet, i);
        ADD_FAILURE() << text;
        return nullptr;
    };
    int checked = 0;
    EXPECT_TRUE(FoldsKeepNoRoom(sheet, 10, checked));
    EXPECT_EQ(checked, 5); // F, F1, G, G1 and G11
    struct Case
    {
        const char *Outer, *Inner, *Next;
    };
    // The order matters. The third case opens G1, which is only visible because the second case
    // already opened G. Each inner branch stays folded, so the next sibling sits 10 below the
    // inner topic itself.
    const Case cases[] = {{"F", "F1", "F2"}, {"G", "G1", "G2"}, {"G1", "G11", "G12"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Outer);
        TORBGraphicNode *inner = find(c.Inner);
        TORBGraphicNode *next = find(c.Next);
        ASSERT_TRUE(inner && next);
        find(c.Outer)->SetExpanded(true);
        EXPECT_TRUE(inner->Visible());
        EXPECT_EQ(next->Top() - (inner->Top() + inner->Height()), 10);
        EXPECT_TRUE(NoShownTopicsOverlap(sheet));
    }
    // After F, G and G1 were opened above, the branches still folded are F1 and G11, hence two.
    const std::vector<TORBGraphicNode *> opened = OpenEveryBranch(sheet);
    EXPECT_EQ(opened.size(), 2u);
    checked = 0;
    EXPECT_TRUE(OpenedFoldsLeaveNoBand(opened, 10, checked));
    EXPECT_EQ(checked, 2);
    EXPECT_TRUE(NoShownTopicsOverlap(sheet));
}

TEST_F(XmindImport, ScrollRangesGrowOnceByFiveHundredAndNeverHideATopic)
{
    QString topics;
    // Titles t00 to t89 are zero-padded so every topic has the same width.
    for (int i = 0; i < 90; ++i)
        topics += QStringLiteral("<topic><title>t%1</title></topic>").arg(i, 2, 10, QLatin1Char('0'));
    // 150 characters: 1501 wide at 1600, right edge 3101.
    const QString longTitle(150, QLatin1Char('w'));
    TImportHost &host = Import(Workbook(Sheet(
            QStringLiteral("S"),
            QStringLiteral("<topic><title>Root</title><children><topics type=\"attached\">"
                           "<topic><title>%1</title></topic>%2</topics></children></topic>")
                    .arg(longTitle, topics))));
    // The manager keeps its own scroll ranges, separate from the sheet's.
    auto &manager = static_cast<TCVXmindFrameManager &>(host.Manager());
    TORBGraphicFrame *sheet = host.Sheet(0);
    TORBGraphicNode *wide = sheet->GetItem(0)->GetChildItem(0);
    ASSERT_EQ(wide->Left() + wide->Width(), 3101);
    // Horizontally one topic passed 3000 (once), vertically the topics
    // passed 3000 and then 3500.
    EXPECT_EQ(manager.HScrollRange(), 3500);
    EXPECT_EQ(manager.VScrollRange(), 4000);
    // The last of the 91 children of the root.
    TORBGraphicNode *last = sheet->GetItem(0)->LastChild();
    ASSERT_GT(last->Top() + last->Height(), 3500);
    // The sheet itself always reaches past every topic.
    EXPECT_GE(sheet->HorzRange(), 3101);
    EXPECT_GE(sheet->VertRange(), last->Top() + last->Height());

    // A title far wider than one step of 500: the manager's range takes its
    // one step, and the sheet still reaches past the topic.
    TImportHost &wider = Import(Workbook(Sheet(
            QStringLiteral("S"),
            QStringLiteral("<topic><title>Root</title><children><topics type=\"attached\">"
                           "<topic><title>%1</title></topic></topics></children></topic>")
                    .arg(QString(400, QLatin1Char('w'))))));
    TORBGraphicNode *huge = wider.Sheet(0)->GetItem(0)->GetChildItem(0);
    // GrowScrollRanges adds at most one kScrollStep per topic, so this single wide topic leaves
    // the manager at 3500, as in the first workbook. The frame is still raised to at least the
    // topic's right edge plus kScrollStep.
    EXPECT_EQ(static_cast<TCVXmindFrameManager &>(wider.Manager()).HScrollRange(), 3500);
    EXPECT_GE(wider.Sheet(0)->HorzRange(), huge->Left() + huge->Width());
}

TEST_F(XmindImport, WithoutAHandlerEverySheetGoesIntoTheGivenFrame)
{
    const QString path = Archive(Workbook(
            Sheet(QStringLiteral("A"), QStringLiteral("<topic><title>a</title></topic>"))
            + Sheet(QStringLiteral("B"), QStringLiteral("<topic><title>b</title></topic>"))));
    // DoOpen is called on a bare manager, with no host around it.
    TCVXmindFrameManager manager;
    TORBFrameEx frame;
    manager.DoOpen(path, &frame);
    // Both sheets' central topics land in the one frame passed in, and the manager itself holds no
    // frames.
    ASSERT_EQ(frame.Count(), 2);
    EXPECT_EQ(frame.GetItem(0)->Text(), QStringLiteral("a"));
    EXPECT_EQ(frame.GetItem(1)->Text(), QStringLiteral("b"));
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(XmindImport, OtherRootsUnreadableArchivesAndBadXml)
{
    // The root is not xmap-content, so DoOpen returns before making anything.
    EXPECT_EQ(Import("<xmap><sheet><topic><title>x</title></topic></sheet></xmap>").SheetCount(), 0);

    // What the validator refuses with its message, the importer skips silently.
    const QStringList silent = {
            m_dir.filePath(QStringLiteral("missing.xmind")),
            [&] {
                const QString p = m_dir.filePath(QStringLiteral("noentry.xmind"));
                // Entry names are exact, so "Content.xml" is not the entry read.
                WriteArchive(p, {{QStringLiteral("Content.xml"), Workbook(QString())}});
                return p;
            }(),
            [&] {
                const QString p = m_dir.filePath(QStringLiteral("broken.xmind"));
                WriteFileBytes(p, QByteArray("PK\x03\x04") + " not really an archive");
                return p;
            }(),
            [&] {
                const QString p = m_dir.filePath(QStringLiteral("bomb.xmind"));
                // An entry that claims 1024 bytes but inflates to 64 MB.
                WriteFileBytes(p, LyingArchive(QStringLiteral("content.xml"), 1024, 64 << 20));
                return p;
            }(),
    };
    // Each case ends with nothing made and no exception, where the validator would raise its
    // message.
    for (const QString &path : silent) {
        TImportHost host(new TCVXmindFrameManager);
        EXPECT_NO_THROW(host.Open(path)) << path.toStdString();
        EXPECT_EQ(host.SheetCount(), 0) << path.toStdString();
    }

    // A malformed document raises the XML reader's error before any sheet.
    TImportHost host(new TCVXmindFrameManager);
    // The sheet element is never closed. The whole document is parsed before the sheet loop, so
    // the error comes before any sheet exists.
    EXPECT_THROW(host.Open(Archive("<xmap-content><sheet></xmap-content>")), CVError);
    EXPECT_EQ(host.SheetCount(), 0);
}

TEST_F(XmindImport, ABranchDeeperThanTheMapReaderAllowsStopsWithAClearError)
{
    // Each level adds children/topics/topic. The groups have no type attribute and are still read.
    constexpr int depth = 10001;
    QString xml = QStringLiteral("<topic><title>Root</title>");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<children><topics><topic><title>d</title>");
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("</topic></topics></children>");
    xml += QStringLiteral("</topic>");
    m_host = std::make_unique<TImportHost>(new TCVXmindFrameManager);
    try {
        m_host->Open(Archive(Workbook(Sheet(QStringLiteral("S"), xml))));
        FAIL() << "no error";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("层次过深"))) << e.what();
    }
    // What was made before stays.
    ASSERT_EQ(m_host->SheetCount(), 1);
    // 10001 topics, central included, means 10000 nested topics were made. The walk checks depth +
    // 1, so CheckDepth(10000) passed and CheckDepth(10001) raised the error. FinishAfterFailure
    // keeps what was made.
    EXPECT_EQ(TopicCount(m_host->Sheet(0)), depth);
}

TEST_F(XmindImport, AnImportedMapSavesInTheOwnFormat)
{
    TImportHost &host = Import(Workbook(Sheet(
            QStringLiteral("S"), QStringLiteral("<topic><title>Root</title><children><topics>"
                                                "<topic><title>t</title></topic></topics></children></topic>"))));
    // Saving goes to the manager's FileName, set here to a new path in the temporary folder.
    host.Manager().FileName = m_dir.filePath(QStringLiteral("saved.cv"));
    host.Manager().DoSave();
    EXPECT_TRUE(ValidateCorvantaFile(host.Manager().FileName));
    // The saved file is reopened by the plain base manager, and its bounds must match the imported
    // sheet topic for topic.
    TImportHost again(new TORBFrameManager);
    again.Open(host.Manager().FileName);
    ASSERT_EQ(again.SheetCount(), 1);
    EXPECT_EQ(Outline(again.Sheet(0), odBounds), Outline(host.Sheet(0), odBounds));
}

TEST_F(XmindImport, SettledShiftsPutEveryTopicWhereImmediateShiftsDo)
{
    // Heights that vary with the text, so that folding shifts siblings both
    // above and below, and earlier siblings slide past later ones' middles.
    const TORBChildNode::TScopedTextMeasure varyingHeights([](const TORBChildNode &, const QString &text) {
        // Heights vary with the text: "tall" adds 30, texts of two characters or fewer add 0, and
        // others add 9 × (hash mod 4), that is 0, 9, 18 or 27.
        const int extra = text.startsWith(QLatin1String("tall")) ? 30
                        : text.size() <= 2                         ? 0
                                                                   : 9 * int(qHash(text) % 4);
        return QSize(kTestCharWidth * int(text.size()), kTestTextHeight + extra);
    });
    // Folds inside B shift A down past B's middle; the last fold, whose
    // first child is taller than it, then shifts A up again.
    QString folds;
    // Ten folded topics f0 to f9 under B, each with one child. Only f9's child is "tall".
    for (int i = 0; i < 10; ++i)
        folds += QStringLiteral("<topic branch=\"folded\"><title>f%1</title><children><topics>"
                                "<topic><title>%2</title></topic></topics></children></topic>")
                         .arg(i)
                         .arg(i == 9 ? QStringLiteral("tall") : QStringLiteral("x"));
    const QString slide = Archive(Workbook(Sheet(
            QStringLiteral("S"), QStringLiteral("<topic><title>Root</title><children><topics>"
                                                "<topic><title>A</title></topic>"
                                                "<topic><title>B</title><children><topics>%1"
                                                "</topics></children></topic>"
                                                "</topics></children></topic>")
                                         .arg(folds))));
    // The built workbook and a generated one are always checked. The corpus workbooks are added
    // only when the corpus exists.
    QStringList paths = {slide, Archive(GenerateXmindContent(3000))};
    if (HaveCorpus())
        paths << CorpusDir() + QStringLiteral("/xmind/x8-r378-design-patterns-zh.xmind")
              << CorpusDir() + QStringLiteral("/xmind/x8-r377-pro-features.xmind");
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        TImportHost settled(new TCVXmindFrameManager);
        settled.Open(path);
        auto *immediate = new TCVXmindFrameManager;
        // Switches this manager to having the engine make shifts as each branch folds, instead of
        // settling them at the end.
        immediate->SetDeferShifts(false);
        TImportHost direct(immediate);
        direct.Open(path);
        ASSERT_EQ(settled.SheetCount(), direct.SheetCount());
        for (int i = 0; i < settled.SheetCount(); ++i) {
            const int details = odBounds | odSide | odVisible | odExpanded;
            EXPECT_EQ(Outline(settled.Sheet(i), details), Outline(direct.Sheet(i), details));
            // The scroll ranges must agree as well, since GrowScrollRanges runs while topics are
            // placed.
            EXPECT_EQ(settled.Manager().HScrollRange(), direct.Manager().HScrollRange());
            EXPECT_EQ(settled.Manager().VScrollRange(), direct.Manager().VScrollRange());
        }
    }
    // This comes after the loop, so the archives built here are compared even without a corpus.
    CV_REQUIRE_CORPUS();
}

TEST_F(XmindImport, NoShownTopicsOverlapOnAGeneratedWorkbook)
{
    for (const bool folded : {false, true}) {
        // A generated workbook of 1000 topics, once without folds and once with them.
        TImportHost &host = Import(GenerateXmindContent(1000, folded));
        EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0))) << (folded ? "folded" : "unfolded");
    }
}

TEST_F(XmindImport, NewerWorkbooksAreReadFromTheirJsonContentAndABrokenOneFromTheXml)
{
    // Newer workbooks keep the map in content.json; content.xml is a stub.
    const QByteArray stub = Workbook(Sheet(QStringLiteral("Warning"),
                                           QStringLiteral("<topic id=\"w\"><title>Warning</title></topic>")));
    // Topic "b" has no title, so it gets the default title. "attached" sorts before "detached", so
    // "floating" comes last at the first level. The root's notes come from notes.plain.content.
    const QByteArray json = R"([{"id":"s1","class":"sheet","title":"导图 1","rootTopic":{"id":"r","title":"Java",
        "notes":{"plain":{"content":"root note"}},
        "children":{"attached":[
            {"id":"a","title":"对象","labels":["L1"],"branch":"folded",
             "children":{"attached":[{"id":"a1","title":"类"}]}},
            {"id":"b"},
            {"id":"c","title":"容器","notes":{"plain":{"content":"n"}}}],
          "detached":[{"id":"d","title":"floating"}]}}}])";
    struct TCase
    {
        const char *Name;
        QByteArray Json;
        QString Caption;
        QStringList Outline;
    } cases[] = {
        {"json", json, QStringLiteral("导图 1"),
         {QStringLiteral("Java hint= notes=root note"), QStringLiteral("  对象 hint=L1 notes="),
          QStringLiteral("    类 hint= notes="), QStringLiteral("  新标题 hint= notes="),
          QStringLiteral("  容器 hint= notes=n"), QStringLiteral("  floating hint= notes=")}},
        {"broken json", "[{\"rootTopic\":", QStringLiteral("Warning"), {QStringLiteral("Warning hint= notes=")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = m_dir.filePath(QStringLiteral("zen%1.xmind").arg(++m_count));
        ASSERT_TRUE(WriteArchive(path, {{QStringLiteral("content.xml"), stub},
                                        {QStringLiteral("content.json"), c.Json}}));
        TImportHost host(new TCVXmindFrameManager);
        ASSERT_NO_THROW(host.Open(path));
        ASSERT_EQ(host.SheetCount(), 1);
        EXPECT_EQ(host.Captions()[0], c.Caption);
        EXPECT_EQ(Outline(host.Sheet(0), odHint | odNotes), c.Outline);
    }
}

TEST_F(XmindImport, AWorkbookOfTooManySheetsOpensNothingWithAClearError)
{
    // A sheet costs the file a few bytes and the program a sheet, a central
    // topic and, in the editor, a view and a tab: past the bound nothing is
    // made. Sheets of the JSON form without a root topic make none and do
    // not count.
    const auto xml = [](int sheets) {
        QString all;
        for (int i = 0; i < sheets; ++i)
            all += QStringLiteral("<sheet><title>s%1</title><topic><title>c</title></topic></sheet>").arg(i);
        return Workbook(all);
    };
    // Sheets with an empty rootTopic come first. OpenJson skips them and leaves them out of the
    // count it checks. chop removes the trailing comma.
    const auto json = [](int sheets, int withoutRoot) {
        QByteArray all = "[";
        for (int i = 0; i < withoutRoot; ++i)
            all += "{\"title\":\"none\",\"rootTopic\":{}},";
        for (int i = 0; i < sheets; ++i)
            all += QStringLiteral("{\"title\":\"s%1\",\"rootTopic\":{\"title\":\"c\"}},").arg(i).toUtf8();
        all.chop(1);
        return all + "]";
    };
    const QByteArray stub = Workbook(Sheet(QStringLiteral("Warning"), QStringLiteral("<topic/>")));
    // The same bound the importer enforces through TCVImportCounter::CheckSheets.
    const int bound = kCVImportMaxSheets;
    const struct
    {
        const char *Name;
        TArchiveEntries Entries;
        int Sheets; // -1: refused
    } cases[] = {
        {"xml at the bound", {{QStringLiteral("content.xml"), xml(bound)}}, bound},
        {"xml one over", {{QStringLiteral("content.xml"), xml(bound + 1)}}, -1},
        {"xml far over", {{QStringLiteral("content.xml"), Workbook(QString(QStringLiteral("<s/>")).repeated(100000))}},
         -1},
        {"json at the bound, with sheets that make none",
         {{QStringLiteral("content.xml"), stub}, {QStringLiteral("content.json"), json(bound, 5)}}, bound},
        {"json one over", {{QStringLiteral("content.xml"), stub}, {QStringLiteral("content.json"), json(bound + 1, 0)}},
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = m_dir.filePath(QStringLiteral("sheets%1.xmind").arg(++m_count));
        ASSERT_TRUE(WriteArchive(path, c.Entries));
        TImportHost host(new TCVXmindFrameManager);
        if (c.Sheets >= 0) {
            ASSERT_NO_THROW(host.Open(path));
            ASSERT_EQ(host.SheetCount(), c.Sheets);
            // The last caption and the last sheet's single central topic show that every sheet up
            // to the bound was made.
            EXPECT_EQ(host.Captions().last(), QStringLiteral("s%1").arg(c.Sheets - 1));
            EXPECT_EQ(host.Sheet(c.Sheets - 1)->Count(), 1);
            continue;
        }
        try {
            host.Open(path);
            ADD_FAILURE() << "no error";
        } catch (const CVError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("要导入的工作表太多（超过 1000 个），无法导入。"));
        }
        // The sheet count is checked before the first sheet is made, so a refused workbook leaves
        // no sheets.
        EXPECT_EQ(host.SheetCount(), 0);
    }
}
