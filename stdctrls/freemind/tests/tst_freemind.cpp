// The FreeMind importer on small maps of our own: sides, folding, notes,
// rich titles, what is passed over, and failures.

#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFrameManagerRegistry.h"
#include "CVFreemindFrameManager.h"
#include "CVFreemindRecords.h"
#include "CVFreemindValidator.h"
#include "CVWorkPulse.h"
#include "ImportTestHost.h"
#include "TopicOverlap.h"
#include "ORBNodeLine.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Fixture(const char *name)
{
    return QStringLiteral(CV_FREEMIND_FIXTURES "/") + QLatin1String(name);
}

struct Imported
{
    ImportTestHost Host{new TCVFreemindFrameManager};
    TORBGraphicFrame *Frame = nullptr;

    explicit Imported(const QString &file)
    {
        Host.Manager().FileName = file;
        Host.Manager().Open();
        Frame = Host.Sheet(0);
    }
    TORBGraphicNode *operator[](const char *text) const
    {
        TORBGraphicNode *n = FindTopic(Frame, QString::fromUtf8(text));
        EXPECT_NE(n, nullptr) << text;
        return n;
    }
};

} // namespace

TEST(FreemindImport, OneSheetWithTheRootNodeAsCentralTopic)
{
    Imported map(Fixture("sides.mm"));
    EXPECT_EQ(map.Host.Requested, QStringList{QStringLiteral("画布1")});
    ASSERT_EQ(map.Host.Manager().Count(), 1);
    EXPECT_EQ(map.Host.Manager().GetItemText(0), QStringLiteral("画布1"));
    ASSERT_EQ(map.Frame->Count(), 1);
    TORBMainNode *main = map.Host.Central();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Text(), QStringLiteral("Root"));
    EXPECT_EQ(main->Left(), 1450);
    EXPECT_EQ(main->Top(), 1467);
    EXPECT_EQ(main->Height(), 65);
    EXPECT_EQ(main->Font().Size, 12);
    EXPECT_EQ(CountTopics(map.Frame), 12);

    // Topics: size 12, height of "A" + 2, curved connectors, no stored identifier.
    TORBGraphicNode *r1 = map["R1"];
    EXPECT_EQ(r1->Font().Size, 12);
    EXPECT_EQ(r1->Height(), kTextHeight + 2);
    EXPECT_EQ(r1->NodeLine()->LineType(), nltBezier);
    EXPECT_TRUE(r1->ID().isEmpty());
    EXPECT_EQ(r1->Tag(), 0);

    // The class is registered for the FreeMind kind.
    EXPECT_EQ(CVFrameManagerClassOf(oftFreeMind).ClassName(),
              QStringLiteral("TCVFreemindFrameManager"));
}

