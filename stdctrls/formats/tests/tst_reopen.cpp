// A map read back from a file the program wrote is the map that was
// written: every topic keeps its place and size at the first reopen and at
// every later one. Real fonts, real maps of other programs (imported, then
// saved), the sample maps, a generated map and a small styled map typed in
// code as the editor makes one.
#include "FormatsTestSupport.h"

#include "../../../common/tests/CorpusTestSupport.h"
#include "../../../bench/cvbench/MapGenerator.h"
#include "CVFileValidators.h"
#include "CVFrameManagerRegistry.h"
#include "CVOpenFileType.h"
#include "CVPlainSheetHost.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The topics measure their titles with the machine's fonts here.
class Reopen : public ::testing::Test
{
protected:
    void SetUp() override { TORBChildNode::SetTextMeasure({}); }
    void TearDown() override
    {
        TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
            return QSize(kCharWidth * int(text.size()), kTextHeight);
        });
    }
};

// A document read from path by the reader or importer its content asks for.
std::unique_ptr<TORBFrameManager> OpenMap(const QString &path)
{
    const TCVOpenFileType kind = DetectOpenFileType(path);
    const TCVFrameManagerClasses cls = CVFrameManagerClassOf(kind);
    if (cls.IsNull())
        return nullptr;
    const TCVFileValidator validate = CVValidatorOf(kind);
    if (!validate || !validate(path))
        return nullptr;
    std::unique_ptr<TORBFrameManager> map(dynamic_cast<TORBFrameManager *>(cls.Create()));
    if (!map)
        return nullptr;
    CVHostPlainSheets(map.get());
    map->FileName = path;
    map->Open();
    return map;
}

void SaveMap(TORBFrameManager &map, const QString &path)
{
    map.FileName = path;
    map.Save();
}

// Every topic's values, place and size. Not its side: a file holds none,
// and a reader takes it from where the topic lies (an importer that flags a
// topic for one side and places it on the other is the importer's fault).
QStringList Describe(TORBFrameManager &map)
{
    static const QRegularExpression side(QStringLiteral(" left=\\d"));
    QStringList topics;
    for (int s = 0; s < map.Count(); ++s)
        topics << DescribeSheet(map.GetItem(s));
    topics.replaceInStrings(side, QString());
    return topics;
}

// Two descriptions of a topic from where they first differ.
std::string Excerpt(const QString &before, const QString &after)
{
    qsizetype at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    const qsizetype from = qMax<qsizetype>(0, at - 40);
    return before.left(qMin<qsizetype>(at, 60)).toStdString() + "\n    " + before.mid(from, 120).toStdString()
         + "\n    " + after.mid(from, 120).toStdString();
}

// The topics that differ between two descriptions, a few of them shown.
std::string Differences(const QStringList &before, const QStringList &after)
{
    if (before.size() != after.size())
        return "topic count " + std::to_string(before.size()) + " -> " + std::to_string(after.size());
    int changed = 0;
    std::string shown;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        if (++changed <= 3)
            shown += "\n  " + Excerpt(before[i], after[i]);
    }
    return changed == 0 ? std::string() : std::to_string(changed) + " of " + std::to_string(before.size()) + " topics changed:" + shown;
}

// Opens first (a foreign map or one of ours), saves it, then opens and
// saves that file twice more: the topics read back are those written, and
// the three files hold the same topics.
void ExpectReopensChangeNothing(const QString &first)
{
    TempFolder dir;
    std::unique_ptr<TORBFrameManager> map = OpenMap(first);
    ASSERT_TRUE(map) << "cannot open " << first.toStdString();
    QStringList written = Describe(*map);
    ASSERT_FALSE(written.isEmpty());
    QByteArray file;
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        const QString path = dir.File(QStringLiteral("save%1.cv").arg(save));
        SaveMap(*map, path);
        const QByteArray saved = Normalised(ReadBytes(path));
        if (save > 1) {
            EXPECT_TRUE(saved == file) << "the saved file differs from the one before it";
        }
        file = saved;
        map = OpenMap(path);
        ASSERT_TRUE(map);
        const QStringList read = Describe(*map);
        const std::string diff = Differences(written, read);
        EXPECT_TRUE(diff.empty()) << "reopened: " << diff;
        written = read;
    }
}

