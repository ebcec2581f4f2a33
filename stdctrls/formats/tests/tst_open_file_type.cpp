// Telling the kinds of input apart by their content: archives by their
// entries, XML documents by the root element read from the raw bytes,
// whatever encoding the rest of the document is in.

#include "ArchiveTestSupport.h"

#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFreemindFrameManager.h"
#include "CVOpenFileType.h"
#include "ORBGraphicNode.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Not a kind value; marks the rows that must be rejected.
constexpr int kUnknown = -1;

// Folds success and failure into one string, "detected as N" or the CVError message, so a single
// EXPECT_EQ checks either outcome.
QString MessageOf(const QString &path)
{
    try {
        return QStringLiteral("detected as %1").arg(int(DetectOpenFileType(path)));
    } catch (const CVError &e) {
        return e.message();
    }
}

QByteArray Utf16(const QString &text)
{
    // Little-endian UTF-16 with a byte order mark, so there is a zero byte after every ASCII
    // character and detection must still find the root element.
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encode(text);
}

// A map as FreeMind 0.9 saves it on a Russian Windows: no XML declaration,
// text as character references, and notes pasted as raw windows-1251 bytes
// ("Заметки к проекту").
const QByteArray kFreemind09Cyrillic =
        "<map version=\"0.9.0\">\n"
        "<!-- To view this file, download free mind mapping software FreeMind from "
        "http://freemind.sourceforge.net -->\n"
        "<node CREATED=\"1290000000000\" ID=\"ID_1\" MODIFIED=\"1290000000000\" "
        "TEXT=\"&#1055;&#1088;&#1086;&#1077;&#1082;&#1090;\">\n"
        "<richcontent TYPE=\"NOTE\"><html>\n  <head>\n\n  </head>\n  <body>\n    <p>\n"
        "      \xC7\xE0\xEC\xE5\xF2\xEA\xE8 \xEA \xEF\xF0\xEE\xE5\xEA\xF2\xF3\n"
        "    </p>\n  </body>\n</html>\n</richcontent>\n"
        "<node CREATED=\"1290000000001\" ID=\"ID_2\" POSITION=\"right\" TEXT=\"\xCF\xEB\xE0\xED\"/>\n"
        "</node>\n</map>\n";

} // namespace

