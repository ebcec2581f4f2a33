// The XML layer: the fast scanner must give exactly the events of
// QXmlStreamReader, never accept a document QXmlStreamReader refuses, leave
// everything unusual to it, and decide every plain document itself (the
// reader says which of the two read a document).

#include "CVError.h"
#include "CVMapRecords.h"
#include "CVXmlHandler.h"
#include "CVXmlReader.h"
#include "CVXmlScanner.h"
#include "FormatsTestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>

namespace {

// Writes every event as a line; adjacent character pieces are joined.
class TLog : public TCVXmlHandler
{
public:
    // The finished log: one line for each event.
    QByteArray Text;
    // Character data not yet written out. A null array means no run is pending, while an empty one
    // is a pending run with no text, which still logs as T[].
    QByteArray Pending;
    // Whether the pending run came from CDATA.
    bool PendingCData = false;

    // Writes the pending run as C[...] or T[...] and ends it. Every other event calls this first,
    // so text is logged before the event that follows it.
    void Flush()
    {
        if (!Pending.isNull())
            Text += (PendingCData ? "C[" : "T[") + Pending + "]\n";
        Pending = QByteArray();
    }
    // Drops everything logged so far, so a parse that starts over leaves no events behind.
    void Reset() override
    {
        Text.clear();
        Pending = QByteArray();
    }
    // Logs S, the element name, then name=[value] for each attribute in the order received.
    void StartElement(QByteArrayView name, const TCVXmlAttribute *a, int n) override
    {
        Flush();
        Text += "S " + name.toByteArray();
        for (int i = 0; i < n; ++i)
            Text += " " + a[i].Name.toByteArray() + "=[" + a[i].Value.toByteArray() + "]";
        Text += "\n";
    }
    void EndElement() override
    {
        Flush();
        Text += "E\n";
    }
    // Adjacent pieces of the same kind are joined, so two readers that split text differently
    // still log alike; a change between text and CDATA starts a new line. Example: x<![CDATA[a]]>y
    // logs T[x], C[a], T[y].
    void Characters(QByteArrayView t, bool cdata) override
    {
        if (!Pending.isNull() && PendingCData != cdata)
            Flush();
        if (Pending.isNull())
            Pending = QByteArray("");
        Pending += t.toByteArray();
        PendingCData = cdata;
    }
    // Only the fact that a comment or processing instruction occurred is logged, not its content.
    void Comment() override
    {
        Flush();
        Text += "!\n";
    }
    void ProcessingInstruction() override
    {
        Flush();
        Text += "?\n";
    }
    // Writes out any trailing run and answers the whole log.
    QByteArray Done()
    {
        Flush();
        return Text;
    }
};

struct TQtResult
{
    bool Ok = false;
    QByteArray Events;
};

// Feeds doc through the Qt path, using a buffer over a copy since the buffer needs a mutable
// array. Ok is true only when no CVError was raised; Events holds whatever was logged before a
// failure as well.
TQtResult RunQt(const QByteArray &doc)
{
    TLog log;
    QByteArray copy = doc;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TQtResult r;
    try {
        TCVXmlReader::ReadWithQt(buffer, log);
        r.Ok = true;
    } catch (const CVError &) {
    }
    r.Events = log.Done();
    return r;
}

// Leaves letters, digits, unreserved characters and the listed punctuation as they are and
// percent-encodes the rest, so control and non-ASCII bytes stay visible in failure messages.
std::string Printable(const QByteArray &doc)
{
    return doc.toPercentEncoding(" <>/=\"'!?[]&;:#-.,").toStdString();
}

// The property everything rests on; answers the scanner's verdict.
TCVXmlScanner::TResult ExpectConsistent(const QByteArray &doc)
{
    // The scanner and Qt each get their own log, so their events can be compared.
    TLog log;
    TCVXmlScanner scanner;
    const TCVXmlScanner::TResult result = scanner.Parse(doc, log);
    const TQtResult qt = RunQt(doc);
    // When the scanner says Done, Qt must accept the document and log exactly the same events.
    if (result == TCVXmlScanner::Done) {
        EXPECT_TRUE(qt.Ok) << "scanner accepted what Qt refuses: " << Printable(doc);
        EXPECT_EQ(log.Done().toStdString(), qt.Events.toStdString()) << Printable(doc);
    }
    // When the scanner says Malformed, Qt must refuse the document too. Unsupported carries no
    // check here, since that verdict only hands the document to Qt.
    if (result == TCVXmlScanner::Malformed) {
        EXPECT_FALSE(qt.Ok) << "scanner refused a good document: " << Printable(doc);
    }
    return result;
}

} // namespace

