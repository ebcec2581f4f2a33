// Maps in encodings other than UTF-8: declared legacy code pages are
// decoded, an undeclared single-byte code page is found from the file's
// character references, other undeclared bytes that are not UTF-8 read as
// U+FFFD, and an encoding nobody knows is refused with the XML reader's
// message.

#include "CVError.h"
#include "CVFileValidators.h"
#include "CVFreemindFrameManager.h"
#include "CVFreemindValidator.h"
#include "CVXmlTranscoder.h"
#include "CorpusTestSupport.h"
#include "ImportTestHost.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A small map with a note, written with the given declaration in the given
// code page.
QByteArray MapIn(const char *codec, const QByteArray &declaration, const QString &rootText,
                 const QString &childText, const QString &noteText)
{
    const QString xml = QStringLiteral("<map version=\"0.9.0\">\n<node TEXT=\"%1\">\n"
                                       "<node TEXT=\"%2\" POSITION=\"left\">\n"
                                       "<richcontent TYPE=\"NOTE\"><html><body><p>%3</p>"
                                       "</body></html></richcontent>\n</node>\n"
                                       "<node TEXT=\"ascii\"/>\n</node>\n</map>\n")
                                .arg(rootText, childText, noteText);
    QTextCodec *c = QTextCodec::codecForName(codec);
    return declaration + c->fromUnicode(xml);
}

struct Result
{
    std::unique_ptr<ImportTestHost> Host;
    QString Error;
};

Result Import(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    static int counter = 0;
    const QString file = dir.filePath(QStringLiteral("enc%1.mm").arg(++counter));
    WriteBytes(file, bytes);
    Result r;
    r.Host = std::make_unique<ImportTestHost>(new TCVFreemindFrameManager);
    r.Host->Manager().FileName = file;
    try {
        r.Host->Manager().Open();
    } catch (const CVError &e) {
        r.Error = e.message();
    }
    return r;
}

} // namespace

TEST(FreemindEncodings, DeclaredCodePagesReadCorrectly)
{
    struct Case
    {
        const char *Codec;
        const char *Declaration;
        const char *Root, *Child, *Note;
    };
    const Case cases[] = {
        {"GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?>\n", "中文根", "子节点€", "中文备注"},
        // Files that say GB2312 hold GBK characters (國, 喆 are not in GB2312).
        {"GBK", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n", "國家", "喆", "繁體備註"},
        {"GBK", "<?xml version='1.0' encoding='gb2312' standalone='yes'?>\n", "根", "子", "注"},
        {"GB18030", "<?xml version=\"1.0\" encoding=\"GB18030\"?>\n", "根𠀀", "子", "注"},
        {"Big5", "<?xml version=\"1.0\" encoding=\"Big5\"?>\n", "中文", "繁體", "備註"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", "café", "Müller",
         "naïve ß"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", "price",
         "€ 5 – “quoted”", "œuvre"},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "中文", "子", "注"},
        {"UTF-8", "\xEF\xBB\xBF", "bom", "子", "注"},
    };
    for (const Case &c : cases) {
        const QString root = QString::fromUtf8(c.Root), child = QString::fromUtf8(c.Child),
                      note = QString::fromUtf8(c.Note);
        Result r = Import(MapIn(c.Codec, c.Declaration, root, child, note));
        ASSERT_TRUE(r.Error.isEmpty()) << c.Declaration << r.Error.toStdString();
        ASSERT_EQ(r.Host->Manager().Count(), 1) << c.Declaration;
        TORBMainNode *main = r.Host->Central();
        EXPECT_EQ(main->Text(), root) << c.Declaration;
        ASSERT_EQ(main->ChildCount(), 2) << c.Declaration;
        EXPECT_EQ(main->FirstChild()->Text(), child) << c.Declaration;
        EXPECT_EQ(main->FirstChild()->Description(), note) << c.Declaration;
        EXPECT_TRUE(main->FirstChild()->IsLeft());
    }
}

TEST(FreemindEncodings, Utf16WithByteOrderMarkReads)
{
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                       "<map><node TEXT=\"十六位\"><node TEXT=\"子\"/></node></map>");
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2);
    Result r = Import(bytes);
    ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
    EXPECT_EQ(r.Host->Central()->Text(), QStringLiteral("十六位"));
    EXPECT_EQ(CountTopics(r.Host->Sheet(0)), 2);
}

