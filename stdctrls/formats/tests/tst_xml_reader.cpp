// The XML layer: the fast scanner must give exactly the events of
// QXmlStreamReader, never accept a document QXmlStreamReader refuses, and
// leave everything unusual to it.

#include "CVError.h"
#include "CVMapRecords.h"
#include "CVXmlHandler.h"
#include "CVXmlReader.h"
#include "CVXmlScanner.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>

namespace {

// Writes every event as a line; adjacent character pieces are joined.
class TLog : public TCVXmlHandler
{
public:
    QByteArray Text;
    QByteArray Pending;
    bool PendingCData = false;

    void Flush()
    {
        if (!Pending.isNull())
            Text += (PendingCData ? "C[" : "T[") + Pending + "]\n";
        Pending = QByteArray();
    }
    void Reset() override
    {
        Text.clear();
        Pending = QByteArray();
    }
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
    void Characters(QByteArrayView t, bool cdata) override
    {
        if (!Pending.isNull() && PendingCData != cdata)
            Flush();
        if (Pending.isNull())
            Pending = QByteArray("");
        Pending += t.toByteArray();
        PendingCData = cdata;
    }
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

std::string Printable(const QByteArray &doc)
{
    return doc.toPercentEncoding(" <>/=\"'!?[]&;:#-.,").toStdString();
}

// The property everything rests on.
void ExpectConsistent(const QByteArray &doc)
{
    TLog log;
    TCVXmlScanner scanner;
    const TCVXmlScanner::TResult result = scanner.Parse(doc, log);
    const TQtResult qt = RunQt(doc);
    if (result == TCVXmlScanner::Done) {
        ASSERT_TRUE(qt.Ok) << "scanner accepted what Qt refuses: " << Printable(doc);
        EXPECT_EQ(log.Done().toStdString(), qt.Events.toStdString()) << Printable(doc);
    }
    if (result == TCVXmlScanner::Malformed) {
        EXPECT_FALSE(qt.Ok) << "scanner refused a good document: " << Printable(doc);
    }
}

} // namespace

TEST(XmlScanner, AgreesWithQtOnATableOfDocuments)
{
    const char *const docs[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\"><x>1</x></doc>",
        "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<a b = 'x' c=\"y\" >t</a>\n",
        "\xEF\xBB\xBF<a>bom</a>",
        "<a>x&amp;y&lt;&gt;&apos;&quot;&#20013;&#x6587;</a>",
        "<a>x<![CDATA[<b>&amp;]]]]><![CDATA[>]]>y</a>",
        "<a b='1\r\n2\t3\n4'>l1\r\nl2\rl3</a>",
        "<a b='&#10;&#13;'/>",
        "<a><![CDATA[l1\r\nl2\r]]></a>",
        "<!-- c --><?pi x?><a><!--in--><?p?></a><!--after-->",
        "<a>\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80</a>",
        "<a:b x:y='1'><p:q/></a:b>",
        "<a>  <b> </b>\n</a>",
        // Refused by both.
        "",
        "<a>",
        "<a></b>",
        "<a>]]></a>",
        "<a>\x01</a>",
        "<a>\xFF</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>&#1;</a>",
        "<a>&#xD800;</a>",
        "<a b='1' b='2'/>",
        "<a b='<'/>",
        "<a><!-- x -- y --></a>",
        "<a/><b/>",
        "<a/>text",
        "text<a/>",
        "<a/><?xml version='1.0'?>",
        "<a><![CDATA[x]]</a>",
        "<a b=c/>",
        "<a b='1'c='2'/>",
        "<1a/>",
        "<a>&#x110000;</a>",
        // Left to Qt (unsupported by the scanner).
        "<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>",
        "<a>&nbsp;</a>",
        "<\xE4\xB8\xAD/>",
        "<?xml version=\"1.1\"?><a/>",
    };
    for (const char *doc : docs)
        ExpectConsistent(QByteArray(doc));
}

TEST(XmlScanner, RandomMutationsNeverFoolIt)
{
    const QByteArray base =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\"><fileinfo>"
            "<ver>1.0.0</ver><remark/></fileinfo><sheet caption=\"\xE7\x94\xBB&amp;\">"
            "<image><![CDATA[iVBOR\r\nw==]]></image><items><childs><id>12</id>"
            "<text>a &lt;b&gt; &#x4E2D;</text><description><![CDATA[n]]]]><![CDATA[>1\r\n]]>"
            "</description><images><img>3</img></images><linkline><item id=\"5\" p1=\"1,2\"/>"
            "</linkline><!-- c --></childs></items></sheet></doc>";
    const char alphabet[] = "<>/&;'\"=![]-?x \r\n\t#\x01\xE4\xB8\xAD\xFF";
    std::mt19937 rng(4711);
    for (int round = 0; round < 4000; ++round) {
        QByteArray doc = base;
        const int edits = 1 + int(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng() % quint32(doc.size()));
            const char c = alphabet[rng() % (sizeof(alphabet) - 1)];
            switch (rng() % 3) {
            case 0: doc[at] = c; break;
            case 1: doc.insert(at, c); break;
            default: doc.remove(at, 1); break;
            }
        }
        ExpectConsistent(doc);
        if (HasFailure())
            return;
    }
}

TEST(XmlReader, FallsBackToQtForOtherEncodingsAndReportsErrors)
{
    TLog log;
    TCVXmlReader::ReadData("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", log);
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
    EXPECT_EQ(records.Sheets().size(), 0u);

    records.ReadData("<doc name='corvanta'><fileinfo/><sheet caption='a'/><!--c-->"
                     "<sheet caption='b'/></doc>");
    EXPECT_EQ(records.Sheets().size(), 1u);

    records.ReadData("<doc name='corvanta'><fileinfo/><sheet caption='a'><image/></sheet>"
                     "<sheet caption='b'/><other/><sheet caption='c'/></doc>");
    ASSERT_EQ(records.Sheets().size(), 2u);
    EXPECT_EQ(records.Text(records.Sheets()[1].Caption, "caption"), QStringLiteral("b"));
    EXPECT_TRUE(records.Sheets()[0].Topics.empty());
}

TEST(MapRecords, DeepNestingIsReadWithoutRecursionUpToTheLimit)
{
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
    records.ReadData(chain(TCVMapRecords::kMaxTopicDepth + 1));
    EXPECT_EQ(records.Topics().size(), size_t(TCVMapRecords::kMaxTopicDepth + 1));
    try {
        records.ReadData(chain(TCVMapRecords::kMaxTopicDepth + 2));
        FAIL() << "no error";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("层次过深")));
    }
}
