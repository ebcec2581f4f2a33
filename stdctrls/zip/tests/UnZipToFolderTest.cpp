// Unpacking an archive into a folder: hostile archives write nothing.

#include "UnZipToFolder.h"
#include "ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns only the nine rwx bits, so file-type bits never enter a comparison; a failed stat gives
// 0, which fails every mode check below.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Each test gets its own fixture object, so each starts from a fresh temporary folder holding an
// "install" target and an empty "outside" sibling; QTemporaryDir deletes everything when the
// fixture is destroyed.
class UnZipToFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before it runs, so no test works in a folder that could
        // not be created.
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkdir(QStringLiteral("install"));
        QDir(m_dir.path()).mkdir(QStringLiteral("outside"));
        m_target = m_dir.filePath(QStringLiteral("install"));
        m_outside = m_dir.filePath(QStringLiteral("outside"));
        m_zip = m_dir.filePath(QStringLiteral("update.zip"));
        // This seeded ini is the file the hostile-archive test reads after every case, even though
        // the archive carries a replacement for it.
        ASSERT_TRUE(WriteBytes(target(QStringLiteral("Corvanta.ini")), "[Normal]\n"));
    }
    // relative may hold subfolders ("lib/libOld.so"); it is joined with '/' and not normalised.
    QString target(const QString &relative) const { return m_target + QLatin1Char('/') + relative; }
    // The installation and its neighbour, where nothing may appear uninvited.
    QStringList snapshot() const
    {
        // The marker line keeps the two listings apart, so a file that vanishes from one tree and
        // appears in the other still changes the result.
        return ListTree(m_target) + QStringList{QStringLiteral("--- outside:")} + ListTree(m_outside);
    }

    QTemporaryDir m_dir;
    QString m_target;
    QString m_outside;
    QString m_zip;
};

// The Unix mode goes in the high 16 bits of the external attributes, as in RawZipEntry's default
// 0100644u << 16. For example, 0120777 gives the symbolic-link type with rwx for everyone. The
// entry is taken by value, so the caller's copy keeps its mode.
RawZipEntry withMode(RawZipEntry e, quint32 mode)
{
    e.externalAttributes = mode << 16;
    return e;
}

} // namespace

