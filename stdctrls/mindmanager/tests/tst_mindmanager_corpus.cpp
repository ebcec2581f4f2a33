// Real maps saved by several MindManager versions, read where they lie (the
// corpus and the maps waiting to join it): every ap:Topic reached through
// ap:SubTopics below the central topic (floating topics not included),
// compared with a count made here over a DOM of Document.xml, and how they
// stand on the sheet.

#include "ArchiveTestSupport.h"

#include "CVFileValidators.h"
#include "CVMangermindFrameManager.h"
#include "CorpusTestSupport.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBChildNode.h"
#include "ImportPlacement.h"
#include "TopicOverlap.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

namespace {

QString TextOf(const QDomElement &topic)
{
    const QString text = topic.firstChildElement(QStringLiteral("ap:Text")).attribute(QStringLiteral("PlainText"));
    return text.isEmpty() ? QStringLiteral(" ") : text; // a topic's text is never empty
}

// The reading rules over a DOM: the root's first ap:OneTopic/ap:Topic, then
// below each topic its first ap:SubTopics, whose ap:SubTopics (nested) and
// ap:Topic children are read.
QStringList ExpectedTopics(const QByteArray &document, QString &caption)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(document, false));
    const QDomElement central = doc.documentElement()
                                        .firstChildElement(QStringLiteral("ap:OneTopic"))
                                        .firstChildElement(QStringLiteral("ap:Topic"));
    caption = central.firstChildElement(QStringLiteral("ap:Text")).attribute(QStringLiteral("PlainText"));
    QStringList topics{TextOf(central)};
    std::function<void(const QDomElement &, int)> read = [&](const QDomElement &e, int depth) {
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (c.tagName() == QLatin1String("ap:SubTopics")) {
                read(c, depth);
            } else if (c.tagName() == QLatin1String("ap:Topic")) {
                topics << QString(depth * 2, QLatin1Char(' ')) + TextOf(c);
                read(c.firstChildElement(QStringLiteral("ap:SubTopics")), depth + 1);
            }
        }
    };
    read(central.firstChildElement(QStringLiteral("ap:SubTopics")), 1);
    return topics;
}

} // namespace

TEST(MindManagerCorpus, EveryMapImportsWithTheTopicsItsDocumentHolds)
{
    CV_REQUIRE_CORPUS();
    struct TCase
    {
        const char *File;
        int Topics; // central topic included
    };
    const TCase cases[] = {
            {"mm-cube-zh.mmap", 123},
            {"mm20-unity-rendering-zh.mmap", 202},
            {"mm23-test-dom.mmap", 11},
            {"mm-ziva-images.mmap", 139},
    };
    const QStringList files = CorpusFiles(QStringLiteral("mindmanager"));
    EXPECT_EQ(files.size(), int(std::size(cases)));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QStringList found = files.filter(QStringLiteral("/") + QString::fromLatin1(c.File));
        ASSERT_EQ(found.size(), 1);
        const QString path = found.front();
        ASSERT_TRUE(ValidateMangerMindFile(path));
        QString caption;
        const QStringList expected = ExpectedTopics(ReadArchiveEntry(path, QStringLiteral("Document.xml")), caption);

        TImportHost host(new TCVMangermindFrameManager);
        ASSERT_NO_THROW(host.Open(path));
        ASSERT_EQ(host.SheetCount(), 1);
        EXPECT_EQ(host.Captions(), QStringList({caption}));
        EXPECT_EQ(TopicCount(host.Sheet(0)), c.Topics);
        EXPECT_EQ(Outline(host.Sheet(0), 0), expected);
        // Every topic is shown (nothing is collapsed on import) and has a font.
        for (int i = 0; i < c.Topics; ++i) {
            EXPECT_TRUE(TopicAt(host.Sheet(0), i)->Visible());
            EXPECT_GT(TopicAt(host.Sheet(0), i)->Font().Size, 0);
            EXPECT_FALSE(TopicAt(host.Sheet(0), i)->Font().Name.isEmpty());
        }
        EXPECT_TRUE(NoShownTopicsOverlap(host.Sheet(0)));
    }
}

TEST(MindManagerCorpus, LeftSideTopicsStandLeftOfTheirParents)
{
    // Its left-side main topics store small negative offsets from the
    // central topic's left edge, and their subtopics none.
    CV_REQUIRE_CORPUS();
    TImportHost host(new TCVMangermindFrameManager);
    host.Open(QDir(CorpusDir() + QStringLiteral("/mindmanager"))
                      .filePath(QStringLiteral("mm20-unity-rendering-zh.mmap")));
    TORBGraphicNode *main = host.Sheet(0)->GetItem(0);
    int left = 0;
    for (TORBGraphicNode *c = main->FirstChild(); c; c = c->NextSibling()) {
        if (!c->IsLeft())
            continue;
        ++left;
        EXPECT_EQ(c->Left() + c->Width(), main->Left() - 26 - 30) << c->Text().toStdString();
        for (TORBGraphicNode *g = c->FirstChild(); g; g = g->NextSibling()) {
            EXPECT_TRUE(g->IsLeft()) << g->Text().toStdString();
            EXPECT_EQ(g->Left() + g->Width(), c->Left() - 30) << g->Text().toStdString();
        }
    }
    EXPECT_EQ(left, 5);
}

TEST(MindManagerCorpus, RealMapsStandAsMade)
{
    // Main topics on the side their offsets give, everything below them on
    // their side, no connector line through a topic, no two topics on each
    // other, no taller than the topics need; with the tests' fixed text
    // measure and with the machine's fonts.
    CV_REQUIRE_CORPUS();
    const QHash<QString, TBranchSides> sides = {
            {QStringLiteral("mm-cube-zh.mmap"), {0, 2}},
            {QStringLiteral("mm20-unity-rendering-zh.mmap"), {5, 5}},
            {QStringLiteral("mm23-test-dom.mmap"), {4, 3}},
            {QStringLiteral("mm-ziva-images.mmap"), {1, 1}},
    };
    const QStringList files = CorpusFiles(QStringLiteral("mindmanager"));
    EXPECT_EQ(files.size(), sides.size());
    for (const bool machineFonts : {false, true}) {
        SCOPED_TRACE(machineFonts ? "the machine's fonts" : "the fixed text measure");
        std::unique_ptr<TORBChildNode::TScopedTextMeasure> measure;
        if (machineFonts)
            measure = std::make_unique<TORBChildNode::TScopedTextMeasure>(TORBChildNode::TTextMeasure());
        for (const QString &file : files) {
            const QString name = QFileInfo(file).fileName();
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(sides.contains(name)) << "a real map without its sides in this table";
            TImportHost host(new TCVMangermindFrameManager);
            host.Open(file);
            ASSERT_EQ(host.SheetCount(), 1);
            TORBGraphicFrame *sheet = host.Sheet(0);
            const TBranchSides found = BranchSides(sheet->GetItem(0));
            EXPECT_EQ(found.Left, sides[name].Left);
            EXPECT_EQ(found.Right, sides[name].Right);
            EXPECT_TRUE(EveryTopicOnItsBranchSide(sheet));
            EXPECT_TRUE(SiblingsInFileOrder(sheet));
            EXPECT_TRUE(NoConnectorThroughALabel(sheet));
            EXPECT_TRUE(NoShownTopicsOverlap(sheet));
            EXPECT_TRUE(HeightWithinShownRows(sheet, 20, 10));
        }
    }
}
