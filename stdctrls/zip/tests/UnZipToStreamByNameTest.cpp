// Reading one named entry of an archive into memory.

#include "UnZipToStreamByName.h"
#include "ZipFixture.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts what is written without keeping it, so that a refused bomb can be
// shown to have been stopped early.
class CountingDevice : public QIODevice
{
public:
    // The device opens itself write-only, so it is handed to UnZipToStreamByName already open.
    // Every write reports full success and only adds to the count.
    CountingDevice() { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    // Any read is an error, since this device only counts writes.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        written += len;
        return len;
    }
};

class UnZipToStreamByNameTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void.
    QString writeRaw(const QString &name, const QVector<RawZipEntry> &entries)
    {
        const QString p = path(name);
        EXPECT_TRUE(WriteBytes(p, BuildZip(entries)));
        return p;
    }

    QTemporaryDir m_dir;
};

} // namespace

// The archive holds "Content.xml" and "content.xml" side by side, so each lookup must be exact and
// case-sensitive. Starting each buffer as "stale" shows that the QByteArray overload replaces what
// the array held, and r.bytes must equal the entry's length.
TEST_F(UnZipToStreamByNameTest, ReadsExactlyTheNamedEntry)
{
    const QByteArray content = "<?xml version=\"1.0\"?><xmap-content>" + QByteArray(5000, 'x')
        + "</xmap-content>";
    const QByteArray chinese = QStringLiteral("中文主题：新标题").toUtf8();
    const QString zip = path(QStringLiteral("book.xmind"));
    ASSERT_TRUE(WriteQuaZip(zip, {{QStringLiteral("Content.xml"), "other case", false},
                                  {QStringLiteral("content.xml"), content},
                                  {QStringLiteral("meta/"), {}},
                                  {QStringLiteral("meta/content.xml"), "nested"},
                                  {QStringLiteral("附件/说明.txt"), chinese},
                                  {QStringLiteral("empty.txt"), {}}}));

    struct Case { QString entry; QByteArray expected; };
    const Case found[] = {{QStringLiteral("content.xml"), content},
                          {QStringLiteral("Content.xml"), "other case"},
                          {QStringLiteral("meta/content.xml"), "nested"},
                          {QStringLiteral("附件/说明.txt"), chinese},
                          {QStringLiteral("empty.txt"), {}}};
    for (const Case &c : found) {
        SCOPED_TRACE(c.entry.toStdString());
        QByteArray data = "stale";
        const CVZipResult r = UnZipToStreamByName(zip, data, c.entry);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(data, c.expected);
        EXPECT_EQ(r.bytes, c.expected.size());
    }

    // Into a caller's stream, after what it already holds.
    QByteArray held = "head:";
    QBuffer buffer(&held);
    // In Append mode the entry goes after "head:", which shows the function writes into the
    // caller's open device without truncating it.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    EXPECT_TRUE(UnZipToStreamByName(zip, buffer, QStringLiteral("meta/content.xml")).ok());
    EXPECT_EQ(held, QByteArray("head:nested"));

    // Each near miss fails the lookup: wrong case, a trailing space, a folder name with or without
    // '/', a leading '/', a base name without its folder, and the empty name. The output array
    // stays empty for each.
    for (const char *missing : {"CONTENT.XML", "content.xml ", "meta", "meta/", "/content.xml",
                                "说明.txt", ""}) {
        SCOPED_TRACE(missing);
        QByteArray data;
        const CVZipResult r = UnZipToStreamByName(zip, data, QString::fromUtf8(missing));
        EXPECT_EQ(r.error, CVZipError::EntryMissing);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_TRUE(data.isEmpty());
    }
}

TEST_F(UnZipToStreamByNameTest, MissingArchive)
{
    // A path that does not exist, a folder, and an empty path are all reported as a missing
    // archive.
    for (const QString &zip : {path(QStringLiteral("nothing.xmind")), m_dir.path(), QString()}) {
        QByteArray data;
        const CVZipResult r = UnZipToStreamByName(zip, data, QStringLiteral("content.xml"));
        EXPECT_EQ(r.error, CVZipError::ArchiveMissing) << zip.toStdString();
        EXPECT_FALSE(r.message.isEmpty());
    }
}

