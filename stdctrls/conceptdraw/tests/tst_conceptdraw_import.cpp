// ConceptDraw MINDMAP documents built from the format's description (no
// public file exists): projects as sheets, the main task as central topic,
// the outline-number tree, fonts from the style preset, places, links, and
// the failures that end an import.

#include "ArchiveTestSupport.h"
#include "TopicOverlap.h"

#include "CVConceptmindFrameManager.h"
#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFrameManagerRegistry.h"
#include "CVImportLimits.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TTask
{
    QString Number;
    QString Name;
    QString Link;
};

struct TProject
{
    QString Project = QStringLiteral("P");
    QString Name = QStringLiteral("中心");
    QString MainNumber = QStringLiteral("0");
    QString Width = QStringLiteral("120"); // null: no attribute
    QString X = QStringLiteral("-120.6");
    QString Y = QStringLiteral("80.2");
    std::vector<TTask> Tasks;
    QString Extra; // raw XML appended inside the project
};

QString Escape(const QString &s)
{
    return s.toHtmlEscaped();
}

QByteArray Document(const std::vector<TProject> &projects, const QString &style = QString())
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Document>");
    if (!style.isNull())
        xml += QStringLiteral("<StylePresets><StylePreset><MainTopicStyle><Style>%1</Style>"
                              "</MainTopicStyle></StylePreset></StylePresets>")
                       .arg(style);
    xml += QStringLiteral("<Projects>");
    for (const TProject &p : projects) {
        xml += QStringLiteral("<Project>");
        if (!p.Project.isNull())
            xml += QStringLiteral("<Project>%1</Project>").arg(Escape(p.Project));
        if (!p.Name.isNull())
            xml += QStringLiteral("<Name>%1</Name>").arg(Escape(p.Name));
        xml += QStringLiteral("<MTask><OutlineNumber>%1</OutlineNumber><BranchPos%2>"
                              "<Position x=\"%3\" y=\"%4\"/></BranchPos></MTask>")
                       .arg(p.MainNumber,
                            p.Width.isNull() ? QString()
                                             : QStringLiteral(" PreferedWidth=\"%1\"").arg(p.Width),
                            p.X, p.Y);
        for (const TTask &t : p.Tasks)
            xml += QStringLiteral("<Task><OutlineNumber>%1</OutlineNumber><Name>%2</Name>"
                                  "<Hyperlinks>%3</Hyperlinks></Task>")
                           .arg(t.Number, Escape(t.Name), Escape(t.Link));
        xml += p.Extra + QStringLiteral("</Project>");
    }
    xml += QStringLiteral("</Projects></Document>");
    return xml.toUtf8();
}

class ConceptDrawImport : public ::testing::Test
{
protected:
    QString Archive(const QByteArray &document)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc%1.cdmz").arg(++m_count));
        EXPECT_TRUE(WriteArchive(path, {{QStringLiteral("CDDocument.xml"), document}}));
        return path;
    }
    TImportHost &Import(const QByteArray &document)
    {
        m_host = std::make_unique<TImportHost>(new TCVConceptmindFrameManager);
        m_host->Open(Archive(document));
        return *m_host;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    std::unique_ptr<TImportHost> m_host;
};

} // namespace

TEST_F(ConceptDrawImport, TasksBecomeATreeByTheirOutlineNumbers)
{
    TProject p;
    p.Tasks = {{"1", "one", ""},      {"1.1", "one.one", "https://example.com/a"},
               {"1.2", "one.two", ""}, {"2", "two", ""},
               {"2.1", "two.one", ""}, {"3.1", "orphan", ""},
               {"4.1", "early", ""},   {"4", "four", ""}};
    TImportHost &host = Import(Document({p}));
    ASSERT_EQ(host.SheetCount(), 1);
    EXPECT_TRUE(ValidateConceptMindFile(m_dir.filePath(QStringLiteral("doc1.cdmz"))));
    EXPECT_EQ(Outline(host.Sheet(0), odHint | odNotes | odSide | odLink),
              QStringList({"中心 R hint=0 notes= link=0:",
                           "  one R hint=1 notes=1 link=0:",
                           "    one.one R hint=1.1 notes=1.1 link=0:https://example.com/a",
                           "    one.two R hint=1.2 notes=1.2 link=0:",
                           "  two R hint=2 notes=2 link=0:",
                           "    two.one R hint=2.1 notes=2.1 link=0:",
                           "  four R hint=4 notes=4 link=0:"}));
    EXPECT_EQ(CVFrameManagerClassOf(oftConceptMind).ClassName(),
              QStringLiteral("TCVConceptmindFrameManager"));
}