QStringList MapsIn(const QString &folder)
{
    QStringList maps;
    QDir dir(folder);
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QFileInfo &f : QDir(dir.filePath(sub)).entryInfoList(QDir::Files, QDir::Name))
            maps << f.filePath();
    return maps;
}

} // namespace

TEST_F(Reopen, RealMapsImportedAndSavedReadBackUnchanged)
{
    CV_REQUIRE_CORPUS();
    const QStringList maps = MapsIn(CorpusDir()) + MapsIn(PendingCorpusDir());
    ASSERT_GE(maps.size(), 15);
    for (const QString &path : maps) {
        SCOPED_TRACE(path.toStdString());
        ExpectReopensChangeNothing(path);
    }
}

TEST_F(Reopen, SampleMapsReadBackUnchanged)
{
    const QStringList demo = QDir(QStringLiteral(CV_INSTALL_DIR "/demo"))
                                 .entryList({QStringLiteral("*.cv")}, QDir::Files, QDir::Name);
    if (demo.isEmpty())
        GTEST_SKIP() << "the sample maps are made with the editor's build";
    for (const QString &name : demo) {
        SCOPED_TRACE(name.toStdString());
        ExpectReopensChangeNothing(QStringLiteral(CV_INSTALL_DIR "/demo/") + name);
    }
}

TEST_F(Reopen, AGeneratedMapReadsBackUnchanged)
{
    // Collapsed branches on both sides and inside one another, notes,
    // icons, links, several sheets.
    TempFolder dir;
    const QString path = dir.File(QStringLiteral("generated.cv"));
    {
        TORBFrameManager map;
        TMapGenerator generator({3000, 2, 7});
        generator.Fill([&](const QString &caption) { return CVAddPlainSheet(&map, caption); });
        SaveMap(map, path);
    }
    ExpectReopensChangeNothing(path);
}

TEST_F(Reopen, AMapStyledInTheEditorReadsBackUnchanged)
{
    // Made as the editor makes topics: titles set before children come,
    // styles after; italic 16-point text, a background colour, notes on a
    // topic with children, branches folded on both sides and inside a fold.
    TempFolder dir;
    const QString path = dir.File(QStringLiteral("styled.cv"));
    {
        TORBFrameManager map;
        TORBGraphicFrame *sheet = CVAddPlainSheet(&map, QStringLiteral("分页 1"));
        TORBMainNode *central = MakeMain(sheet, QStringLiteral("项目计划"), 1400, 1400);
        TCVFont styled = central->Font();
        styled.Name = QStringLiteral("微软雅黑");
        styled.Size = 16;
        styled.Italic = true;
        for (bool left : {false, true}) {
            TORBChildNode *branch = new TORBChildNode;
            branch->SetText(left ? QStringLiteral("测试 left") : QStringLiteral("需求 right"));
            if (left)
                branch->SetBounds(central->Left() - 200, central->Top() + 80, branch->Width(), branch->Height());
            central->AddChild(branch);
            TORBChildNode *noted = MakeTopic(branch, QStringLiteral("Notes with children"), 0, 0);
            noted->SetDescription(QStringLiteral("第一行\r\nline two"));
            TORBChildNode *deeper = MakeTopic(noted, QStringLiteral("细节"), 0, 0);
            MakeTopic(deeper, QStringLiteral("leaf"), 0, 0);
            MakeTopic(noted, QStringLiteral("另一个"), 0, 0);
            for (TORBChildNode *t : {branch, noted}) {
                t->SetFont(styled);
                t->SetBrushColor(0x80FFFF);
            }
            deeper->SetExpanded(false);
            noted->SetExpanded(false); // a fold inside a fold
            if (left)
                branch->SetLink(QStringLiteral("https://example.com"));
        }
        SaveMap(map, path);
    }
    ExpectReopensChangeNothing(path);
}
