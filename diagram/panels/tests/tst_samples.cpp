// The sample maps the build puts in "demo/": each is a valid map of the own
// format that reads back with its sheets, and together they show what a map
// can hold (Chinese text, notes, icons, link lines, web and topic links).

#include "CVFileValidators.h"
#include "CVPlainSheetHost.h"
#include "CVImageList.h"
#include "ORBDiagramIconXML.h"
#include "ORBChildNode.h"
#include "ORBFrameManager.h"
#include "ORBNodeLinkLineList.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(SampleMaps, EveryShippedSampleIsValidAndReadsBackWithWhatAMapCanHold)
{
    const QDir demo(QStringLiteral(CV_INSTALL_DIR "/demo"));
    const QStringList files = demo.entryList({QStringLiteral("*.cv")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 3);
    TCVImageList palette;
    LoadDiagramPalette(palette, nullptr, QStringLiteral(CV_INSTALL_DIR "/DiagramRes/Config.xml"));
    int notes = 0, icons = 0, linkLines = 0, webLinks = 0, topicLinks = 0;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = demo.filePath(file);
        ASSERT_TRUE(ValidateCorvantaFile(path));
        TORBFrameManager map;
        CVHostPlainSheets(&map);
        map.FileName = path;
        ASSERT_NO_THROW(map.Open());
        EXPECT_GE(map.Count(), 2);
        EXPECT_FALSE(map.Remark().isEmpty());
        for (int s = 0; s < map.Count(); ++s) {
            TORBGraphicFrame *sheet = map.GetItem(s);
            EXPECT_TRUE(map.GetItemText(s).contains(QRegularExpression(QStringLiteral("\\p{Han}"))));
            EXPECT_GE(sheet->Count(), 1);
            EXPECT_GE(sheet->NodeTotal(), 3);
            for (TORBGraphicNode *node : sheet->AllNodes()) {
                notes += node->Description().startsWith(QLatin1String("{\\rtf1")) ? 1 : 0;
                if (auto *child = dynamic_cast<TORBChildNode *>(node))
                    icons += int(child->Images().size());
                if (node->NodeLinkLine())
                    linkLines += node->NodeLinkLine()->ItemCount();
                if (node->LinkType() == nlURL && node->Link().startsWith(QLatin1String("https://")))
                    ++webLinks;
                if (node->LinkType() == nlNode && !node->Link().isEmpty()) {
                    ++topicLinks;
                    EXPECT_TRUE(TORBGraphicNode::FindByIdentifier(node->Link())) << node->Text().toStdString();
                }
            }
        }
        // For review: the first sheet as the editor draws it, with the palette.
        map.GetItem(0)->ImageLsit = &palette;
        QDir().mkpath(QStringLiteral(CV_TEST_OUTPUT_DIR));
        const QImage picture = map.GetItem(0)->ExportBitmap();
        EXPECT_FALSE(picture.isNull());
        picture.save(QStringLiteral(CV_TEST_OUTPUT_DIR "/sample-") + QFileInfo(file).completeBaseName()
                     + QStringLiteral(".png"));
    }
    EXPECT_GE(notes, 3);
    EXPECT_GE(icons, 10);
    EXPECT_GE(linkLines, 3);
    EXPECT_GE(webLinks, 3);
    EXPECT_GE(topicLinks, 3);
}