TEST(FreemindImport, SidesFollowTheFirstLevelPosition)
{
    Imported map(Fixture("sides.mm"));
    TORBMainNode *main = map.Host.Central();
    struct Case
    {
        const char *Text;
        bool Left;
    };
    const Case cases[] = {
        {"R1", false},  {"R1a", false}, // no POSITION: the parent's side
        // Below the first level every topic stays on its branch's side,
        // whatever POSITION it carries.
        {"R1b", false}, {"R1c", false},
        {"L1", true},   {"L1a", true},  {"L1b", true},
        {"C1", false}, // "Left" is not "left"
        {"T1", false}, // Freeplane's "top_or_left" is not "left"
        {"L2 wider than L1", true},     {"N1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(map[c.Text]->IsLeft(), c.Left) << c.Text;

    // The first left-side child of the central topic: 50 left of it, 10 above its top.
    TORBGraphicNode *l1 = map["L1"];
    EXPECT_EQ(l1->Left(), main->Left() - l1->Width() - 50);
    EXPECT_EQ(l1->Top(), 1457);
    // The first right-side child: beside the central topic, 10 above its top.
    TORBGraphicNode *r1 = map["R1"];
    EXPECT_EQ(r1->Left(), main->Left() + main->Width() + 50);
    EXPECT_EQ(r1->Top(), 1457);
    // Its children stand right of it, one below the other, in line.
    TORBGraphicNode *r1a = map["R1a"];
    EXPECT_EQ(r1a->Left(), r1->Left() + r1->Width() + 50);
    EXPECT_EQ(r1a->Top(), r1->Top() - 10);
    for (const char *text : {"R1b", "R1c"}) {
        EXPECT_EQ(map[text]->Left(), r1a->Left()) << text;
    }
    EXPECT_EQ(map["R1b"]->Top(), r1a->Top() + r1a->Height() + 10);
    EXPECT_EQ(map["R1c"]->Top(), map["R1b"]->Top() + r1a->Height() + 10);

    // L1's children stand left of it, one below the other.
    TORBGraphicNode *l1a = map["L1a"];
    TORBGraphicNode *l1b = map["L1b"];
    EXPECT_EQ(l1a->Left() + l1a->Width(), l1->Left() - 50);
    EXPECT_EQ(l1a->Top(), l1->Top() - 10);
    EXPECT_EQ(l1b->Left(), l1a->Left());
    EXPECT_EQ(l1b->Top(), l1a->Top() + l1a->Height() + 10);
    // L2 goes 20 below the last topic of L1's branch, its right edge in
    // line with L1's however much wider it is, so that it stays left of
    // the central topic.
    TORBGraphicNode *l2 = map["L2 wider than L1"];
    EXPECT_EQ(l2->Top(), l1b->Top() + l1b->Height() + 20);
    EXPECT_GT(l2->Width(), l1->Width());
    EXPECT_EQ(l2->Left() + l2->Width(), l1->Left() + l1->Width());
    EXPECT_TRUE(NoShownTopicsOverlap(map.Frame));
}

TEST(FreemindImport, FoldingNestedInFolding)
{
    Imported map(Fixture("folding.mm"));
    struct Case
    {
        const char *Text;
        bool Expanded;
        bool Visible;
    };
    const Case cases[] = {
        {"Outer", false, true},
        {"Inner", false, false},
        {"Deep1", true, false},
        {"Deep2", true, false},
        {"Sibling", true, false},
        {"Under sibling", true, false},
        {"Upper", true, true}, // "TRUE" is not "true"
        {"Shown", true, true},
        {"Leaf folded", true, true}, // a leaf's folding is never applied
        {"Open", true, true},
        {"Open child", true, true},
    };
    for (const Case &c : cases) {
        TORBGraphicNode *n = map[c.Text];
        EXPECT_EQ(n->Expanded(), c.Expanded) << c.Text;
        EXPECT_EQ(n->Visible(), c.Visible) << c.Text;
    }
    // A folded branch keeps no room for what it hides: the topic after
    // Outer follows Outer itself, as after folding it by hand.
    TORBGraphicNode *outer = map["Outer"];
    const int gap = map["Upper"]->Top() - (outer->Top() + outer->Height());
    EXPECT_GE(gap, 10);
    EXPECT_LE(gap, 20);
}

TEST(FreemindImport, RichTitlesAndNotesBecomePlainTitlesNotesAndHint)
{
    Imported map(Fixture("notes.mm"));
    struct Case
    {
        const char *Text;
        const char *Notes;
    };
    const Case cases[] = {
        {"Plain note", "First paragraph\r\nSecond & bold line\r\nafter a break"},
        // A rich title is the title; a note beside it stays the note.
        {"Rich title", "note beside a rich title"},
        {"Long note", "0123456789012345678901234567890123456789ABCDEF"},
        // Details shown under a title are notes like any other rich content.
        {"Details first", "details before the note"},
        {"Details only", "details alone"},
        // Old maps wrote the note without a type.
        {"Untyped note", "note of an old map"},
        {"Chinese note", "中文备注\r\n第二行"},
        {"Table note", "a\tb\r\nc\td"},
        {"Not html", ""},
        {"Html with attributes", "kept"},
        {"Empty elements", "after empty div\r\nafter empty script"},
        {"Other children", ""},
    };
    for (const Case &c : cases) {
        TORBGraphicNode *n = FindTopic(map.Frame, QString::fromUtf8(c.Text));
        ASSERT_NE(n, nullptr) << c.Text;
        const QString notes = QString::fromUtf8(c.Notes);
        EXPECT_EQ(n->Description(), notes) << c.Text;
        EXPECT_EQ(n->Hint(), notes.left(40)) << c.Text;
    }
    EXPECT_EQ(map["Long note"]->Hint(), QStringLiteral("0123456789012345678901234567890123456789"));
    auto *withNotes = dynamic_cast<TORBChildNode *>(map["Plain note"]);
    EXPECT_TRUE(withNotes->IsDescription());
    // Paragraphs of a rich title are its lines.
    EXPECT_NE(FindTopic(map.Frame, QStringLiteral("Twolines\r\nof title")), nullptr);

    // The root's note is read like any other; nodes outside the tree and a
    // second root are not.
    EXPECT_EQ(map.Host.Central()->Text(), QStringLiteral("Notes"));
    EXPECT_EQ(map.Host.Central()->Description(), QStringLiteral("the root's note"));
    EXPECT_EQ(map.Host.Central()->Hint(), QStringLiteral("the root's note"));
    EXPECT_EQ(map.Host.Central()->ChildCount(), 13);
    EXPECT_EQ(map["Other children"]->ChildCount(), 0);
    EXPECT_EQ(FindTopic(map.Frame, QStringLiteral("not part of the tree")), nullptr);
    EXPECT_EQ(CountTopics(map.Frame), 14);
    EXPECT_EQ(map.Host.Manager().HScrollRange(), 3000);
    EXPECT_EQ(dynamic_cast<TCVFreemindFrameManager &>(map.Host.Manager()).HtmlParser(), nullptr)
            << "the parser lives only for the import";
}

TEST(FreemindImport, FirstRichContentOtherThanTheRichTitleIsTheNotes)
{
    // Each case is one node: its rich contents in file order, each named by
    // its TYPE ("-" for none, "!" for a NOTE without html), and what the
    // node becomes. The html of a rich content is its TYPE in lower case.
    struct Case
    {
        const char *Order;
        const char *Title;
        const char *Notes;
    };
    const Case cases[] = {
        {"NOTE", "plain", "note"},
        {"DETAILS", "plain", "details"},
        {"-", "plain", "untyped"},
        {"DETAILS NOTE", "plain", "details"},
        {"NOTE DETAILS", "plain", "note"},
        {"- NOTE", "plain", "untyped"},
        {"NOTE -", "plain", "note"},
        {"NODE", "node", ""},
        {"NODE DETAILS", "node", "details"},
        {"DETAILS NODE", "node", "details"},
        {"NODE - NOTE", "node", "untyped"},
        {"NODE NODE", "node", "node"},
        // The first one decides even when it holds no html.
        {"! DETAILS", "plain", ""},
        {"OTHER NOTE", "plain", "other"},
    };
    QByteArray xml = "<map><node TEXT=\"root\">";
    for (const Case &c : cases) {
        xml += "<node TEXT=\"plain\" POSITION=\"right\">";
        for (const QByteArray &type : QByteArray(c.Order).split(' ')) {
            if (type == "!")
                xml += "<richcontent TYPE=\"NOTE\">no html</richcontent>";
            else if (type == "-")
                xml += "<richcontent><html><body><p>untyped</p></body></html></richcontent>";
            else
                xml += "<richcontent TYPE=\"" + type + "\"><html><body><p>" + type.toLower()
                       + "</p></body></html></richcontent>";
        }
        xml += "</node>";
    }
    xml += "</node></map>";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("orders.mm"));
    WriteBytes(file, xml);
    Imported map(file);
    TORBMainNode *main = map.Host.Central();
    ASSERT_EQ(main->ChildCount(), int(std::size(cases)));
    int i = 0;
    for (TORBGraphicNode *n = main->FirstChild(); n; n = n->NextSibling(), ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(n->Text(), QString::fromUtf8(c.Title)) << c.Order;
        EXPECT_EQ(n->Description(), QString::fromUtf8(c.Notes)) << c.Order;
        EXPECT_EQ(n->Hint(), QString::fromUtf8(c.Notes)) << c.Order;
    }
}

TEST(FreemindImport, HintNeverEndsInHalfASurrogatePair)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units
    const QString notes = QString(39, QLatin1Char('x')) + face + QStringLiteral("tail");
    EXPECT_EQ(TCVFreemindFrameManager::HintOf(notes), QString(39, QLatin1Char('x')));
    EXPECT_EQ(TCVFreemindFrameManager::HintOf(QStringLiteral("short")), QStringLiteral("short"));
}