TEST_F(ConceptDrawImport, CentralTopicPlaceSizeAndTheTopicsBelowIt)
{
    TProject p;
    p.Tasks = {{"1", "a", ""}, {"1.1", "aa", ""}, {"1.2", "ab", ""}, {"2", "b", ""}};
    TImportHost &host = Import(Document({p}));
    TORBGraphicNode *main = host.Sheet(0)->GetItem(0);
    ASSERT_NE(dynamic_cast<TORBMainNode *>(main), nullptr);
    // Integer parts of the position, the stored width, height 65.
    EXPECT_EQ(main->BoundsRect(), QRect(-120, 80, 120, 65));
    TORBGraphicNode *a = main->GetChildItem(0);
    TORBGraphicNode *aa = a->GetChildItem(0);
    TORBGraphicNode *ab = a->GetChildItem(1);
    TORBGraphicNode *b = main->GetChildItem(1);
    EXPECT_EQ(a->Left(), -120 + 120 + 50);
    EXPECT_EQ(a->Top(), 80 - 10);
    // Siblings 12 apart; b below the bottom of a's last child + 20.
    EXPECT_EQ(ab->Top(), aa->Top() + aa->Height() + 12);
    EXPECT_EQ(b->Top(), qMax(a->Top() + a->Height() + 12, ab->Top() + ab->Height() + 20));
    EXPECT_EQ(b->Left(), a->Left());
    for (TORBGraphicNode *n : {a, aa, ab, b}) {
        EXPECT_FALSE(n->IsLeft());
        EXPECT_TRUE(n->Visible());
        EXPECT_TRUE(n->Expanded());
    }
}

TEST_F(ConceptDrawImport, FontsComeFromTheMainTopicStyleOrTheDefault)
{
    TProject p;
    p.Tasks = {{"1", "a", ""}, {"1.1", "aa", ""}};
    struct TCase
    {
        QString Style; // null: no style preset
        QString Font;
    };
    const TCase cases[] = {
            {QString(), QStringLiteral("宋体/12")},
            {QStringLiteral("<FontName>微软雅黑</FontName><FontSize>14.75</FontSize>"), QStringLiteral("微软雅黑/14")},
            // A style without name or size keeps the default's.
            {QStringLiteral("<Color>1</Color>"), QStringLiteral("宋体/12")},
            {QStringLiteral("<FontName>Arial</FontName><FontSize>big</FontSize>"), QStringLiteral("Arial/12")},
            // A name that cannot be read is ignored, and so is the rest.
            {QStringLiteral("<FontName><b/></FontName><FontSize>20</FontSize>"), QStringLiteral("宋体/12")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Style.toStdString());
        TImportHost &host = Import(Document({p}, c.Style));
        const QStringList lines = Outline(host.Sheet(0), odFont);
        ASSERT_EQ(lines.size(), 3);
        for (const QString &line : lines)
            EXPECT_TRUE(line.endsWith(QStringLiteral("font=") + c.Font)) << line.toStdString();
    }
}