TEST(XmlScanner, EachDocumentOfATableGetsItsExpectedVerdictFromTheExpectedReader)
{
    constexpr auto Done = TCVXmlScanner::Done;
    constexpr auto Malformed = TCVXmlScanner::Malformed;
    constexpr auto Unsupported = TCVXmlScanner::Unsupported;
    // Doc is the input, Scanner the expected verdict of the scanner alone, and WellFormed the
    // expected verdict of Qt.
    const struct
    {
        const char *Doc;
        TCVXmlScanner::TResult Scanner;
        bool WellFormed;
    } cases[] = {
        // Plain UTF-8 documents: the scanner decides them.
        {"<a/>", Done, true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\"><x>1</x></doc>", Done, true},
        {"<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<a b = 'x' c=\"y\" >t</a>\n", Done, true},
        {"\xEF\xBB\xBF<a>bom</a>", Done, true},
        {"<a>x&amp;y&lt;&gt;&apos;&quot;&#20013;&#x6587;</a>", Done, true},
        {"<a>x<![CDATA[<b>&amp;]]]]><![CDATA[>]]>y</a>", Done, true},
        {"<a b='1\r\n2\t3\n4'>l1\r\nl2\rl3</a>", Done, true},
        {"<a b='&#10;&#13;'/>", Done, true},
        {"<a><![CDATA[l1\r\nl2\r]]></a>", Done, true},
        {"<!-- c --><?pi x?><a><!--in--><?p?></a><!--after-->", Done, true},
        {"<a>\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80</a>", Done, true},
        {"<a:b x:y='1'><p:q/></a:b>", Done, true},
        {"<a>  <b> </b>\n</a>", Done, true},
        // A FreeMind map as FreeMind 1.0 writes it.
        {"<map version=\"1.0.1\">\n<!-- To view this file, download free mind mapping software FreeMind -->\n"
         "<node CREATED=\"1\" ID=\"ID_1\" MODIFIED=\"2\" TEXT=\"&#x4e2d;&#x6587;\">\n"
         "<richcontent TYPE=\"NOTE\"><html>\n  <head>\n\n  </head>\n  <body>\n    <p>\n      n&#246;te\n    </p>\n"
         "  </body>\n</html>\n</richcontent>\n<node POSITION=\"left\" TEXT=\"a &amp; b\"/>\n</node>\n</map>\n",
         Done, true},
        // Refused by the scanner, and by Qt after it.
        {"", Malformed, false},
        {"<a>", Malformed, false},
        {"<a></b>", Malformed, false},
        {"<a>]]></a>", Malformed, false},
        {"<a>&#1;</a>", Malformed, false},
        {"<a>&#xD800;</a>", Malformed, false},
        {"<a b='1' b='2'/>", Malformed, false},
        {"<a b='<'/>", Malformed, false},
        {"<a><!-- x -- y --></a>", Malformed, false},
        {"<a/><b/>", Malformed, false},
        {"<a/>text", Malformed, false},
        {"text<a/>", Malformed, false},
        {"<a/><?xml version='1.0'?>", Malformed, false},
        {"<a><![CDATA[x]]</a>", Malformed, false},
        {"<a b=c/>", Malformed, false},
        {"<a b='1'c='2'/>", Malformed, false},
        {"<1a/>", Malformed, false},
        {"<a>&#x110000;</a>", Malformed, false},
        // Left to Qt, which decides (bytes that are not XML characters get
        // its message).
        {"<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>", Unsupported, true},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", Unsupported, true},
        {"<a>&nbsp;</a>", Unsupported, false},
        {"<a>\x01</a>", Unsupported, false},
        {"<a>\xFF</a>", Unsupported, false},
        {"<a>\xED\xA0\x80</a>", Unsupported, false},
        {"<\xE4\xB8\xAD/>", Unsupported, true},
        {"<?xml version=\"1.1\"?><a/>", Unsupported, false},
    };
    for (const auto &c : cases) {
        const QByteArray doc(c.Doc);
        SCOPED_TRACE(Printable(doc));
        TLog log;
        TCVXmlScanner scanner;
        // The scanner verdict and Qt's verdict are each checked against the table, then against
        // each other.
        EXPECT_EQ(scanner.Parse(doc, log), c.Scanner);
        EXPECT_EQ(RunQt(doc).Ok, c.WellFormed);
        ExpectConsistent(doc);

        TLog read;
        if (c.WellFormed) {
            // A well-formed document is read by the scanner when the scanner decided it, and by Qt
            // otherwise; either way the events equal Qt's.
            const auto expected = c.Scanner == Done ? TCVXmlReader::ByScanner : TCVXmlReader::ByQt;
            EXPECT_EQ(TCVXmlReader::ReadData(doc, read), expected);
            EXPECT_EQ(read.Done(), RunQt(doc).Events);
        } else {
            // A document Qt refuses raises CVError from the reader, whichever path it took.
            EXPECT_THROW(TCVXmlReader::ReadData(doc, read), CVError);
        }
    }
}