TEST(FreemindImport, FailuresMakeNoSheet)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *Name;
        const char *Content; // nullptr: no file
        bool Raises;
        int Sheets;
    };
    const Case cases[] = {
        {"missing.mm", nullptr, true, 0},
        {"unclosed.mm", "<map><node TEXT=\"a\"><node TEXT=\"b\"></node></map>", true, 0},
        {"truncated.mm", "<map><node TEXT=\"a\"><node TEXT=\"b\"/>", true, 0},
        {"other-root.mm", "<Map><node TEXT=\"a\"/></Map>", false, 0},
        {"empty-map.mm", "<map version=\"1.0.1\"/>", false, 1},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QLatin1String(c.Name));
        if (c.Content)
            WriteBytes(file, c.Content);
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        if (c.Raises)
            EXPECT_THROW(host.Manager().Open(), CVError) << c.Name;
        else
            EXPECT_NO_THROW(host.Manager().Open()) << c.Name;
        EXPECT_EQ(host.Manager().Count(), c.Sheets) << c.Name;
    }
    // A map without a root node still gives its sheet a central topic.
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = dir.filePath(QStringLiteral("empty-map.mm"));
    host.Manager().Open();
    ASSERT_NE(host.Central(), nullptr);
    EXPECT_EQ(host.Central()->Text(), QStringLiteral(" "));
}