TEST_F(ConceptDrawImport, ProjectsAreSheetsWithTheirCaptions)
{
    TProject named;
    TProject byName;
    byName.Project = QString();
    byName.Name = QStringLiteral("由名称");
    TProject blank;
    blank.Project = QStringLiteral("");
    blank.Name = QString();
    TImportHost &host = Import(Document({named, byName, blank}));
    EXPECT_EQ(host.Captions(), QStringList({"P", "由名称", "Sheet1"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host.Sheet(i)->Count(), 1);
}

TEST_F(ConceptDrawImport, PreferedWidthTakesItsIntegerPartAndOtherwiseEndsTheImport)
{
    EXPECT_EQ(TCVConceptmindFrameManager::PreferedWidthOf(QStringLiteral("120.5")), 120);
    EXPECT_EQ(TCVConceptmindFrameManager::PreferedWidthOf(QStringLiteral(" 98 ")), 98);
    EXPECT_EQ(TCVConceptmindFrameManager::PreferedWidthOf(QStringLiteral("-0.5")), 0);
    EXPECT_THROW(TCVConceptmindFrameManager::PreferedWidthOf(QString()), CVConvertError);
    EXPECT_THROW(TCVConceptmindFrameManager::PreferedWidthOf(QStringLiteral("12px")), CVConvertError);
    EXPECT_THROW(TCVConceptmindFrameManager::PreferedWidthOf(QStringLiteral("1.2.3")), CVConvertError);

    TProject decimal;
    decimal.Width = QStringLiteral("120.5");
    decimal.Tasks = {{"1", "a", ""}};
    TImportHost &host = Import(Document({decimal}));
    ASSERT_EQ(host.SheetCount(), 1);
    EXPECT_EQ(host.Sheet(0)->GetItem(0)->Width(), 120);
    EXPECT_EQ(TopicCount(host.Sheet(0)), 2);

    // A missing width ends the import after the sheet and its central topic
    // were made; the next project is not read.
    TProject missing;
    missing.Width = QString();
    missing.Tasks = {{"1", "a", ""}};
    m_host = std::make_unique<TImportHost>(new TCVConceptmindFrameManager);
    EXPECT_THROW(m_host->Open(Archive(Document({missing, decimal}))), CVConvertError);
    ASSERT_EQ(m_host->SheetCount(), 1);
    EXPECT_EQ(TopicCount(m_host->Sheet(0)), 1);
}

TEST_F(ConceptDrawImport, AnUnreadableTaskEndsTheImportWhereTheSearchReachesIt)
{
    TProject p;
    p.Tasks = {{"1", "a", ""}, {"1.1", "aa", ""}, {"<x/>", "bad", ""}, {"2", "b", ""}};
    m_host = std::make_unique<TImportHost>(new TCVConceptmindFrameManager);
    EXPECT_THROW(m_host->Open(Archive(Document({p}))), CVError);
    ASSERT_EQ(m_host->SheetCount(), 1);
    EXPECT_EQ(Outline(m_host->Sheet(0), 0), QStringList({"中心", "  a", "    aa"}));
}

TEST_F(ConceptDrawImport, RepeatedNumbersCopyBranchesButCannotExhaustMemory)
{
    TProject p;
    p.Tasks = {{"1", "first", ""}, {"1", "second", ""}, {"1.1", "child", ""}};
    TImportHost &host = Import(Document({p}));
    EXPECT_EQ(Outline(host.Sheet(0), 0),
              QStringList({"中心", "  first", "    child", "  second", "    child"}));

    // 20 levels of two tasks each would make 2^21 topics; the bound (a
    // million topics per import, lowered here) stops it.
    const int saved = TCVImportCounter::MaxTopics();
    TCVImportCounter::SetMaxTopics(5000);
    TProject bomb;
    QString number = QStringLiteral("1");
    for (int level = 0; level < 20; ++level) {
        bomb.Tasks.push_back({number, QStringLiteral("x"), QString()});
        bomb.Tasks.push_back({number, QStringLiteral("y"), QString()});
        number += QStringLiteral(".1");
    }
    m_host = std::make_unique<TImportHost>(new TCVConceptmindFrameManager);
    try {
        m_host->Open(Archive(Document({bomb})));
        FAIL() << "no error";
    } catch (const CVError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("主题太多"))) << e.what();
    }
    TCVImportCounter::SetMaxTopics(saved);
    EXPECT_EQ(TopicCount(m_host->Sheet(0)), 5000 + 1);
}