TEST(OpenFileType, KindsAreToldApartByContent)
{
    QTemporaryDir dir;
    // Rows cover whitespace and quote variants, a BOM, comments hiding another root, a DOCTYPE
    // with '>' inside quotes and comments, and legacy encodings; the rejected rows show matching
    // is case-sensitive, needs the exact root name, ignores attributes on inner elements, and
    // gives up on leading binary bytes or an unclosed comment.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        int Kind;
    } files[] = {
        {"own.cv", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\"><fileinfo/></doc>",
         oftCorvanta},
        {"own-spaced.cv", "<doc\r\n  ver = '2'\tname = 'corvanta' ><fileinfo/></doc>", oftCorvanta},
        {"declared.mm", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0.1\"><node TEXT=\"a\"/></map>",
         oftFreeMind},
        {"plain.mm", "<map version=\"0.9.0\"><node TEXT=\"a\"/></map>", oftFreeMind},
        {"bom.mm", "\xEF\xBB\xBF<map version=\"1.0.1\"/>", oftFreeMind},
        {"comment.mm", "<!-- <doc name=\"corvanta\"/> -->\r\n\t <map version=\"0.9.0\"/>", oftFreeMind},
        {"doctype.mm",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"m.xsl\"?>\n"
         "<!DOCTYPE map [ <!ENTITY e \"<x>\"> <!-- ]> --> <!ATTLIST map a CDATA '>'> ]>\n<map/>",
         oftFreeMind},
        {"gbk.mm", "<?xml version=\"1.0\" encoding=\"GBK\"?><map version=\"0.9.0\"><node TEXT=\"\xD6\xD0\xCE\xC4\"/></map>",
         oftFreeMind},
        {"utf16.mm", Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><map><node TEXT=\"中\"/></map>")),
         oftFreeMind},
        {"cyrillic.mm", kFreemind09Cyrillic, oftFreeMind},
        {"upper.mm", "<Map/>", kUnknown},
        {"longer.mm", "<mapping name=\"x\"/>", kUnknown},
        {"case.cv", "<doc name=\"Corvanta\"/>", kUnknown},
        {"inner.cv", "<doc><x name=\"corvanta\"/></doc>", kUnknown},
        {"text.txt", "some words, no markup", kUnknown},
        {"empty", "", kUnknown},
        {"binary", QByteArray("\x00\x01\x02\xFF<map/>", 8), kUnknown},
        {"unclosed-comment", "<!-- never closed <map/>", kUnknown},
        {"image.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), kUnknown},
    };
    // SCOPED_TRACE labels each failure with the file's name.
    for (const auto &f : files) {
        SCOPED_TRACE(f.Name);
        const QString path = dir.filePath(QString::fromLatin1(f.Name));
        ASSERT_TRUE(WriteFileBytes(path, f.Bytes));
        // Unrecognised content gives a fixed message followed by the full path.
        if (f.Kind == kUnknown)
            EXPECT_EQ(MessageOf(path), QStringLiteral("无法识别的文件类型：") + path);
        else
            EXPECT_EQ(MessageOf(path), QStringLiteral("detected as %1").arg(f.Kind));
    }

    // Archives are told apart by the names of their entries; a zip with none of the expected
    // entries gets its own archive message.
    const struct
    {
        const char *Name;
        TArchiveEntries Entries;
        int Kind;
    } archives[] = {
        {"work.xmind", {{"META-INF/manifest.xml", "<manifest/>"}, {"content.xml", "<xmap-content/>"}}, oftXMind},
        {"plan.cdmz", {{"CDDocument.xml", "<Document/>"}}, oftConceptMind},
        {"map.mmap", {{"bin/x.png", "png"}, {"Document.xml", "<ap:Map/>"}}, oftMangerMind},
        {"other.zip", {{"readme.txt", "x"}}, kUnknown},
    };
    for (const auto &a : archives) {
        SCOPED_TRACE(a.Name);
        const QString path = dir.filePath(QString::fromLatin1(a.Name));
        ASSERT_TRUE(WriteArchive(path, a.Entries));
        if (a.Kind == kUnknown)
            EXPECT_EQ(MessageOf(path), QStringLiteral("无法识别的压缩文件：") + path);
        else
            EXPECT_EQ(MessageOf(path), QStringLiteral("detected as %1").arg(a.Kind));
    }

    // A folder is a kind of its own; a missing file gets a message distinct from the unrecognised
    // one.
    EXPECT_EQ(MessageOf(dir.path()), QStringLiteral("detected as %1").arg(int(oftFolder)));
    const QString missing = dir.filePath(QStringLiteral("missing.mm"));
    EXPECT_EQ(MessageOf(missing), QStringLiteral("文件不存在：") + missing);
}

TEST(OpenFileType, FreeMindMapWithLegacyBytesInItsNotesIsDetectedValidatedAndRead)
{
    QTemporaryDir dir;
    // A non-ASCII file name, so the path is handled through Unicode along the whole chain.
    const QString path = dir.filePath(QStringLiteral("проект.mm"));
    ASSERT_TRUE(WriteFileBytes(path, kFreemind09Cyrillic));

    ASSERT_EQ(DetectOpenFileType(path), oftFreeMind);
    // The validator chosen for the detected kind must accept the file as well.
    EXPECT_TRUE(CVValidatorOf(oftFreeMind)(path));
    TImportHost host(new TCVFreemindFrameManager);
    host.Open(path);
    ASSERT_EQ(host.SheetCount(), 1);
    // The central topic and its one child.
    EXPECT_EQ(TopicCount(host.Sheet(0)), 2);
    // The central topic's text comes from character references and must read back intact despite
    // the raw single-byte notes elsewhere in the file.
    EXPECT_EQ(TopicAt(host.Sheet(0), 0)->Text(), QStringLiteral("Проект"));
}
