// Real workbooks saved by XMind 8 (and one of the newer generation, whose
// content.xml is a stub and content.json the map): every topic reached
// through children/topics of any type, sheet by sheet, compared with a
// reading made here over a DOM of the same content.xml or content.json.

#include "ArchiveTestSupport.h"
#include "ImportPlacement.h"

#include "CVFileValidators.h"
#include "CVXmindFrameManager.h"
#include "CorpusTestSupport.h"
#include "ORBChildNode.h"
#include "TopicOverlap.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Expected reading of one sheet: the caption plus one outline line per topic. It is built from a
// DOM or JSON reading of the same entry and compared with what the importer made.
struct TExpectedSheet
{
    QString Caption;
    QStringList Topics; // "  text shown|hidden" per topic in tree order
};

// The reading rules over a DOM: each child of the root is a sheet; its first
// topic is the central topic; below a topic, the first "children" holds
// "topics" groups (any type, nested) and topics.
std::vector<TExpectedSheet> ExpectedSheets(const QByteArray &content)
{
    // Namespace processing is off, so tag names are compared as written; XMind's default namespace
    // leaves them unprefixed. A parse failure is reported but reading goes on over an empty
    // document, giving no sheets.
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(content, false));
    std::vector<TExpectedSheet> sheets;
    // Like DoOpen, each child element of the root counts as a sheet, whatever its name.
    for (QDomElement s = doc.documentElement().firstChildElement(); !s.isNull();
         s = s.nextSiblingElement()) {
        TExpectedSheet sheet;
        sheet.Caption = s.firstChildElement(QStringLiteral("title")).text();
        const QDomElement root = s.firstChildElement(QStringLiteral("topic"));
        // The central topic's line has no indent and is always shown. Its title is taken as is,
        // with no default title or blank.
        sheet.Topics << root.firstChildElement(QStringLiteral("title")).text() + QStringLiteral(" shown");
        // `depth` counts levels below the central topic and sets the indent. `shown` is false once
        // any ancestor is folded.
        std::function<void(const QDomElement &, int, bool)> read = [&](const QDomElement &e, int depth,
                                                                      bool shown) {
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                // A "topics" group is read at the same depth and with the same visibility, so
                // nested groups flatten into children of one topic. Other elements, such as
                // "extensions", are skipped.
                if (c.tagName() == QLatin1String("topics")) {
                    read(c, depth, shown);
                } else if (c.tagName() == QLatin1String("topic")) {
                    // No title gives "新标题"; an empty one a blank (a topic's
                    // text is never empty).
                    const QDomElement title = c.firstChildElement(QStringLiteral("title"));
                    const QString text = title.isNull() ? QStringLiteral("新标题") : title.text();
                    // Two spaces per level: a topic "a" at depth 2 under an unfolded branch reads
                    // "    a shown".
                    sheet.Topics << QString(depth * 2, QLatin1Char(' '))
                                            + (text.isEmpty() ? QStringLiteral(" ") : text)
                                            + (shown ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
                    // The comparison is exact, so "FOLDED" does not fold. The topic's own line
                    // keeps its parent's visibility; only what lies below it is hidden.
                    const bool folded = c.attribute(QStringLiteral("branch")) == QLatin1String("folded");
                    read(c.firstChildElement(QStringLiteral("children")), depth + 1, shown && !folded);
                }
            }
        };
        // Reading starts at the root's first "children" element, at depth 1 under a shown central
        // topic.
        read(root.firstChildElement(QStringLiteral("children")), 1, true);
        sheets.push_back(sheet);
    }
    return sheets;
}

// The same rules over the JSON form: sheets in an array, "rootTopic", and
// below a topic every group of "children" in turn.
std::vector<TExpectedSheet> ExpectedJsonSheets(const QByteArray &content)
{
    std::vector<TExpectedSheet> sheets;
    // No parse check: JSON that does not parse gives an empty array, so no expected sheets.
    const QJsonArray array = QJsonDocument::fromJson(content).array();
    for (const QJsonValue &value : array) {
        const QJsonObject s = value.toObject();
        TExpectedSheet sheet;
        sheet.Caption = s.value(QLatin1String("title")).toString();
        const QJsonObject root = s.value(QLatin1String("rootTopic")).toObject();
        sheet.Topics << root.value(QLatin1String("title")).toString() + QStringLiteral(" shown");
        std::function<void(const QJsonObject &, int, bool)> read = [&](const QJsonObject &t, int depth,
                                                                      bool shown) {
            const QJsonObject groups = t.value(QLatin1String("children")).toObject();
            // QJsonObject keeps its keys sorted, so "attached" comes before "detached". The
            // manager's JsonChildren walks the object in the same order.
            for (const QString &group : groups.keys()) {
                for (const QJsonValue &child : groups.value(group).toArray()) {
                    const QJsonObject c = child.toObject();
                    const QJsonValue title = c.value(QLatin1String("title"));
                    // Any title that is not a string, including a missing one, gives the default
                    // title, as JsonTopic does.
                    const QString text = title.isString() ? title.toString() : QStringLiteral("新标题");
                    sheet.Topics << QString(depth * 2, QLatin1Char(' '))
                                            + (text.isEmpty() ? QStringLiteral(" ") : text)
                                            + (shown ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
                    const bool folded = c.value(QLatin1String("branch")).toString() == QLatin1String("folded");
                    // JSON children hang directly under the topic object, so recursion starts from
                    // the child itself.
                    read(c, depth + 1, shown && !folded);
                }
            }
        };
        read(root, 1, true);
        sheets.push_back(sheet);
    }
    return sheets;
}

// Path of a workbook in the xmind folder of the corpus directory.
QString Corpus(const QString &name)
{
    return QDir(CorpusDir() + QStringLiteral("/xmind")).filePath(name);
}

} // namespace