// Every case puts three harmless entries ahead of the hostile ones. A reader that wrote entries as
// it met them would leave those three behind and fail the snapshot check, so passing requires that
// nothing reach the target when any entry is refused.
TEST_F(UnZipToFolderTest, HostileArchivesWriteNothing)
{
    // File type 0120000 is a symbolic link, and for a link the entry data is its target, two
    // levels up into the sibling folder.
    RawZipEntry symlink = withMode(RawFile("lib/libCVEngine.so", "../../outside/evil"), 0120777);
    RawZipEntry ntfsLink = RawFile("link", "C:\\Windows");
    // 0x400 is the Windows reparse-point attribute, and it is read as such because the high byte
    // of versionMadeBy names an NTFS host.
    ntfsLink.versionMadeBy = 0x0A14; // NTFS
    ntfsLink.externalAttributes = 0x400;
    // File type 0010000 in the mode is a FIFO.
    RawZipEntry fifo = withMode(RawFile("pipe", {}), 0010644);
    // The trailing '/' makes this a folder entry, which should carry no data.
    RawZipEntry folderWithData = RawFile("data/", "payload");
    RawZipEntry bomb = RawFile("bomb.bin", QByteArray(1024, '\0'));
    // The headers and checksum describe 1024 zero bytes, but the stored bytes inflate to 64 MiB
    // (qint64(64) << 20 = 67108864 bytes).
    bomb.storedBytes = RawDeflateZeros(qint64(64) << 20);
    RawZipEntry corrupt = RawFile("zz/last.bin", "the last entry fails its checksum");
    // Only the checksum is wrong, so the mismatch can only show after the whole entry has been
    // inflated.
    corrupt.crc = 0xDEADBEEF;
    RawZipEntry encrypted = RawFile("secret.bin", "x");
    // Bit 0 of the general-purpose flags marks encryption; the 0x0800 UTF-8 bit stays set.
    encrypted.flags |= 1;

    // Files that would be written before the hostile entry is met.
    const QVector<RawZipEntry> before = {RawFile("Corvanta", "new program"),
                                         RawFile("DiagramRes/新图标.png", "png"),
                                         RawFile("Corvanta.ini", "[Normal]\nreplaced=1\n")};
    // When a case gives no limits, it runs under CVZipLimits' own defaults.
    struct Case
    {
        const char *what;
        QVector<RawZipEntry> hostile;
        CVZipError error;
        CVZipLimits limits = {};
    };
    CVZipLimits small;
    // The 101-byte "big.bin" case is one byte over this 100-byte entry cap.
    small.maxEntrySize = 100;
    CVZipLimits smallTotal;
    // The harmless entries total 11 + 3 + 20 = 34 bytes, which is under 40, so only the 20 bytes
    // of "more.bin" push the total (54) over the cap.
    smallTotal.maxTotalSize = 40;
    CVZipLimits fewEntries;
    // The three harmless entries fit this limit exactly, and "one" is the fourth entry.
    fewEntries.maxEntries = 3;
    // The name-clash cases work against the harmless entries: "Corvanta" already exists,
    // "corvanta" differs from it only in case, and "DiagramRes" is already a folder because of
    // "DiagramRes/新图标.png".
    const Case cases[] = {
        {"parent step", {RawFile("../x", "x")}, CVZipError::UnsafeEntry},
        {"parent step inside", {RawFile("a/../../outside/x", "x")}, CVZipError::UnsafeEntry},
        {"parent step at the end", {RawFile("a/..", "x")}, CVZipError::UnsafeEntry},
        {"absolute path", {RawFile("/tmp/abs", "x")}, CVZipError::UnsafeEntry},
        {"drive and backslash", {RawFile("C:\\x", "x")}, CVZipError::UnsafeEntry},
        {"drive prefix", {RawFile("C:x", "x")}, CVZipError::UnsafeEntry},
        {"drive with slash", {RawFile("c:/x", "x")}, CVZipError::UnsafeEntry},
        {"backslash", {RawFile("a\\b", "x")}, CVZipError::UnsafeEntry},
        {"backslash parent step", {RawFile("..\\x", "x")}, CVZipError::UnsafeEntry},
        {"NUL in the name", {RawFile(QByteArray("a\0b", 3), "x")}, CVZipError::UnsafeEntry},
        {"control byte", {RawFile("a\nb", "x")}, CVZipError::UnsafeEntry},
        {"dot component", {RawFile("./x", "x")}, CVZipError::UnsafeEntry},
        {"empty component", {RawFile("a//b", "x")}, CVZipError::UnsafeEntry},
        {"not UTF-8", {RawFile("\xB8\xFC\xD0\xC2.txt", "x")}, CVZipError::UnsafeEntry},
        {"symbolic link", {symlink}, CVZipError::UnsafeEntry},
        {"NTFS reparse point", {ntfsLink}, CVZipError::UnsafeEntry},
        {"FIFO", {fifo}, CVZipError::UnsafeEntry},
        {"folder entry with data", {folderWithData}, CVZipError::UnsafeEntry},
        {"duplicate file", {RawFile("Corvanta", "second copy")}, CVZipError::UnsafeEntry},
        {"names differing in case", {RawFile("corvanta", "x")}, CVZipError::UnsafeEntry},
        {"file under a file", {RawFile("Corvanta/plugin.so", "x")}, CVZipError::UnsafeEntry},
        {"folder over a file", {RawFile("Corvanta/", {})}, CVZipError::UnsafeEntry},
        {"file over a folder", {RawFile("DiagramRes", "x")}, CVZipError::UnsafeEntry},
        {"inflation bomb", {bomb}, CVZipError::EntryTooLarge},
        {"checksum mismatch", {corrupt}, CVZipError::EntryBroken},
        {"encrypted", {encrypted}, CVZipError::EntryUnsupported},
        {"entry above the cap", {RawFile("big.bin", QByteArray(101, 'b'))}, CVZipError::EntryTooLarge, small},
        {"total above the cap", {RawFile("more.bin", QByteArray(20, 'm'))}, CVZipError::ArchiveTooLarge, smallTotal},
        {"too many entries", {RawFile("one", "1")}, CVZipError::ArchiveTooLarge, fewEntries},
    };

    // The tree is taken once, before the loop, so anything left behind by one case also fails
    // every later case.
    const QStringList treeBefore = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QVector<RawZipEntry> entries = before;
        entries += c.hostile;
        // The same archive path is rewritten for each case; WriteBytes truncates, so no bytes from
        // an earlier archive remain.
        ASSERT_TRUE(WriteBytes(m_zip, BuildZip(entries)));
        const CVZipResult r = UnZipToFolder(m_zip, m_target, c.limits);
        EXPECT_EQ(r.error, c.error) << r.message.toStdString();
        // Every refusal, whatever its kind, must explain itself.
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(snapshot(), treeBefore);
        // This compares content as well as names: a replaced ini would keep the same name and so
        // pass the snapshot check.
        EXPECT_EQ(ReadBytes(target(QStringLiteral("Corvanta.ini"))), QByteArray("[Normal]\n"));
    }
}