// A map of folds first-level topics, each folded over three children.
static QString WriteFoldsMap(const QTemporaryDir &dir, int folds)
{
    const QString file = dir.filePath(QStringLiteral("folds.mm"));
    QByteArray map = "<map><node TEXT=\"root\">";
    for (int i = 0; i < folds; ++i)
        map += "<node TEXT=\"f" + QByteArray::number(i)
             + "\" FOLDED=\"true\"><node TEXT=\"a\"/><node TEXT=\"b\"/><node TEXT=\"c\"/></node>";
    map += "</node></map>";
    WriteBytes(file, map);
    return file;
}

TEST(FreemindImport, ACancelWhileTheFoldsSettleEndsTheImportThere)
{
    // Every topic is made before the folds settle; the open's pulse keeps
    // running meanwhile, and a cancel from it ends the import at once.
    QTemporaryDir dir;
    const int folds = 500;
    const QString file = WriteFoldsMap(dir, folds);
    const qint64 topics = folds * 4;

    struct Cancelled
    {
    };
    int heard = 0;
    {
        TCVWorkPulse pulse(
                [&](qint64 ticks) {
                    if (ticks < topics)
                        return;
                    ++heard;
                    throw Cancelled();
                },
                0);
        ImportTestHost host(new TCVFreemindFrameManager);
        host.Manager().FileName = file;
        EXPECT_THROW(host.Manager().Open(), Cancelled);
        EXPECT_EQ(heard, 1) << "the settling went on after the cancel";
        // No topic is left marked as loading.
        int marked = 0;
        for (TORBGraphicNode *n = host.Central()->FirstChild(); n; n = n->NextSibling())
            marked += n->Tag() == -1;
        EXPECT_EQ(marked, 0);
    }
    // The same map imports in full afterwards, every fold closed.
    Imported again(file);
    EXPECT_EQ(CountTopics(again.Frame), topics + 1);
    EXPECT_FALSE(again["f0"]->Expanded());
    EXPECT_EQ(again["f1"]->Top(), again["f0"]->Top() + again["f0"]->Height() + 10);
}

TEST(FreemindImport, ACancelWhileTopicsAreMadeIsTheFailureHeardAndWhatWasMadeIsSettled)
{
    // The cancel comes while the topics are made; what was made settles
    // without the pulse, and the cancel itself is what the import throws.
    QTemporaryDir dir;
    const int folds = 200;
    const QString file = WriteFoldsMap(dir, folds);
    const qint64 topics = folds * 4;

    struct Cancelled
    {
        int Number;
    };
    int heard = 0;
    TCVWorkPulse pulse(
            [&](qint64 ticks) {
                if (ticks < topics / 2)
                    return;
                ++heard;
                throw Cancelled{heard};
            },
            0);
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = file;
    try {
        host.Manager().Open();
        ADD_FAILURE() << "the import was not cancelled";
    } catch (const Cancelled &cancelled) {
        EXPECT_EQ(cancelled.Number, 1) << "another failure took the cancel's place";
    }
    EXPECT_EQ(heard, 1) << "the pulse ran again after the cancel";
    ASSERT_NE(host.Central(), nullptr);
    // Each topic made with children is folded, and the next one follows it
    // as after a fold by hand.
    int made = 0;
    for (TORBGraphicNode *n = host.Central()->FirstChild(); n; n = n->NextSibling()) {
        ++made;
        if (n->ChildCount() == 0)
            continue;
        EXPECT_FALSE(n->Expanded()) << n->Text().toStdString();
        if (TORBGraphicNode *next = n->NextSibling()) {
            EXPECT_EQ(next->Top(), n->Top() + n->Height() + 10) << n->Text().toStdString();
        }
    }
    EXPECT_GT(made, 10);
    EXPECT_LT(made, folds);
    EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0)));
}