TEST(XmindCorpus, EveryWorkbookImportsWithTheSheetsAndTopicsItsContentHolds)
{
    CV_REQUIRE_CORPUS();
    struct TCase
    {
        const char *File;
        // One count per sheet, in sheet order.
        std::vector<int> Topics; // per sheet, central topic included
    };
    const TCase cases[] = {
            {"x8-r377-pro-features.xmind", {40, 6}},
            {"x8-r378-design-patterns-zh.xmind", {454, 172}},
            {"xzen-v1031-java-zh.xmind", {795}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QString path = Corpus(QString::fromLatin1(c.File));
        ASSERT_TRUE(QFileInfo::exists(path));
        ASSERT_TRUE(ValidateXmindFile(path));
        // A workbook with a content.json is read the JSON way and any other the XML way, following
        // DoOpen, which tries content.json first.
        const QByteArray json = ReadArchiveEntry(path, QStringLiteral("content.json"));
        const std::vector<TExpectedSheet> expected =
                json.isEmpty() ? ExpectedSheets(ReadArchiveEntry(path, QStringLiteral("content.xml")))
                               : ExpectedJsonSheets(json);

        TImportHost host(new TCVXmindFrameManager);
        ASSERT_NO_THROW(host.Open(path));
        // Both the DOM reading and the case table must agree with the sheet count, so the indexing
        // below stays in range.
        ASSERT_EQ(host.SheetCount(), int(expected.size()));
        ASSERT_EQ(int(c.Topics.size()), host.SheetCount());
        for (int i = 0; i < host.SheetCount(); ++i) {
            EXPECT_EQ(host.Captions()[i], expected[size_t(i)].Caption);
            EXPECT_EQ(TopicCount(host.Sheet(i)), c.Topics[size_t(i)]);
            // The odVisible outline uses the same format as the expected lines: indent, text, then
            // shown or hidden.
            EXPECT_EQ(Outline(host.Sheet(i), odVisible), expected[size_t(i)].Topics);
            EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(i))) << "sheet " << i;
        }
    }
}

TEST(XmindCorpus, LabelsNotesAndFoldingComeThrough)
{
    CV_REQUIRE_CORPUS();
    TImportHost host(new TCVXmindFrameManager);
    host.Open(Corpus(QStringLiteral("x8-r377-pro-features.xmind")));
    ASSERT_EQ(host.SheetCount(), 2);
    const QStringList lines = Outline(host.Sheet(0), odHint | odNotes | odExpanded);
    // The doubled space inside the label must come through unchanged, and only one topic carries
    // that hint.
    EXPECT_TRUE(lines.filter(QStringLiteral("hint=this is a  label")).size() == 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("notes=line1\r\nline2")).size() == 1);
    // Exactly one line of the first sheet's outline has " - " just before its hint field.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral(" - hint="))).size(), 1);
}

TEST(XmindCorpus, NoShownTopicsOverlapWithTheMachinesFonts)
{
    CV_REQUIRE_CORPUS();
    // An empty measure function is installed for this scope; as the test's name says, text is then
    // measured with the machine's own fonts rather than the tests' fixed sizes.
    const TORBChildNode::TScopedTextMeasure machineFonts({});
    const QDir dir(CorpusDir() + QStringLiteral("/xmind"));
    // Every file in the corpus folder, in name order, including any not listed in the cases above.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        TImportHost host(new TCVXmindFrameManager);
        host.Open(dir.filePath(name));
        for (int i = 0; i < host.SheetCount(); ++i)
            EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(i))) << name.toStdString() << " sheet " << i;
    }
}

TEST(XmindCorpus, OpeningEveryFoldOfARealWorkbookShowsNoBand)
{
    CV_REQUIRE_CORPUS();
    // A workbook with folded topics inside folded branches.
    TImportHost host(new TCVXmindFrameManager);
    host.Open(Corpus(QStringLiteral("xzen-v1031-java-zh.xmind")));
    ASSERT_EQ(host.SheetCount(), 1);
    // Checks every fold on the one sheet of this workbook, passing 20 to the helper.
    ExpectFoldsCompactOpenedOrNot(host.Sheet(0), 20);
}