TEST_F(UnZipToStreamByNameTest, BrokenArchivesAreRefused)
{
    const QByteArray text = "<xmap-content>not an archive</xmap-content>";
    const QByteArray good = BuildZip({RawFile("content.xml", text)});
    const QByteArray deflated = RawDeflate(QByteArray(100000, 'a') + text);

    RawZipEntry garbage = RawFile("content.xml", text);
    garbage.storedBytes = QByteArray(40, '\xFF');
    RawZipEntry wrongCrc = RawFile("content.xml", text);
    wrongCrc.crc = 0x12345678;
    RawZipEntry cutShort = RawFile("content.xml", QByteArray(100000, 'a') + text);
    // Half of a deflate stream whose full output is 100000 'a' bytes followed by the text.
    cutShort.storedBytes = deflated.left(deflated.size() / 2);
    RawZipEntry shorterThanDeclared = RawFile("content.xml", text);
    // Declares 10 bytes more than the data inflates to.
    shorterThanDeclared.declaredSize = text.size() + 10;
    RawZipEntry storedShort = RawFile("content.xml", text);
    storedShort.deflate = false;
    storedShort.declaredSize = text.size() + 10;
    RawZipEntry encrypted = RawFile("content.xml", text);
    encrypted.flags |= 0x0001;
    RawZipEntry lzma = RawFile("content.xml", text);
    lzma.storedBytes = text;
    lzma.deflate = true;
    QByteArray lzmaZip = BuildZip({lzma});
    // Method field of both headers: 8 (deflate) becomes 14 (LZMA).
    lzmaZip[8] = 14;
    lzmaZip[lzmaZip.indexOf("PK\x01\x02") + 10] = 14;
    QByteArray badDirectory = good;
    // Overwriting the central signature makes the archive unreadable, while overwriting the local
    // signature at offset 0 lets the directory parse and fails only when the entry is opened.
    badDirectory.replace(badDirectory.indexOf("PK\x01\x02"), 4, "XXXX");
    QByteArray badLocalHeader = good;
    badLocalHeader.replace(0, 4, "XXXX");

    struct Case { const char *what; QByteArray bytes; CVZipError error; };
    const Case cases[] = {
        {"empty file", {}, CVZipError::ArchiveUnreadable},
        {"not a zip", text, CVZipError::ArchiveUnreadable},
        {"end cut off", good.left(good.size() - 10), CVZipError::ArchiveUnreadable},
        {"directory overwritten", badDirectory, CVZipError::ArchiveUnreadable},
        {"local header overwritten", badLocalHeader, CVZipError::EntryBroken},
        {"data that does not inflate", BuildZip({garbage}), CVZipError::EntryBroken},
        {"checksum mismatch", BuildZip({wrongCrc}), CVZipError::EntryBroken},
        {"deflate stream cut short", BuildZip({cutShort}), CVZipError::EntryBroken},
        {"inflates short of its size", BuildZip({shorterThanDeclared}), CVZipError::EntryBroken},
        {"stored short of its size", BuildZip({storedShort}), CVZipError::EntryBroken},
        {"encrypted", BuildZip({encrypted}), CVZipError::EntryUnsupported},
        {"unknown method", lzmaZip, CVZipError::EntryUnsupported},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = path(QStringLiteral("broken.xmind"));
        ASSERT_TRUE(WriteBytes(zip, c.bytes));
        QByteArray data;
        const CVZipResult r = UnZipToStreamByName(zip, data, QStringLiteral("content.xml"));
        EXPECT_EQ(r.error, c.error) << r.message.toStdString();
        EXPECT_FALSE(r.message.isEmpty());
        // Whatever the failure, nothing partial reaches the output array.
        EXPECT_TRUE(data.isEmpty());
    }
}

TEST_F(UnZipToStreamByNameTest, InflationBombIsStoppedAtItsDeclaredSize)
{
    // Claims 1 KiB, inflates to 1 GiB; the checksum is that of the first KiB,
    // so a reader that trusted the claim would take it for a clean entry.
    RawZipEntry bomb = RawFile("Document.xml", QByteArray(1024, '\0'));
    bomb.storedBytes = DeflatedGigabyteOfZeros();
    const QString zip = writeRaw(QStringLiteral("bomb.mmap"), {bomb});

    CountingDevice sink;
    const CVZipResult r = UnZipToStreamByName(zip, sink, QStringLiteral("Document.xml"));
    EXPECT_EQ(r.error, CVZipError::EntryTooLarge);
    EXPECT_EQ(r.entry, QStringLiteral("Document.xml"));
    EXPECT_FALSE(r.message.isEmpty());
    // At most the declared 1024 bytes may pass before the inflation is stopped.
    EXPECT_LE(sink.written, 1024);
}

TEST_F(UnZipToStreamByNameTest, EntryAboveTheCapIsRefusedBeforeReading)
{
    const QByteArray eightMiB(8 << 20, 'z');
    const QString honest = writeRaw(QStringLiteral("big.cdmz"), {RawFile("CDDocument.xml", eightMiB)});

    CountingDevice sink;
    // 8 MiB (8 << 20 = 8388608 bytes) against a 1 MiB cap: the refusal comes before a byte is
    // written, so it rests on the declared size. The same entry passes under 16 MiB.
    CVZipResult r = UnZipToStreamByName(honest, sink, QStringLiteral("CDDocument.xml"), 1 << 20);
    EXPECT_EQ(r.error, CVZipError::EntryTooLarge);
    EXPECT_EQ(sink.written, 0);

    QByteArray data;
    r = UnZipToStreamByName(honest, data, QStringLiteral("CDDocument.xml"), 16 << 20);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(data, eightMiB);

    // A directory claiming 1 GiB is refused under the default cap without inflating a byte.
    RawZipEntry claim = RawFile("CDDocument.xml", "tiny");
    claim.declaredSize = quint64(1) << 30;
    const QString liar = writeRaw(QStringLiteral("claim.cdmz"), {claim});
    CountingDevice sink2;
    r = UnZipToStreamByName(liar, sink2, QStringLiteral("CDDocument.xml"));
    EXPECT_EQ(r.error, CVZipError::EntryTooLarge);
    EXPECT_EQ(sink2.written, 0);
}

TEST_F(UnZipToStreamByNameTest, AmbiguousAndDisguisedNames)
{
    // Two entries of the same name: which one a reader takes is not to be guessed.
    QByteArray data;
    // Two entries with the same name are refused as unsafe rather than resolved to either copy.
    const QString twice = writeRaw(QStringLiteral("twice.xmind"),
                                   {RawFile("content.xml", "<a/>"), RawFile("content.xml", "<b/>")});
    CVZipResult r = UnZipToStreamByName(twice, data, QStringLiteral("content.xml"));
    EXPECT_EQ(r.error, CVZipError::UnsafeEntry);
    EXPECT_TRUE(data.isEmpty());

    // A stored name with a NUL after "content.xml" is another name.
    const QString nul = writeRaw(QStringLiteral("nul.xmind"),
                                 {RawFile(QByteArray("content.xml\0.exe", 16), "<a/>")});
    r = UnZipToStreamByName(nul, data, QStringLiteral("content.xml"));
    EXPECT_EQ(r.error, CVZipError::EntryMissing);
}
