// The open-file kinds' validators on good, misnamed and malformed input.

#include "CVError.h"
#include "CVFileValidators.h"
#include "FormatsTestSupport.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds a fresh archive with one entry per pair, in list order, each named by its first member
// and holding its second. A failed ASSERT here returns from this helper only, so the calling test
// goes on with whatever was written.
void MakeZip(const QString &fileName, const QList<QPair<QString, QByteArray>> &entries)
{
    QuaZip zip(fileName);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &e : entries) {
        QuaZipFile f(&zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.first)));
        f.write(e.second);
        f.close();
    }
    // The archive is finished only once it is closed, so the validators must not read it before
    // this helper returns.
    zip.close();
}

// Runs f and answers the CVError message it raised, or an empty string when f returns normally; a
// validator's false answer and a true one both give the empty string.
QString MessageOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const CVError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Only the root element's name attribute decides: the root's own tag may be anything, the value is
// compared case-sensitively, and the same attribute on a nested element does not count.
TEST(Validators, OwnMapTestsOnlyTheRootsNameAttribute)
{
    TempFolder dir;
    const struct { const char *xml; bool ok; } cases[] = {
        {"<doc name=\"corvanta\"><fileinfo/></doc>", true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><other name=\"corvanta\"/>", true},
        {"<doc name=\"Corvanta\"/>", false},
        {"<doc/>", false},
        {"<doc><x name=\"corvanta\"/></doc>", false},
    };
    for (const auto &c : cases) {
        const QString file = dir.File(QStringLiteral("m.cv"));
        WriteBytes(file, c.xml);
        EXPECT_EQ(ValidateCorvantaFile(file), c.ok) << c.xml;
    }
    // A path that does not exist and a folder both give false rather than an error.
    EXPECT_FALSE(ValidateCorvantaFile(dir.File(QStringLiteral("missing.cv"))));
    EXPECT_FALSE(ValidateCorvantaFile(dir.Path()));

    // An unclosed element raises a CVError naming XML instead of returning false.
    const QString broken = dir.File(QStringLiteral("broken.cv"));
    WriteBytes(broken, "<doc name=\"corvanta\"><sheet caption=\"a\"></doc>");
    EXPECT_TRUE(MessageOf([&] { ValidateCorvantaFile(broken); }).contains(QStringLiteral("XML")));
}

// The root must be named exactly map, case included; mismatched tags raise an error, while a
// missing file answers false.
TEST(Validators, FreeMindWantsARootNamedMap)
{
    TempFolder dir;
    const QString file = dir.File(QStringLiteral("m.mm"));
    WriteBytes(file, "<map version=\"1.0.1\"><node TEXT=\"a\"/></map>");
    EXPECT_TRUE(ValidateFreemindFile(file));
    WriteBytes(file, "<Map/>");
    EXPECT_FALSE(ValidateFreemindFile(file));
    // Another encoding goes through the general reader.
    WriteBytes(file, "<?xml version=\"1.0\" encoding=\"GBK\"?><map><node TEXT=\"\xC4\xE3\"/></map>");
    EXPECT_TRUE(ValidateFreemindFile(file));
    WriteBytes(file, "<map><node></map>");
    EXPECT_THROW(ValidateFreemindFile(file), CVError);
    EXPECT_FALSE(ValidateFreemindFile(dir.File(QStringLiteral("none.mm"))));
}

// Each row gives a validator, the entry it reads from the archive, the root that entry must have,
// and the message that validator raises.
TEST(Validators, ArchivesAnswerByTheirEntrysRootAndRaiseTheirOwnMessage)
{
    TempFolder dir;
    const struct {
        bool (*validate)(const QString &);
        const char *entry;
        const char *root;
        QString message;
    } kinds[] = {
        {ValidateXmindFile, "content.xml", "xmap-content", CVXmindReadFailedMessage()},
        {ValidateConceptMindFile, "CDDocument.xml", "Document", CVConceptMindReadFailedMessage()},
        {ValidateMangerMindFile, "Document.xml", "ap:Map", CVMangerMindReadFailedMessage()},
    };
    // The three messages are pinned to their exact text, so the comparisons below check more than
    // the messages being equal to each other.
    EXPECT_EQ(CVXmindReadFailedMessage(), QStringLiteral("读取Xmind文件格式失败！"));
    EXPECT_EQ(CVConceptMindReadFailedMessage(), QStringLiteral("读取ConceptDraw MINDMAP文件格式失败！"));
    EXPECT_EQ(CVMangerMindReadFailedMessage(), QStringLiteral("读取MindManager文件格式失败！"));
    for (const auto &k : kinds) {
        const QString entry = QString::fromLatin1(k.entry);
        const QString good = dir.File(QStringLiteral("good.zip"));
        // Each archive is built from no file at all, so one kind never sees the entries left by
        // the kind before it.
        QFile::remove(good);
        // The xmlns:ap declaration makes the prefixed root ap:Map well-formed, and the same
        // template serves all three roots.
        MakeZip(good, {{entry, QByteArray("<") + k.root + " xmlns:ap=\"x\"><a/></" + k.root + ">"}});
        EXPECT_TRUE(k.validate(good)) << k.entry;

        const QString other = dir.File(QStringLiteral("other.zip"));
        QFile::remove(other);
        // The right entry with the wrong root answers false, without raising.
        MakeZip(other, {{entry, "<somethingelse/>"}});
        EXPECT_FALSE(k.validate(other)) << k.entry;

        const QString missing = dir.File(QStringLiteral("missing.zip"));
        QFile::remove(missing);
        // A missing entry, like bytes that are no archive at all, raises the kind's own message.
        MakeZip(missing, {{entry + QStringLiteral(".bak"), "<x/>"}});
        EXPECT_EQ(MessageOf([&] { k.validate(missing); }), k.message);

        const QString notZip = dir.File(QStringLiteral("notzip.zip"));
        WriteBytes(notZip, "this is not an archive");
        EXPECT_EQ(MessageOf([&] { k.validate(notZip); }), k.message);

        const QString malformed = dir.File(QStringLiteral("malformed.zip"));
        QFile::remove(malformed);
        // Malformed XML inside the right entry raises an error that is not empty and differs from
        // the kind's message.
        MakeZip(malformed, {{entry, "<a><b></a>"}});
        const QString parse = MessageOf([&] { k.validate(malformed); });
        EXPECT_FALSE(parse.isEmpty());
        EXPECT_NE(parse, k.message);

        EXPECT_FALSE(k.validate(dir.File(QStringLiteral("absent.zip"))));
    }
}

// A symbolic link to a folder is accepted; a plain file and a missing path are not.
TEST(Validators, FolderNeedsAFolder)
{
    TempFolder dir;
    QDir(dir.Path()).mkdir(QStringLiteral("sub"));
    WriteBytes(dir.File(QStringLiteral("file.txt")), "x");
    QFile::link(dir.File(QStringLiteral("sub")), dir.File(QStringLiteral("link")));
    EXPECT_TRUE(ValidateFolder(dir.File(QStringLiteral("sub"))));
    EXPECT_TRUE(ValidateFolder(dir.File(QStringLiteral("link"))));
    EXPECT_FALSE(ValidateFolder(dir.File(QStringLiteral("file.txt"))));
    EXPECT_FALSE(ValidateFolder(dir.File(QStringLiteral("nothing"))));
    // The kinds map to these very functions, compared by address.
    EXPECT_EQ(CVValidatorOf(oftFolder), &ValidateFolder);
    EXPECT_EQ(CVValidatorOf(oftCorvanta), &ValidateCorvantaFile);
}
