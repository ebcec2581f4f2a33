// The folder-tree importer on a temporary tree: the dialog's options,
// order, icons, links, size notes, symbolic links and failures.

#include "CVError.h"
#include "CVFolderFrameManager.h"
#include "CVFrameManagerRegistry.h"
#include "ImportTestHost.h"
#include "TopicOverlap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// root/
//   .cfg/        (hidden, empty)
//   .hidden      10 bytes
//   a.txt        0 bytes
//   B.bin        1536 bytes
//   sub/
//     c.txt      2047 bytes
//     deeper/
//       d.dat    1048577 bytes
//   Sub2/        (empty)
class FolderTree : public ::testing::Test
{
protected:
    // Folders are made before the files, since opening a file for writing does not create its
    // parent folders; mkpath makes sub and sub/deeper in one call.
    void SetUp() override
    {
        Root = m_dir.path() + QStringLiteral("/root");
        QDir().mkpath(Root + QStringLiteral("/sub/deeper"));
        QDir().mkpath(Root + QStringLiteral("/Sub2"));
        QDir().mkpath(Root + QStringLiteral("/.cfg"));
        File(QStringLiteral(".hidden"), 10);
        File(QStringLiteral("a.txt"), 0);
        File(QStringLiteral("B.bin"), 1536);
        File(QStringLiteral("sub/c.txt"), 2047);
        File(QStringLiteral("sub/deeper/d.dat"), 1048577);
    }
    // Writes size bytes of 'x'; a failed ASSERT here only leaves this helper, so SetUp goes on and
    // the test is still marked failed.
    void File(const QString &name, int size)
    {
        QFile f(Root + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    // The defaults match the manager's own initial options, so {} imports with every option but
    // the size notes.
    struct Options
    {
        bool FolderLink = true, FileLink = true, ChildDir = true, SizeInfo = false;
    };
    // Options are set before Open, because the import reads them while it walks the folder; EXPECT
    // rather than ASSERT keeps the host returned for later checks.
    std::unique_ptr<ImportTestHost> Import(const QString &path, Options o)
    {
        auto *manager = new TCVFolderFrameManager;
        manager->SetIsAddFolderLink(o.FolderLink);
        manager->SetIsAddFileLink(o.FileLink);
        manager->SetIsFindChildDir(o.ChildDir);
        manager->SetIsAddFileSizeInfo(o.SizeInfo);
        auto host = std::make_unique<ImportTestHost>(manager);
        // The path goes in through FileName, and Open is then called without arguments.
        manager->FileName = path;
        EXPECT_NO_THROW(manager->Open());
        return host;
    }
    // Each topic as "depth text {icons} link | notes", depth first.
    static QStringList Outline(TORBGraphicNode *root)
    {
        QStringList out;
        // Children are pushed last to first, so the first child is popped first and the lines come
        // out in sibling order, depth first.
        std::vector<std::pair<TORBGraphicNode *, int>> stack{{root, 0}};
        while (!stack.empty()) {
            auto [n, depth] = stack.back();
            stack.pop_back();
            QString line = QString(depth, QLatin1Char(' ')) + n->Text();
            // Only child topics carry icons, so the central topic is skipped by the cast, and only
            // the first icon is printed.
            if (auto *c = dynamic_cast<TORBChildNode *>(n); c && !c->Images().isEmpty())
                line += QStringLiteral(" {%1}").arg(c->Images().first());
            if (!n->Link().isEmpty())
                line += QStringLiteral(" [%1]").arg(n->Link());
            if (!n->Description().isEmpty())
                line += QStringLiteral(" | ") + n->Description();
            out << line;
            for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
                stack.push_back({c, depth + 1});
        }
        return out;
    }

    QString Root;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FolderTree, SubFoldersDepthFirstWithIconsAndLinks)
{
    // Default options: folder and file links and sub-folders on, size notes off.
    auto host = Import(Root, {});
    // Requested holds the sheet captions asked for; FolderCaption gives "root" for the last
    // component.
    EXPECT_EQ(host->Requested, QStringList{QStringLiteral("root")});
    ASSERT_EQ(host->Manager().Count(), 1);
    TORBMainNode *main = host->Central();
    ASSERT_NE(main, nullptr);
    // The trailing separator lets every expected link be written as r followed by the relative
    // path.
    const QString r = Root + QLatin1Char('/');
    // The order shows a case-blind sort with folders and files mixed: ".cfg" < ".hidden" < "a.txt"
    // < "B.bin" < "sub" < "Sub2", and hidden entries kept.
    const QStringList expected = {
        QStringLiteral("root [%1]").arg(Root),
        QStringLiteral(" .cfg {66} [%1.cfg]").arg(r),
        QStringLiteral(" .hidden {69} [%1.hidden]").arg(r),
        QStringLiteral(" a.txt {69} [%1a.txt]").arg(r),
        QStringLiteral(" B.bin {69} [%1B.bin]").arg(r),
        QStringLiteral(" sub {66} [%1sub]").arg(r),
        QStringLiteral("  c.txt {69} [%1sub/c.txt]").arg(r),
        QStringLiteral("  deeper {66} [%1sub/deeper]").arg(r),
        QStringLiteral("   d.dat {69} [%1sub/deeper/d.dat]").arg(r),
        QStringLiteral(" Sub2 {66} [%1Sub2]").arg(r),
    };
    EXPECT_EQ(Outline(main), expected);
    // Entries of nested folders climb above their folders: none lands on another.
    EXPECT_TRUE(NoShownTopicsOverlap(host->Sheet(0)));

    // The central topic keeps the web-address kind; entries link as files.
    EXPECT_EQ(main->LinkType(), nlURL);
    // The first child is the folder .cfg, so folders also link with the file kind.
    EXPECT_EQ(main->FirstChild()->LinkType(), nlFile);
    // The registry lists this class under the folder kind by its class name.
    EXPECT_EQ(CVFrameManagerClassOf(oftFolder).ClassName(),
              QStringLiteral("TCVFolderFrameManager"));
}

TEST_F(FolderTree, WithoutSubFoldersOnlyTheFilesOfTheFolder)
{
    // With sub-folders off, folders get no topic at all, not even an empty one: only the three
    // files remain.
    auto host = Import(Root, {false, false, false, false});
    const QStringList expected = {
        QStringLiteral("root"),
        QStringLiteral(" .hidden {69}"),
        QStringLiteral(" a.txt {69}"),
        QStringLiteral(" B.bin {69}"),
    };
    EXPECT_EQ(Outline(host->Central()), expected);
}

TEST_F(FolderTree, PlacesAndSizesOfTheTopics)
{
    // Links and size notes are off, so each topic's width is just its icon and title.
    auto host = Import(Root, {false, false, true, false});
    TORBMainNode *main = host->Central();
    EXPECT_EQ(main->BoundsRect(), QRect(1350, 967, 100, 65));
    EXPECT_EQ(main->Font().Size, 12);
    TORBGraphicNode *first = main->FirstChild();
    // The first topic starts 50 px past the central topic's right edge (1350 + 100) and 10 px
    // above its top, on the right side.
    EXPECT_EQ(first->Left(), 1350 + 100 + 50);
    EXPECT_EQ(first->Top(), 967 - 10);
    EXPECT_EQ(first->Height(), kTextHeight + 2);
    EXPECT_EQ(first->Width(), 16 + 2 + kCharWidth * 4 + 1) << "icon, gap, \".cfg\", 1";
    EXPECT_FALSE(first->IsLeft());
    TORBGraphicNode *second = first->NextSibling();
    EXPECT_EQ(second->Left(), first->Left());
    // Siblings stack down one column with a 10 px gap between them.
    EXPECT_EQ(second->Top(), first->Top() + first->Height() + 10);
    // Only the top-level topics are checked for being expanded and shown.
    for (TORBGraphicNode *n = main->FirstChild(); n; n = n->NextSibling()) {
        EXPECT_TRUE(n->Expanded());
        EXPECT_TRUE(n->Visible());
    }
}

namespace {

// The room the title gets where it is drawn: from after the icons to the
// first marker (or to the edge without one).
int TitleRoom(TORBChildNode *topic)
{
    // Without a marker the title may run to the no-extras width; a link marker, tested first, or
    // else a notes marker, moves the limit to its left minus the marker gap.
    int right = topic->NoExWidth();
    if (topic->IsLink())
        right = topic->LinkIcon().Rect().left() - TORBChildNode::kMarkerGap;
    else if (topic->IsDescription())
        right = topic->NotesIcon().Rect().left() - TORBChildNode::kMarkerGap;
    // The title starts after every icon plus 2, and the final 1 matches the extra pixel in the
    // widths checked above.
    const int textLeft = TORBChildNode::kIconSize * int(topic->Images().size()) + 2;
    return right - textLeft - 1;
}

// Each topic's text and bounds, depth first.
QStringList Geometry(TORBGraphicNode *root)
{
    // Same order as Outline; text and bounds only, so two trees can be compared by layout alone.
    QStringList out;
    std::vector<TORBGraphicNode *> stack{root};
    while (!stack.empty()) {
        TORBGraphicNode *n = stack.back();
        stack.pop_back();
        const QRect r = n->BoundsRect();
        out << QStringLiteral("%1 %2,%3 %4x%5").arg(n->Text()).arg(r.left()).arg(r.top()).arg(r.width())
                       .arg(r.height());
        for (TORBGraphicNode *c = n->LastChild(); c; c = c->PreviousSibling())
            stack.push_back(c);
    }
    return out;
}

} // namespace

// With neither link box ticked nothing lays a topic out after its icon is
// added: the title must still get its whole width, and the saved map must
// open with the very same sizes.
TEST_F(FolderTree, EveryTitleFitsWholeBesideItsIconAndKeepsItsWidthWhenReopened)
{
    const struct
    {
        const char *name;
        Options options;
    } cases[] = {
        {"no links", {false, false, true, false}},
        {"no links, size notes", {false, false, true, true}},
        {"folder links only", {true, false, true, false}},
        {"file links only", {false, true, true, false}},
        {"links and size notes", {true, true, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto host = Import(Root, c.options);
        TORBMainNode *main = host->Central();
        ASSERT_NE(main, nullptr);
        int topics = 0;
        // Children are pushed first to last here, which reverses the order, but this walk only
        // counts and checks each topic.
        std::vector<TORBGraphicNode *> stack{main};
        while (!stack.empty()) {
            TORBGraphicNode *n = stack.back();
            stack.pop_back();
            for (TORBGraphicNode *child = n->FirstChild(); child; child = child->NextSibling())
                stack.push_back(child);
            auto *topic = dynamic_cast<TORBChildNode *>(n);
            // The central topic is left out, as it has no icon and the room rule is not checked on
            // it.
            if (!topic || n == main)
                continue;
            ++topics;
            SCOPED_TRACE(topic->Text().toStdString());
            EXPECT_GE(TitleRoom(topic), topic->TextExtent(topic->Text()).width());
            EXPECT_GE(topic->Width(), topic->NoExWidth());
        }
        // Nine entries under the root: .cfg, .hidden, a.txt, B.bin, sub, c.txt, deeper, d.dat and
        // Sub2.
        EXPECT_EQ(topics, 9);

        // The save goes to a fresh temporary folder and is reopened with the plain manager of the
        // own format, so the sizes come from the file and not from the import.
        QTemporaryDir saved;
        host->Manager().FileName = saved.filePath(QStringLiteral("folder.cv"));
        ASSERT_NO_THROW(host->Manager().Save());
        ImportTestHost reopened(new TORBFrameManager);
        reopened.Manager().FileName = host->Manager().FileName;
        ASSERT_NO_THROW(reopened.Manager().Open());
        ASSERT_NE(reopened.Central(), nullptr);
        EXPECT_EQ(Geometry(reopened.Central()), Geometry(main));
    }
}

TEST_F(FolderTree, SizeNotesOnFiles)
{
    // Size notes on, links off: notes go only on files, folders get none.
    auto host = Import(Root, {false, false, true, true});
    const QStringList expected = {
        QStringLiteral("root"),
        QStringLiteral(" .cfg {66}"),
        QStringLiteral(" .hidden {69} | 文件大小: 10 Bytes"),
        QStringLiteral(" a.txt {69} | 文件大小: 0 Bytes"),
        QStringLiteral(" B.bin {69} | 文件大小: 1.5 KB"),
        QStringLiteral(" sub {66}"),
        QStringLiteral("  c.txt {69} | 文件大小: 2.0 KB"),
        QStringLiteral("  deeper {66}"),
        QStringLiteral("   d.dat {69} | 文件大小: 1.0 MB"),
        QStringLiteral(" Sub2 {66}"),
    };
    EXPECT_EQ(Outline(host->Central()), expected);
    // The note is also the topic's hint and marks it as having a description.
    TORBGraphicNode *bin = FindTopic(host->Sheet(0), QStringLiteral("B.bin"));
    EXPECT_EQ(bin->Hint(), QStringLiteral("文件大小: 1.5 KB"));
    EXPECT_TRUE(dynamic_cast<TORBChildNode *>(bin)->IsDescription());
}

TEST(FolderSizeText, TableOfSizes)
{
    // Edges and rounding: 1024 stays in bytes and 1048576 stays in KB; 1280 is 1.25 KB and 3407872
    // is 3.25 MB, both rounding down to an even digit; 5000.75 MB rounds up to 5000.8; 8 * 2^40
    // bytes gives 8388608.0 MB, there being no unit above MB.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 Bytes"},          {1024, "1024 Bytes"},     {1025, "1.0 KB"},
        {1536, "1.5 KB"},        {1280, "1.2 KB"},         {1331, "1.3 KB"},
        {2047, "2.0 KB"},        {1048576, "1024.0 KB"},   {1048577, "1.0 MB"},
        {3407872, "3.2 MB"},     {1048576LL * 5000 + 524288 * 3 / 2, "5000.8 MB"},
        {1048576LL * 1024 * 1024 * 8, "8388608.0 MB"},
    };
    for (const auto &[size, text] : cases)
        EXPECT_EQ(TCVFolderFrameManager::FileSizeText(size), QLatin1String(text)) << size;
}

TEST_F(FolderTree, SymbolicLinksToFoldersAreNotFollowed)
{
    // A link back to the root would loop forever if it were listed.
    ASSERT_TRUE(QFile::link(Root, Root + QStringLiteral("/sub/loop")));
    ASSERT_TRUE(QFile::link(Root + QStringLiteral("/sub"), Root + QStringLiteral("/zlink")));
    ASSERT_TRUE(QFile::link(Root + QStringLiteral("/B.bin"), Root + QStringLiteral("/zfile")));
    ASSERT_TRUE(QFile::link(Root + QStringLiteral("/gone"), Root + QStringLiteral("/zbroken")));
    auto host = Import(Root, {false, false, true, true});
    // Linked folders (loop, zlink) get a folder topic with no children; zfile shows its target's
    // size; the dangling zbroken is a file topic with a zero size.
    const QStringList expected = {
        QStringLiteral("root"),
        QStringLiteral(" .cfg {66}"),
        QStringLiteral(" .hidden {69} | 文件大小: 10 Bytes"),
        QStringLiteral(" a.txt {69} | 文件大小: 0 Bytes"),
        QStringLiteral(" B.bin {69} | 文件大小: 1.5 KB"),
        QStringLiteral(" sub {66}"),
        QStringLiteral("  c.txt {69} | 文件大小: 2.0 KB"),
        QStringLiteral("  deeper {66}"),
        QStringLiteral("   d.dat {69} | 文件大小: 1.0 MB"),
        QStringLiteral("  loop {66}"),
        QStringLiteral(" Sub2 {66}"),
        QStringLiteral(" zbroken {69} | 文件大小: 0 Bytes"),
        QStringLiteral(" zfile {69} | 文件大小: 1.5 KB"),
        QStringLiteral(" zlink {66}"),
    };
    EXPECT_EQ(Outline(host->Central()), expected);
}

TEST_F(FolderTree, CaptionIsTheLastComponent)
{
    // A component that is not ASCII is kept whole; the bare root "/" has no last component, so the
    // caption is empty.
    EXPECT_EQ(TCVFolderFrameManager::FolderCaption(QStringLiteral("/home/user/项目")),
              QStringLiteral("项目"));
    EXPECT_EQ(TCVFolderFrameManager::FolderCaption(QStringLiteral("/")), QString());
    // A path ending with a separator gives an empty caption and a blank
    // central topic, whose entries are still listed.
    auto host = Import(Root + QLatin1Char('/'), {false, true, false, false});
    EXPECT_EQ(host->Requested, QStringList{QString()});
    // The empty caption leaves the central topic with a single space as its text.
    EXPECT_EQ(host->Central()->Text(), QStringLiteral(" "));
    EXPECT_EQ(host->Central()->ChildCount(), 3);
    // The link joins path and name with one separator, even though the given path already ends
    // with one.
    EXPECT_EQ(host->Central()->FirstChild()->Link(), Root + QStringLiteral("/.hidden"));
}

TEST_F(FolderTree, NeverRaises)
{
    // A folder that does not exist: a sheet with its central topic only.
    auto host = Import(Root + QStringLiteral("/missing"), {});
    ASSERT_EQ(host->Manager().Count(), 1);
    EXPECT_EQ(host->Central()->ChildCount(), 0);

    // No sheet to fill: nothing happens, nothing raised.
    TCVFolderFrameManager manager;
    manager.FileName = Root;
    EXPECT_NO_THROW(manager.Open());
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(FolderTree, UnreadableFolderIsAFolderTopicWithoutEntries)
{
    const QString locked = Root + QStringLiteral("/sub/deeper");
    // Clearing every permission bit makes deeper unreadable to its owner.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // When the listing still succeeds, the process can read any folder; rights are restored first
    // so the temporary tree can be removed.
    if (QDir(locked).entryList(QDir::Files).size() > 0) {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        GTEST_SKIP() << "running with rights that read any folder";
    }
    auto host = Import(Root, {false, false, true, false});
    // Rights are restored before any ASSERT can leave the test, so cleanup of the temporary folder
    // does not fail.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    TORBGraphicNode *deeper = FindTopic(host->Sheet(0), QStringLiteral("deeper"));
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->ChildCount(), 0);
    // Sub2 comes after deeper in the walk, so finding it shows the failure ended only that
    // folder's listing.
    EXPECT_NE(FindTopic(host->Sheet(0), QStringLiteral("Sub2")), nullptr) << "the listing goes on";
}