TEST(XmlScanner, RandomMutationsNeverFoolIt)
{
    // A small saved map holding an entity, a character reference, split CDATA, CR LF inside CDATA,
    // attributes and a comment.
    const QByteArray base =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\"><fileinfo>"
            "<ver>1.0.0</ver><remark/></fileinfo><sheet caption=\"\xE7\x94\xBB&amp;\">"
            "<image><![CDATA[iVBOR\r\nw==]]></image><items><childs><id>12</id>"
            "<text>a &lt;b&gt; &#x4E2D;</text><description><![CDATA[n]]]]><![CDATA[>1\r\n]]>"
            "</description><images><img>3</img></images><linkline><item id=\"5\" p1=\"1,2\"/>"
            "</linkline><!-- c --></childs></items></sheet></doc>";
    // The alphabet holds markup characters, whitespace, a control byte, a multi-byte UTF-8
    // character and a byte that is never valid UTF-8.
    const char alphabet[] = "<>/&;'\"=![]-?x \r\n\t#\x01\xE4\xB8\xAD\xFF";
    // A fixed seed makes every round repeat the same way from run to run.
    std::mt19937 rng(4711);
    int plainWellFormed = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray doc = base;
        // Each round applies one to three edits to a fresh copy of base, which is long enough that
        // the modulo below never divides by zero.
        const int edits = 1 + int(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng() % quint32(doc.size()));
            // Subtracting one from sizeof leaves out the terminating NUL, so a NUL byte is never
            // inserted.
            const char c = alphabet[rng() % (sizeof(alphabet) - 1)];
            // Each edit replaces, inserts or deletes one byte at a random position.
            switch (rng() % 3) {
            case 0: doc[at] = c; break;
            case 1: doc.insert(at, c); break;
            default: doc.remove(at, 1); break;
            }
        }
        const TCVXmlScanner::TResult result = ExpectConsistent(doc);
        // Stops at the first failing mutant rather than repeating a similar message across
        // thousands of rounds.
        if (HasFailure())
            return;
        // A well-formed mutant of clean UTF-8 is the scanner's to read (no
        // mutation here makes a DOCTYPE or a name beyond ASCII).
        if (RunQt(doc).Ok && TCVXmlScanner::IsCleanUtf8Xml(doc)) {
            ++plainWellFormed;
            EXPECT_EQ(result, TCVXmlScanner::Done) << "left to Qt: " << Printable(doc);
        }
    }
    // Guards the check above: at least 100 of the 4000 mutants must be well-formed clean UTF-8,
    // otherwise the Done expectation would barely be exercised.
    EXPECT_GT(plainWellFormed, 100);
}