TEST(FreemindEncodings, UndeclaredBytesThatAreNotUtf8BecomeReplacementCharacters)
{
    // Saved in the GBK code page without saying so, as old FreeMind did on
    // Chinese systems; a file that declares UTF-8 and lies reads the same.
    for (const QByteArray &declaration :
         {QByteArray(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")}) {
        Result r = Import(MapIn("GBK", declaration, QStringLiteral("根 root"),
                                QStringLiteral("子 child"), QStringLiteral("注 note")));
        ASSERT_TRUE(r.Error.isEmpty()) << r.Error.toStdString();
        ASSERT_EQ(CountTopics(r.Host->Sheet(0)), 3);
        const QString root = r.Host->Central()->Text();
        EXPECT_TRUE(root.endsWith(QStringLiteral(" root"))) << root.toStdString();
        EXPECT_TRUE(root.contains(QChar(0xFFFD)));
        EXPECT_EQ(FindTopic(r.Host->Sheet(0), QStringLiteral("ascii"))->ParentNode(),
                  r.Host->Central());
    }
}

TEST(FreemindEncodings, AnUndeclaredRussianMapReadsWholeInItsCodePage)
{
    // Titles as character references, a no-break space (0xA0) and a title
    // and a note as raw windows-1251 bytes, as FreeMind 0.9 saved them on a
    // Russian system.
    ImportTestHost host(new TCVFreemindFrameManager);
    host.Manager().FileName = QStringLiteral(CV_FREEMIND_FIXTURES "/cp1251.mm");
    host.Manager().Open();
    const QChar nbsp(0x00A0);
    TORBMainNode *main = host.Central();
    EXPECT_EQ(main->Text(), QStringLiteral("Проект") + nbsp);
    TORBGraphicNode *plan = FindTopic(host.Sheet(0), QStringLiteral("План") + nbsp + QStringLiteral("работ"));
    ASSERT_NE(plan, nullptr);
    // Notes are the html's text, where a no-break space reads as a space.
    EXPECT_EQ(plan->Description(), QStringLiteral("Заметки к проекту"));
    EXPECT_NE(FindTopic(host.Sheet(0), QStringLiteral("Итоги")), nullptr);
    EXPECT_EQ(CountTopics(host.Sheet(0)), 3);
}

TEST(FreemindEncodings, TheCodePageOfAnUndeclaredFileFollowsItsCharacterReferences)
{
    const auto in = [](const char *codec, const QString &text) {
        return QTextCodec::codecForName(codec)->fromUnicode(text);
    };
    struct Case
    {
        const char *Name;
        QByteArray Document;
        QString Text; // the TEXT as read
    };
    const Case cases[] = {
        {"windows-1252 with references to its letters",
         "<map TEXT=\"&#233;t&#xE9; " + in("windows-1252", QStringLiteral("crème brûlée€")) + "\"/>",
         QStringLiteral("été crème brûlée€")},
        {"windows-1250 told from windows-1252 by its letters",
         "<map TEXT=\"&#322;&#243;d&#378; " + in("windows-1250", QStringLiteral("żółw")) + "\"/>",
         QStringLiteral("łódź żółw")},
        {"windows-1253", "<map TEXT=\"&#945;&#946; " + in("windows-1253", QStringLiteral("γδ")) + "\"/>",
         QStringLiteral("αβ γδ")},
        // Chinese references point to no single-byte code page: GBK bytes
        // stay marked as not decoded.
        {"GBK with Chinese references",
         "<map TEXT=\"&#20013;" + in("GBK", QStringLiteral("文")) + "\"/>",
         QStringLiteral("中\ufffd\ufffd")},
        // No references: nothing tells the code page.
        {"no references", "<map TEXT=\"" + in("windows-1251", QStringLiteral("да")) + "\"/>",
         QStringLiteral("\ufffd\ufffd")},
        // UTF-8 with one stray byte stays UTF-8.
        {"UTF-8 with a stray byte", "<map TEXT=\"&#1076;дом\xA0\"/>", QStringLiteral("ддом\ufffd")},
    };
    for (const Case &c : cases) {
        // The text as read once character references are resolved.
        QXmlStreamReader reader(TCVXmlTranscoder::ToUtf8(c.Document));
        ASSERT_TRUE(reader.readNextStartElement()) << c.Name;
        EXPECT_EQ(reader.attributes().value(QStringLiteral("TEXT")).toString(), c.Text) << c.Name;
    }
}

TEST(FreemindEncodings, AnEncodingNobodyKnowsIsRefusedWithoutASheet)
{
    Result r = Import("<?xml version=\"1.0\" encoding=\"x-no-such-code-page\"?>"
                      "<map><node TEXT=\"a\"/></map>");
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_EQ(r.Host->Manager().Count(), 0);
}

TEST(FreemindEncodings, TranscoderRewritesOnlyTheDeclaration)
{
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("中"));
    const QByteArray in = "<?xml version=\"1.0\" encoding=\"GBK\"?><map TEXT=\"" + gbk + "\"/>";
    EXPECT_EQ(TCVXmlTranscoder::DeclaredEncoding(in), QByteArray("GBK"));
    EXPECT_EQ(TCVXmlTranscoder::ToUtf8(in),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><map TEXT=\"中\"/>"));
    const QByteArray utf8 = "<map TEXT=\"中\"/>";
    EXPECT_EQ(TCVXmlTranscoder::ToUtf8(utf8), utf8);
    EXPECT_EQ(TCVXmlTranscoder::DeclaredEncoding(utf8), QByteArray());
}

TEST(FreemindEncodings, ValidatorAcceptsWhatTheImporterReads)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
        int Answer; // 1 true, 0 false, -1 raises
    };
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(
            QStringLiteral("<map><node TEXT=\"國喆\"/></map>"));
    const Case cases[] = {
        {"gb2312.mm", "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + gbk, 1},
        {"undeclared.mm", gbk, 1},
        {"other-root.mm", "<Map/>", 0},
        {"malformed.mm", "<map>", -1},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QLatin1String(c.Name));
        WriteBytes(file, c.Bytes);
        // The editor runs the validator of the FreeMind kind.
        const TCVFileValidator validate = CVValidatorOf(oftFreeMind);
        if (c.Answer < 0)
            EXPECT_THROW(validate(file), CVError) << c.Name;
        else
            EXPECT_EQ(validate(file), c.Answer == 1) << c.Name;
    }
    EXPECT_FALSE(ValidateFreemindMap(dir.filePath(QStringLiteral("missing.mm"))));
    EXPECT_FALSE(ValidateFreemindMap(dir.path()));
    CV_REQUIRE_CORPUS();
    EXPECT_TRUE(ValidateFreemindMap(CorpusDir() + QStringLiteral("/freemind/fm090-sed-gbk-bytes.mm")));
}