TEST_F(ConceptDrawImport, ADocumentOfTooManyProjectsOpensNothingWithAClearError)
{
    // Every project is a sheet; past the bound nothing is made.
    const auto projects = [](int count) {
        std::vector<TProject> all(static_cast<size_t>(count));
        all.back().Project = QStringLiteral("last");
        return Document(all);
    };
    const int bound = kCVImportMaxSheets;
    const struct
    {
        const char *Name;
        QByteArray Document;
        int Sheets; // -1: refused
    } cases[] = {
        {"at the bound", projects(bound), bound},
        {"one over", projects(bound + 1), -1},
        {"far over", "<Document><Projects>" + QByteArray("<P/>").repeated(100000) + "</Projects></Document>", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        m_host = std::make_unique<TImportHost>(new TCVConceptmindFrameManager);
        if (c.Sheets >= 0) {
            ASSERT_NO_THROW(m_host->Open(Archive(c.Document)));
            ASSERT_EQ(m_host->SheetCount(), c.Sheets);
            EXPECT_EQ(m_host->Captions().last(), QStringLiteral("last"));
            continue;
        }
        try {
            m_host->Open(Archive(c.Document));
            ADD_FAILURE() << "no error";
        } catch (const CVError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("要导入的工作表太多（超过 1000 个），无法导入。"));
        }
        EXPECT_EQ(m_host->SheetCount(), 0);
    }
}

TEST_F(ConceptDrawImport, HostileNumbersStayInBounds)
{
    TProject p;
    p.Width = QStringLiteral("999999999.5");
    p.X = QStringLiteral("-99999999999.5");
    p.Y = QStringLiteral("99999999999");
    p.Tasks = {{"1", "a", ""}};
    TImportHost &host = Import(Document({p}));
    TORBGraphicNode *main = host.Sheet(0)->GetItem(0);
    EXPECT_LE(main->Width(), 1 << 24);
    EXPECT_GE(main->Left(), -(1 << 24));
    EXPECT_LE(main->Top(), 1 << 24);
    EXPECT_EQ(main->GetChildItem(0)->Left(), main->Left() + main->Width() + 50);

    TProject negative;
    negative.Width = QStringLiteral("-40");
    // Taken as 0; the layout then widens it to its content (text, margins, pen).
    EXPECT_EQ(Import(Document({negative})).Sheet(0)->GetItem(0)->Width(), 2 * kTestCharWidth + 2 * 22 + 1);
}

TEST_F(ConceptDrawImport, OtherRootsAndUnreadableArchivesMakeNothing)
{
    EXPECT_EQ(Import("<document><Projects><Project/></Projects></document>").SheetCount(), 0);
    const QString bomb = m_dir.filePath(QStringLiteral("bomb.cdmz"));
    WriteFileBytes(bomb, LyingArchive(QStringLiteral("CDDocument.xml"), 1024, 64 << 20));
    const QString other = m_dir.filePath(QStringLiteral("other.cdmz"));
    WriteArchive(other, {{QStringLiteral("cddocument.xml"), Document({TProject()})}});
    for (const QString &path : {bomb, other}) {
        TImportHost host(new TCVConceptmindFrameManager);
        EXPECT_NO_THROW(host.Open(path));
        EXPECT_EQ(host.SheetCount(), 0);
    }
}

TEST_F(ConceptDrawImport, NoShownTopicsOverlapOnAGeneratedDocument)
{
    TImportHost &host = Import(GenerateConceptDocument(1000));
    ASSERT_EQ(TopicCount(host.Sheet(0)), 1001);
    EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0)));
}