// A map saved by the program, with markup characters in captions and titles, ]]> together with a
// tab and CR LF in the notes, an ampersand in the link, a character outside the BMP and an empty
// sheet, must be read by the scanner and yield Qt's events.
TEST(XmlReader, SavedMapsAreReadByTheFastScanner)
{
    TempFolder dir;
    TestHost host;
    TORBGraphicFrame *sheet = host.NewSheet(QStringLiteral("画布 & <1>"));
    TORBMainNode *central = MakeMain(sheet, QStringLiteral("中心"), 1450, 1467);
    TORBChildNode *topic = MakeTopic(central, QStringLiteral("a <b> & \"c\" 'd'"), 1600, 1400);
    topic->SetDescription(QStringLiteral("line 1\r\nline 2 ]]> end\ttab"));
    topic->SetHint(QStringLiteral("hint"));
    topic->SetLink(QStringLiteral("http://example.org/?a=1&b=2"));
    topic->Images() << 1 << 3;
    MakeTopic(topic, QStringLiteral("\U0001F600 deeper"), 1700, 1400);
    host.NewSheet(QStringLiteral("empty"));
    const QString file = dir.File(QStringLiteral("plain.cv"));
    host.Manager().FileName = file;
    host.Manager().Save();

    TLog log;
    EXPECT_EQ(TCVXmlReader::ReadFile(file, log), TCVXmlReader::ByScanner);
    EXPECT_EQ(log.Done().toStdString(), RunQt(ReadBytes(file)).Events.toStdString());
}

// The Latin-1 byte in the declared ISO-8859-1 document reaches the handler re-encoded as UTF-8.
// The malformed document fails on its second line, which the message must name. A missing file
// raises as well.
TEST(XmlReader, FallsBackToQtForOtherEncodingsAndReportsErrors)
{
    TLog log;
    EXPECT_EQ(TCVXmlReader::ReadData("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", log),
              TCVXmlReader::ByQt);
    EXPECT_EQ(log.Done(), QByteArray("S a\nT[\xC3\xA9]\nE\n"));

    TLog bad;
    try {
        TCVXmlReader::ReadData("<doc>\n<a></b></doc>", bad);
        FAIL() << "no error";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("第 2 行"))) << e.message().toStdString();
    }
    EXPECT_THROW(TCVXmlReader::ReadFile(QStringLiteral("/nonexistent/x.cv"), bad), CVError);
}

// A file cut short is placed where its text ends: the line after the last
// line end, the column in characters from that line's start. A saved map
// keeps its elements on few lines; a picture's Base64 runs over many, in
// lines of 76 ended by CR LF.
TEST(XmlReader, AFileCutShortIsPlacedAtTheEndOfItsText)
{
    QByteArray picture;
    for (char c = 'A'; c < 'F'; ++c)
        picture += QByteArray(76, c) + "\r\n"; // lines 4 to 8
    const QByteArray map = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc name=\"corvanta\"><fileinfo/>\n"
                           "<sheet caption=\"画布一\"><image><![CDATA[\r\n" + picture + "QUI=]]></image>"
                           "<items><childs><text>中心</text></childs></items></sheet>\n</doc>\n";
    const struct
    {
        const char *Where;
        qsizetype Cut; // bytes kept
        int Line;
        int Column;
    } cases[] = {
        {"inside an element", map.indexOf("画布一") + 6, 3, 18},
        {"inside the picture", map.indexOf("CCCC") + 10, 6, 10},
        {"right after a line end", map.indexOf("DDDD"), 7, 0},
        {"between CR and LF", map.indexOf("DDDD") - 1, 7, 0},
    };
    TempFolder dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Where);
        const QString file = dir.File(QStringLiteral("cut.cv"));
        WriteBytes(file, map.left(c.Cut));
        TCVMapRecords records;
        try {
            // Every cut file must raise an error, and that error must begin with the line and
            // column worked out above.
            records.ReadFile(file);
            ADD_FAILURE() << "no error";
        } catch (const CVError &e) {
            EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("XML 文件格式错误（第 %1 行，第 %2 列）").arg(c.Line).arg(c.Column)))
                    << e.message().toStdString();
        }
    }
}

// Of repeated elements only the first counts: ver gives 2 and text gives one. CDATA pieces join
// into x]]>y, a hint holding a child element raises when its text is read, and an absent link
// reports IsMissing.
TEST(MapRecords, KeepFirstElementsAndRefuseNestedText)
{
    TCVMapRecords records;
    records.ReadData(
            "<doc name='corvanta'><fileinfo><ver>2</ver><ver>3</ver></fileinfo>"
            "<sheet caption='s'><items><childs><text>one</text><text>two</text>"
            "<hint>a<b/>c</hint><description>x<![CDATA[]]]]><![CDATA[>]]>y</description>"
            "</childs></items></sheet></doc>");
    ASSERT_EQ(records.Topics().size(), 1u);
    const TCVTopicRecord &t = records.Topics()[0];
    EXPECT_EQ(records.Text(records.Field(t, tfText), "text"), QStringLiteral("one"));
    EXPECT_EQ(records.Text(records.Field(t, tfDescription), "description"), QStringLiteral("x]]>y"));
    EXPECT_EQ(records.Text(records.Version(), "ver"), QStringLiteral("2"));
    EXPECT_THROW(records.Text(records.Field(t, tfHint), "hint"), CVError);
    EXPECT_TRUE(records.Field(t, tfLink).IsMissing());
}