// The sizes and checksum all describe 1024 zero bytes, while the data inflates to a gigabyte. The
// earlier "lib/a.so" must not survive the refusal, and r.entry must name the entry that was
// stopped.
TEST_F(UnZipToFolderTest, BombWithLyingSizeIsStoppedWhileInflating)
{
    // Sizes that agree with each other everywhere, yet the data inflates past them.
    RawZipEntry bomb = RawFile("Corvanta", QByteArray(1024, '\0'));
    bomb.storedBytes = DeflatedGigabyteOfZeros();
    ASSERT_TRUE(WriteBytes(m_zip, BuildZip({RawFile("lib/a.so", "a"), bomb})));
    const QStringList treeBefore = snapshot();
    const CVZipResult r = UnZipToFolder(m_zip, m_target);
    EXPECT_EQ(r.error, CVZipError::EntryTooLarge) << r.message.toStdString();
    EXPECT_EQ(r.entry, QStringLiteral("Corvanta"));
    EXPECT_EQ(snapshot(), treeBefore);
}

TEST_F(UnZipToFolderTest, LinksInTheTargetLeadingOutsideAreNotFollowed)
{
    // Three traps in the target: a link out to the sibling folder, a link to a path that does not
    // exist, and a plain file.
    ASSERT_TRUE(QFile::link(m_outside, target(QStringLiteral("plugins"))));
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone")), target(QStringLiteral("dangling"))));
    ASSERT_TRUE(WriteBytes(target(QStringLiteral("ordinary")), "file"));
    const QStringList treeBefore = snapshot();

    struct Case { const char *what; QByteArray name; CVZipError error; };
    const Case cases[] = {
        {"through a link to outside", "plugins/evil.so", CVZipError::UnsafeEntry},
        {"folder entry on a link to outside", "plugins/", CVZipError::UnsafeEntry},
        {"through a dangling link", "dangling/evil.so", CVZipError::UnsafeEntry},
        {"through an existing file", "ordinary/evil.so", CVZipError::WriteFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // "first.txt" comes first in each archive, so a refusal that arrived only on reaching the
        // second entry would leave it behind.
        ASSERT_TRUE(WriteBytes(m_zip, BuildZip({RawFile("first.txt", "1"), RawFile(c.name, "x")})));
        const CVZipResult r = UnZipToFolder(m_zip, m_target);
        EXPECT_EQ(r.error, c.error) << r.message.toStdString();
        EXPECT_EQ(snapshot(), treeBefore);
    }

    // An existing folder where the archive has a file.
    QDir(m_target).mkdir(QStringLiteral("taken"));
    ASSERT_TRUE(WriteBytes(m_zip, BuildZip({RawFile("first.txt", "1"), RawFile("taken", "x")})));
    // A file entry whose name is held by an existing folder cannot be written, and the failure
    // still keeps the earlier entry out.
    EXPECT_EQ(UnZipToFolder(m_zip, m_target).error, CVZipError::WriteFailed);
    EXPECT_FALSE(QFile::exists(target(QStringLiteral("first.txt"))));

    // A link that stays inside the folder is an ordinary way to a folder of it.
    QDir(m_target).mkdir(QStringLiteral("real"));
    ASSERT_TRUE(QFile::link(target(QStringLiteral("real")), target(QStringLiteral("alias"))));
    // The link resolves to a folder inside the target, so writing through it is accepted and the
    // file lands in "real".
    ASSERT_TRUE(WriteBytes(m_zip, BuildZip({RawFile("alias/x.txt", "through alias")})));
    const CVZipResult r = UnZipToFolder(m_zip, m_target);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(ReadBytes(target(QStringLiteral("real/x.txt"))), QByteArray("through alias"));
    EXPECT_TRUE(ListTree(m_outside).isEmpty());
}

// The archive is written through QuaZip rather than hand-assembled, so this checks ordinary
// archives, including nested folders with non-ASCII names. Files already installed are either
// replaced or left untouched.
TEST_F(UnZipToFolderTest, UnpacksNestedFoldersAndChineseNamesOverTheInstallation)
{
    // What the package replaces, and what it leaves alone.
    ASSERT_TRUE(WriteBytes(target(QStringLiteral("Corvanta")), "old program"));
    // Mode 0750 before the update, so the 0755 checked below can only have come from the archive.
    ASSERT_TRUE(QFile::setPermissions(target(QStringLiteral("Corvanta")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup));
    QDir(m_target).mkpath(QStringLiteral("lib"));
    ASSERT_TRUE(WriteBytes(target(QStringLiteral("lib/libOld.so")), "kept"));
    ASSERT_TRUE(WriteBytes(target(QStringLiteral("lib/libCVEngine.so")), "old engine"));

    const QByteArray program(300000, 'P');
    ASSERT_TRUE(WriteQuaZip(m_zip, {
        {QStringLiteral("Corvanta"), program, true, 0755},
        {QStringLiteral("lib/libCVEngine.so"), "new engine", true, 0644},
        {QStringLiteral("DiagramRes/图标/中文图标.png"), "图标", false},
        {QStringLiteral("demo/示例 地图.cv"), "<doc name=\"corvanta\"/>"},
        {QStringLiteral("空文件夹/"), {}},
        {QStringLiteral("a/b/c/d/深层.txt"), "deep"},
    }));

    const CVZipResult r = UnZipToFolder(m_zip, m_target);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // Only file data counts: 300000 + 10 ("new engine") + 6 (two CJK characters at 3 UTF-8 bytes
    // each) + 22 + 4 = 300042 bytes, and the empty-folder entry adds nothing.
    EXPECT_EQ(r.bytes, program.size() + 10 + QByteArray("图标").size() + 22 + 4);

    EXPECT_EQ(ReadBytes(target(QStringLiteral("Corvanta"))), program);
    EXPECT_EQ(modeOf(target(QStringLiteral("Corvanta"))), mode_t(0755));
    EXPECT_EQ(ReadBytes(target(QStringLiteral("lib/libCVEngine.so"))), QByteArray("new engine"));
    EXPECT_EQ(ReadBytes(target(QStringLiteral("DiagramRes/图标/中文图标.png"))), QStringLiteral("图标").toUtf8());
    EXPECT_EQ(ReadBytes(target(QStringLiteral("demo/示例 地图.cv"))), QByteArray("<doc name=\"corvanta\"/>"));
    EXPECT_EQ(ReadBytes(target(QStringLiteral("a/b/c/d/深层.txt"))), QByteArray("deep"));
    // The untouched "lib/libOld.so" and "Corvanta.ini" remain, and the empty folder entry still
    // creates its folder. QStringList::sort compares UTF-16 code units, so the CJK names sort
    // after the ASCII ones.
    EXPECT_EQ(ListTree(m_target), QStringList({
        QStringLiteral("Corvanta"), QStringLiteral("Corvanta.ini"),
        QStringLiteral("DiagramRes/"), QStringLiteral("DiagramRes/图标/"),
        QStringLiteral("DiagramRes/图标/中文图标.png"),
        QStringLiteral("a/"), QStringLiteral("a/b/"), QStringLiteral("a/b/c/"),
        QStringLiteral("a/b/c/d/"), QStringLiteral("a/b/c/d/深层.txt"),
        QStringLiteral("demo/"), QStringLiteral("demo/示例 地图.cv"),
        QStringLiteral("lib/"), QStringLiteral("lib/libCVEngine.so"), QStringLiteral("lib/libOld.so"),
        QStringLiteral("空文件夹/")}));
}

// FAT-made entries carry only DOS attributes (0x20 is the archive bit) and no Unix mode. The
// replaced "CVUpdate" keeps its 0700 and the new "readme.txt" gets 0644. The Unix 0777 of
// "open.txt" ends up as 0755, with group and world write removed.
TEST_F(UnZipToFolderTest, EntriesWithoutUnixModeKeepTheReplacedFilesPermissions)
{
    ASSERT_TRUE(WriteBytes(target(QStringLiteral("CVUpdate")), "old updater"));
    ASSERT_TRUE(QFile::setPermissions(target(QStringLiteral("CVUpdate")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    RawZipEntry updater = RawFile("CVUpdate", "new updater");
    RawZipEntry readme = RawFile("readme.txt", "new file");
    for (RawZipEntry *e : {&updater, &readme}) {
        e->versionMadeBy = 0x0014; // FAT: only DOS attributes
        e->externalAttributes = 0x20;
    }
    // Unix bits that ask for group and world write are not taken as they are.
    RawZipEntry open = withMode(RawFile("open.txt", "x"), 0100777);
    ASSERT_TRUE(WriteBytes(m_zip, BuildZip({updater, readme, open})));

    const CVZipResult r = UnZipToFolder(m_zip, m_target);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(ReadBytes(target(QStringLiteral("CVUpdate"))), QByteArray("new updater"));
    EXPECT_EQ(modeOf(target(QStringLiteral("CVUpdate"))), mode_t(0700));
    EXPECT_EQ(modeOf(target(QStringLiteral("readme.txt"))), mode_t(0644));
    EXPECT_EQ(modeOf(target(QStringLiteral("open.txt"))), mode_t(0755));
}

// The three failures come in order: an absent archive, a file that is not a zip, and a target
// folder that does not exist. The last must not be created as a side effect.
TEST_F(UnZipToFolderTest, MissingArchiveOrTarget)
{
    EXPECT_EQ(UnZipToFolder(m_dir.filePath(QStringLiteral("none.zip")), m_target).error,
              CVZipError::ArchiveMissing);
    ASSERT_TRUE(WriteBytes(m_zip, "not a zip"));
    EXPECT_EQ(UnZipToFolder(m_zip, m_target).error, CVZipError::ArchiveUnreadable);
    ASSERT_TRUE(WriteBytes(m_zip, BuildZip({RawFile("a.txt", "a")})));
    EXPECT_EQ(UnZipToFolder(m_zip, m_dir.filePath(QStringLiteral("no-such-folder"))).error,
              CVZipError::WriteFailed);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("no-such-folder"))));
}