TEST(FreemindImport, DeepNestingToTheMapReadersLimitAndNoFurther)
{
    QTemporaryDir dir;
    const auto chain = [&](int depth) {
        QByteArray xml = "<map><node TEXT=\"root\">";
        for (int i = 1; i <= depth; ++i)
            xml += "<node TEXT=\"n" + QByteArray::number(i) + "\">";
        xml += QByteArray("</node>").repeated(depth);
        xml += "</node></map>";
        const QString file = dir.filePath(QStringLiteral("deep%1.mm").arg(depth));
        WriteBytes(file, xml);
        return file;
    };
    constexpr int kDepth = TCVFreemindRecords::kMaxDepth;
    {
        Imported map(chain(kDepth));
        TORBGraphicNode *last = map[QStringLiteral("n%1").arg(kDepth).toUtf8().constData()];
        EXPECT_EQ(Depth(last), kDepth);
        // What was imported can be saved and read again.
        map.Host.Manager().FileName = dir.filePath(QStringLiteral("deep.cv"));
        map.Host.Manager().Save();
        ImportTestHost reread(new TORBFrameManager);
        reread.Manager().FileName = dir.filePath(QStringLiteral("deep.cv"));
        EXPECT_NO_THROW(reread.Manager().Open());
        EXPECT_EQ(CountTopics(reread.Sheet(0)), kDepth + 1);
    }
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = chain(kDepth + 1);
    EXPECT_THROW(host.Manager().Open(), CVError);
    EXPECT_EQ(host.Manager().Count(), 0);
}

TEST(FreemindImport, TooManyNodesAreRefusedBeforeAnythingIsMade)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.mm"));
    WriteBytes(file, "<map><node>" + QByteArray("<node/>").repeated(TCVFreemindRecords::kMaxNodes)
                             + "</node></map>");
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = file;
    try {
        host.Manager().Open();
        ADD_FAILURE() << "no error";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains(QString::number(TCVFreemindRecords::kMaxNodes)));
    }
    EXPECT_EQ(host.Manager().Count(), 0);
}

TEST(FreemindImport, ImportedMapSavesInTheOwnFormat)
{
    Imported map(Fixture("notes.mm"));
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("notes.cv"));
    map.Host.Manager().FileName = saved;
    map.Host.Manager().Save();
    EXPECT_TRUE(ValidateCorvantaFile(saved));

    ImportTestHost reread(new TORBFrameManager);
    reread.Manager().FileName = saved;
    reread.Manager().Open();
    ASSERT_EQ(reread.Manager().Count(), 1);
    EXPECT_EQ(CountTopics(reread.Sheet(0)), 14);
    EXPECT_EQ(reread.Central()->Description(), QStringLiteral("the root's note"));
    TORBGraphicNode *n = FindTopic(reread.Sheet(0), QStringLiteral("Table note"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Description(), QStringLiteral("a\tb\r\nc\td"));
}

TEST(FreemindImport, TheCheckBeforeAnImportReadsTheFileForItWhileItIsUnchanged)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kept.mm"));
    WriteBytes(file, "<map><node TEXT=\"root\"><node TEXT=\"before\"/></node></map>");
    const TCVFileValidator validate = CVValidatorOf(oftFreeMind);

    // Checked, then imported: the import takes what the check read, once.
    ASSERT_TRUE(validate(file));
    {
        Imported map(file);
        EXPECT_NE(map["before"], nullptr);
    }
    EXPECT_EQ(TakeValidatedFreemindRecords(file), nullptr);

    // The file changed after the check: the import reads it again.
    ASSERT_TRUE(validate(file));
    WriteBytes(file, "<map><node TEXT=\"root\"><node TEXT=\"after, longer\"/></node></map>");
    {
        Imported map(file);
        EXPECT_NE(map["after, longer"], nullptr);
        EXPECT_EQ(FindTopic(map.Frame, QStringLiteral("before")), nullptr);
    }

    // Another file's import, a refused file or a dropped check keeps nothing.
    const QString other = dir.filePath(QStringLiteral("other.mm"));
    WriteBytes(other, "<map><node TEXT=\"other\"/></map>");
    ASSERT_TRUE(validate(file));
    EXPECT_EQ(TakeValidatedFreemindRecords(other), nullptr);
    EXPECT_EQ(TakeValidatedFreemindRecords(file), nullptr);
    WriteBytes(other, "<Map/>");
    ASSERT_TRUE(validate(file));
    EXPECT_FALSE(validate(other));
    EXPECT_EQ(TakeValidatedFreemindRecords(file), nullptr);
    ASSERT_TRUE(validate(file));
    DropValidatedFreemindRecords();
    EXPECT_EQ(TakeValidatedFreemindRecords(file), nullptr);
}

TEST(FreemindImport, AFileTooLargeToImportIsRefusedUnreadByTheCheck)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("huge.mm"));
    {
        // Sparse: nothing to read would come back in time if it were read.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write("<map>") == 5);
        ASSERT_TRUE(f.resize(TCVFreemindRecords::kMaxFileBytes + 1));
    }
    try {
        CVValidatorOf(oftFreeMind)(file);
        ADD_FAILURE() << "no error";
    } catch (const CVError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件 [ %1 ] 过大，无法导入。").arg(file));
    }
}