// A topic's children sit in a childs list nested inside it, so topic and list alternate: here the
// outer childs is the parent, the middle one its list, and the inner one the child holding 70000
// bytes of notes, past 65535. The parent's text, which comes after that list, still belongs to the
// parent.
TEST(MapRecords, LongValuesAndOddElementOrderKeepTheirText)
{
    // Notes past 64 KB, and a title that comes after a child holding them.
    const QByteArray longNotes(70000, 'n');
    TCVMapRecords records;
    records.ReadData("<doc name='corvanta'><fileinfo/><sheet caption='s'><items><childs>"
                     "<id>1</id><childs><childs><description><![CDATA[" + longNotes
                     + "]]></description></childs></childs><text>late</text></childs>"
                     "</items></sheet></doc>");
    ASSERT_EQ(records.Topics().size(), 2u);
    const TCVTopicRecord &parent = records.Topics()[0];
    const TCVTopicRecord &child = records.Topics()[1];
    EXPECT_EQ(records.Text(records.Field(parent, tfId), "id"), QStringLiteral("1"));
    EXPECT_EQ(records.Text(records.Field(parent, tfText), "text"), QStringLiteral("late"));
    EXPECT_EQ(records.Bytes(records.Field(child, tfDescription), "description").size(), 70000);
    EXPECT_TRUE(records.Field(child, tfText).IsMissing());
}

TEST(MapRecords, SheetWalkSkipsTheFirstChildAndStopsWithoutCaption)
{
    TCVMapRecords records;
    records.ReadData("<doc name='corvanta'><sheet caption='skipped'/><fileinfo/>"
                     "<sheet caption='a'/></doc>");
    // The first child of doc is skipped whatever it is. The next one, fileinfo, has no caption, so
    // the walk ends before any sheet is read.
    EXPECT_EQ(records.Sheets().size(), 0u);

    records.ReadData("<doc name='corvanta'><fileinfo/><sheet caption='a'/><!--c-->"
                     "<sheet caption='b'/></doc>");
    // The comment after sheet a ends the walk, so sheet b is not read.
    EXPECT_EQ(records.Sheets().size(), 1u);

    records.ReadData("<doc name='corvanta'><fileinfo/><sheet caption='a'><image/></sheet>"
                     "<sheet caption='b'/><other/><sheet caption='c'/></doc>");
    // The other element ends the walk, leaving c unread; sheet a, holding only an image, has no
    // topics.
    ASSERT_EQ(records.Sheets().size(), 2u);
    EXPECT_EQ(records.Text(records.Sheets()[1].Caption, "caption"), QStringLiteral("b"));
    EXPECT_TRUE(records.Sheets()[0].Topics.empty());
}

TEST(MapRecords, DeepNestingIsReadWithoutRecursionUpToTheLimit)
{
    // Each level adds a topic and its childs list, so chain(d) gives d topics nested d deep.
    auto chain = [](int depth) {
        QByteArray doc = "<doc name='corvanta'><fileinfo/><sheet caption='s'><items>";
        for (int i = 0; i < depth; ++i)
            doc += "<childs><id>1</id><childs>";
        for (int i = 0; i < depth; ++i)
            doc += "</childs></childs>";
        doc += "</items></sheet></doc>";
        return doc;
    };
    TCVMapRecords records;
    // One level past kMaxTopicDepth is still read in full; two past raises an error saying the
    // nesting is too deep.
    records.ReadData(chain(TCVMapRecords::kMaxTopicDepth + 1));
    EXPECT_EQ(records.Topics().size(), size_t(TCVMapRecords::kMaxTopicDepth + 1));
    try {
        records.ReadData(chain(TCVMapRecords::kMaxTopicDepth + 2));
        FAIL() << "no error";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("层次过深")));
    }
}
