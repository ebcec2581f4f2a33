// The notes codec: reading the fixtures (rich edit control, ours, plain
// text), writing, one-pass stability, new pictures, verdicts and limits,
// hint and emptiness.

#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesPictures.h"
#include "NotesFixtures.h"
#include "NotesTestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace {

// The format of the character at a position of the plain text of the
// document's first block.
QTextCharFormat FormatAt(const QTextDocument &doc, const QString &text)
{
    // find() returns a cursor whose selection covers the first match, and the format is read from
    // a second cursor placed inside that match.
    const QTextCursor found = doc.find(text);
    // The cast only satisfies QTextCursor's constructor, which takes a non-const document; the
    // cursor is used to read a format, not to edit.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // A cursor's charFormat() is the format of the character before its position, so stepping one
    // past the match start yields the format of the match's first character.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

bool SamePixels(QImage a, QImage b)
{
    // Both sides are converted to one format first, so two images with the same pixels compare
    // equal even when the decoder produced a different pixel format.
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(NotesReader, FixturesShowTheirTextAndObjects)
{
    // Every fixture must load as fully modelled with its expected plain text and object count, and
    // loading must leave no undo step and an unmodified document.
    for (const TNotesFixture &f : NotesFixtures()) {
        QTextDocument doc;
        const TCVNotesLoad load = TCVNotesCodec::Load(f.Description, &doc);
        EXPECT_EQ(load.Verdict, nvModelled) << f.Name;
        EXPECT_EQ(TCVNotesCodec::PlainText(&doc), f.PlainText) << f.Name;
        EXPECT_EQ(Objects(&doc).size(), f.Objects) << f.Name;
        EXPECT_FALSE(doc.isUndoAvailable()) << f.Name;
        EXPECT_FALSE(doc.isModified()) << f.Name;
    }
}

TEST(NotesReader, RichEditCharacterFormat)
{
    QTextDocument doc;
    // Fixture 0 holds CJK text in one font, followed by a bold red Arial word.
    TCVNotesCodec::Load(NotesFixtures().at(0).Description, &doc);
    const QTextCharFormat chinese = FormatAt(doc, QStringLiteral("你好"));
    EXPECT_EQ(chinese.fontFamilies().toStringList(), QStringList(QStringLiteral("宋体")));
    EXPECT_EQ(chinese.fontPointSize(), 9.0);
    // Below DemiBold rather than equal to Normal, so any non-bold weight the reader picks passes.
    EXPECT_LT(chinese.fontWeight(), int(QFont::DemiBold));
    // No foreground property at all: text in the default colour gets no explicit colour set.
    EXPECT_FALSE(chinese.hasProperty(QTextFormat::ForegroundBrush));
    const QTextCharFormat world = FormatAt(doc, QStringLiteral("World"));
    EXPECT_EQ(world.fontWeight(), int(QFont::Bold));
    EXPECT_EQ(world.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(world.fontFamilies().toStringList(), QStringList(QStringLiteral("Arial")));
}

TEST(NotesReader, ParagraphFormat)
{
    QTextDocument doc;
    // Twip indents become pixels at 15 twips per pixel: 720 becomes 48, 360 becomes 24, and -360
    // becomes -24. The second \pard resets the first paragraph's settings, and the third paragraph
    // has no \pard, so only its \qj and \li0 apply.
    TCVNotesCodec::Load(QString::fromLatin1("{\\rtf1\\ansi\\pard\\qc\\li720\\ri360\\fi-360 c\\par\\pard\\qr r\\par"
                                            "\\qj\\li0 j}"),
                        &doc);
    ASSERT_EQ(doc.blockCount(), 3);
    const QTextBlockFormat c = doc.begin().blockFormat();
    EXPECT_EQ(c.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(c.leftMargin(), 48.0);
    EXPECT_EQ(c.rightMargin(), 24.0);
    EXPECT_EQ(c.textIndent(), -24.0);
    EXPECT_EQ(doc.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The third paragraph inherits from the second (no \pard) and its \qj overrides the right
    // alignment.
    EXPECT_EQ(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

TEST(NotesReader, PicturesAreShownByKind)
{
    const QImage image = TestImage();
    const QList<TNotesFixture> fixtures = NotesFixtures();
    // Loads an RTF note into the given document and returns the image formats of its objects in
    // document order.
    const auto load = [](const QString &rtf, QTextDocument *doc) {
        TCVNotesCodec::Load(rtf, doc);
        return Objects(doc);
    };
    {
        QTextDocument doc; // a bitmap inside a metafile, shown at its goal size
        const QList<QTextImageFormat> objects = load(fixtures.at(2).Description, &doc);
        ASSERT_EQ(objects.size(), 1);
        EXPECT_TRUE(SamePixels(Shown(&doc, objects[0]), image));
        // The width and height come from the picture's goal size, not from its pixel count.
        EXPECT_EQ(objects[0].width(), 4.0);
        EXPECT_EQ(objects[0].height(), 3.0);
    }
    {
        QTextDocument doc; // PNG exactly, JPEG approximately
        const QList<QTextImageFormat> objects = load(fixtures.at(3).Description, &doc);
        ASSERT_EQ(objects.size(), 2);
        EXPECT_TRUE(SamePixels(Shown(&doc, objects[0]), image));
        // JPEG is lossy, so only its size is compared, not its pixels.
        EXPECT_EQ(Shown(&doc, objects[1]).size(), image.size());
    }
    {
        // One document is reused for both loads; each Load replaces what the previous one put
        // there.
        QTextDocument doc; // an object shows its result, one without an icon
        EXPECT_TRUE(SamePixels(Shown(&doc, load(fixtures.at(4).Description, &doc).value(0)), image));
        const QImage icon = Shown(&doc, load(fixtures.at(5).Description, &doc).value(0));
        // An object without a result picture is drawn as a fixed 32 by 40 icon.
        EXPECT_EQ(icon.size(), QSize(32, 40));
    }
    {
        QTextDocument doc; // \dibitmap decoded, \emfblip a placeholder of its size
        const QList<QTextImageFormat> objects = load(fixtures.at(6).Description, &doc);
        ASSERT_EQ(objects.size(), 2);
        EXPECT_TRUE(SamePixels(Shown(&doc, objects[0]), image));
        EXPECT_EQ(Shown(&doc, objects[1]).size(), QSize(64, 64));
    }
}

TEST(NotesReader, BrokenOrHugePicturesArePlaceholders)
{
    // A DIB header claiming 6000 x 6000, a DIB whose header lies, a
    // metafile with two DIBs: none is decoded, nothing is lost.
    QByteArray huge = Dib(TestImage());
    huge.replace(4, 8, QByteArray::fromHex("7017000070170000"));
    QByteArray badPlanes = Dib(TestImage());
    badPlanes[12] = 3;
    const QByteArray dib = Dib(TestImage());
    QByteArray twoDibs = WmfWithDib(dib);
    twoDibs.insert(18, twoDibs.mid(18 + 8, 6 + 22 + dib.size()));
    // Each group is wrapped in its own minimal note; the last is a pngblip too short to be a
    // picture.
    for (const QByteArray &pict : {"{\\pict\\dibitmap0 " + HexLines(huge) + "}",
                                   "{\\pict\\dibitmap0 " + HexLines(badPlanes) + "}",
                                   "{\\pict\\wmetafile8 " + HexLines(twoDibs) + "}",
                                   QByteArray("{\\pict\\pngblip 89504e47}")}) {
        QTextDocument doc;
        const TCVNotesLoad load = TCVNotesCodec::Load(QString::fromLatin1("{\\rtf1 " + pict + "}"), &doc);
        // A picture that cannot be decoded does not lower the verdict; the note still counts as
        // fully modelled.
        EXPECT_EQ(load.Verdict, nvModelled);
        const QList<QTextImageFormat> objects = Objects(&doc);
        ASSERT_EQ(objects.size(), 1);
        EXPECT_EQ(Shown(&doc, objects[0]).size(), QSize(64, 64)) << pict.left(40).constData();
        // The object keeps its source group unchanged, so writing the note back loses none of the
        // undecoded data.
        EXPECT_EQ(objects[0].property(kCVNotesGroupProperty).toByteArray(), pict);
    }
}

TEST(NotesReader, PicturesOfOneNoteShareAPixelBudget)
{
    // Three 12-pixel pictures with room for 30 pixels: the third is a
    // placeholder (and still kept).
    const qint64 saved = TCVNotesPictures::NotePixelBudget();
    // The budget is process-wide, so it is saved here and restored right after Load, before any
    // ASSERT can end the test early and leave it set.
    TCVNotesPictures::SetNotePixelBudget(30);
    const QByteArray pict = "{\\pict\\pngblip " + HexLines(Png(TestImage())) + "}";
    QTextDocument doc;
    // Each test picture has 4 x 3 = 12 pixels. The first two use 24 of the 30, and the third would
    // need 36, so it is not decoded.
    TCVNotesCodec::Load(QString::fromLatin1("{\\rtf1 " + pict + pict + pict + "}"), &doc);
    TCVNotesPictures::SetNotePixelBudget(saved);
    const QList<QTextImageFormat> objects = Objects(&doc);
    ASSERT_EQ(objects.size(), 3);
    // The second picture still fits the budget and shows its real pixels.
    EXPECT_TRUE(SamePixels(Shown(&doc, objects[1]), TestImage()));
    EXPECT_EQ(Shown(&doc, objects[2]).size(), QSize(64, 64));
    // All three groups are written back in order, including the one that was not decoded.
    EXPECT_TRUE(TCVNotesCodec::ToRtf(&doc).contains(pict + pict + pict));
}

TEST(NotesReader, UnmodelledContentIsReadAndFlagged)
{
    const struct
    {
        const char *Rtf;
        const char *Text;
    } cases[] = {
        {"{\\rtf1 \\trowd\\cellx1000\\cellx2000 \\intbl a\\cell b\\cell\\row after\\par}", "a\tb\t\r\nafter"},
        {"{\\rtf1 {\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-200\\li200 item\\par}", "item"},
        {"{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"http://x.example\"}}{\\fldrslt{x.example}}}\\par}",
         "see x.example"},
        {"{\\rtf1 text{\\footnote note}\\par}", "text"},
    };
    // The cases are a table, a bullet list, a hyperlink field and a footnote. Each is read, but
    // its structure is not modelled.
    for (const auto &c : cases) {
        QTextDocument doc;
        const TCVNotesLoad load = TCVNotesCodec::Load(QString::fromLatin1(c.Rtf), &doc);
        EXPECT_EQ(load.Verdict, nvNotFullyModelled) << c.Rtf;
        EXPECT_FALSE(load.FullyModelled());
        // Not fully modelled still leaves the note editable; only limits make it read-only.
        EXPECT_FALSE(load.ReadOnly());
        // The text seen: table cells end in a tab and rows end in CR LF, the bullet text is
        // dropped, a field shows its result, and footnote text is left out.
        EXPECT_EQ(TCVNotesCodec::PlainText(&doc), QString::fromUtf8(c.Text)) << c.Rtf;
    }
}

TEST(NotesReader, LimitsMakeTheNoteReadOnly)
{
    // Groups nested past the depth limit are read flattened (see
    // tst_notes_windows.cpp); binary data longer than the note is a limit.
    const QByteArray deep = "{\\rtf1 before" + QByteArray(600, '{') + "x" + QByteArray(600, '}') + "}";
    // \bin99999 announces more binary bytes than the note holds.
    const QByteArray bin = "{\\rtf1 a{\\pict\\pngblip\\bin99999 abc}}";
    for (const QByteArray &rtf : {deep, bin}) {
        QTextDocument doc;
        const TCVNotesLoad load = TCVNotesCodec::Load(QString::fromLatin1(rtf), &doc);
        // Too-deep nesting only lowers the verdict to not fully modelled, while the oversized \bin
        // is over a limit.
        EXPECT_EQ(load.Verdict, rtf == deep ? nvNotFullyModelled : nvOverLimit);
        EXPECT_EQ(load.ReadOnly(), rtf == bin);
        // Only the over-limit case carries a message for the user.
        EXPECT_EQ(load.Message.isEmpty(), rtf == deep);
        // Text read before the point where a limit is hit stays in the document: "before" and the
        // flattened "x", or just "a".
        EXPECT_EQ(TCVNotesCodec::PlainText(&doc), QLatin1String(rtf == deep ? "beforex" : "a"));
    }
    // 512 groups deep is still a note.
    QTextDocument doc;
    // 510 inner groups plus the \rtf1 group stay within the depth limit, so nothing is flattened.
    const QByteArray nested = "{\\rtf1 " + QByteArray(510, '{') + "x" + QByteArray(510, '}') + "}";
    EXPECT_EQ(TCVNotesCodec::Load(QString::fromLatin1(nested), &doc).Verdict, nvModelled);
    EXPECT_EQ(TCVNotesCodec::PlainText(&doc), QStringLiteral("x"));
    // Past 64 MB nothing is read.
    QString big = QStringLiteral("{\\rtf1 ");
    // One character past 64 MB, counted in UTF-16 characters of the QString.
    big.resize(64 * 1024 * 1024 + 1, QLatin1Char('a'));
    EXPECT_EQ(TCVNotesCodec::Load(big, &doc).Verdict, nvOverLimit);
    // The document still held "x" from the previous load, so an over-limit load also clears it
    // rather than leaving old content.
    EXPECT_TRUE(TCVNotesCodec::IsEmpty(&doc));
}

TEST(NotesReader, RtfBytesFromAFileUseTheCodePageForLiteralBytes)
{
    QTextDocument doc;
    // The first character is two literal bytes, and the second is one \' escape followed by one
    // literal byte. Both decode through code page 936, so a double-byte character split across an
    // escape and a literal byte still joins.
    TCVNotesCodec::LoadRtf(QByteArray("{\\rtf1\\ansi\\ansicpg936 \xc4\xe3\\'ba\xc3\\par}"), &doc);
    EXPECT_EQ(TCVNotesCodec::PlainText(&doc), QStringLiteral("你好"));
}

TEST(NotesWriter, StoredForm)
{
    QTextDocument doc;
    TCVNotesCodec::Load(NotesFixtures().at(0).Description, &doc);
    const QByteArray rtf = TCVNotesCodec::ToRtf(&doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\u23435?\\u20307?;}"
                               "{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\uc1"))
        << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\pard\\fs18 \\u20320?\\u22909?\\f1\\b\\cf1 World\\f0\\b0\\cf0 \\u20013?\\par\r\n"))
        << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("\\par\r\n}\r\n"));
    // IsStoredForm checks the shape every write must have; the mutation tests rely on the same
    // check.
    EXPECT_TRUE(IsStoredForm(rtf));
    // The stored description is the RTF bytes taken as Latin-1, one character per byte.
    EXPECT_EQ(TCVNotesCodec::ToDescription(&doc), QString::fromLatin1(rtf));
}

TEST(NotesWriter, KeptGroupsComeBackByteForByte)
{
    for (const TNotesFixture &f : NotesFixtures()) {
        QTextDocument doc;
        TCVNotesCodec::Load(f.Description, &doc);
        const QString out = TCVNotesCodec::ToDescription(&doc);
        for (const QTextImageFormat &object : Objects(&doc)) {
            const QByteArray group = object.property(kCVNotesGroupProperty).toByteArray();
            // Each object's kept group must appear in the input as is and in the output unchanged.
            EXPECT_TRUE(f.Description.contains(QString::fromLatin1(group))) << f.Name;
            EXPECT_TRUE(out.contains(QString::fromLatin1(group))) << f.Name;
        }
    }
}

TEST(NotesWriter, OnePassIsStable)
{
    // One write must reach a fixed point: reading the written RTF and writing it again must give
    // the same bytes.
    for (const TNotesFixture &f : NotesFixtures()) {
        QTextDocument first;
        TCVNotesCodec::Load(f.Description, &first);
        const QByteArray once = TCVNotesCodec::ToRtf(&first);
        QTextDocument second;
        EXPECT_EQ(TCVNotesCodec::Load(QString::fromLatin1(once), &second).Verdict, nvModelled) << f.Name;
        EXPECT_EQ(TCVNotesCodec::ToRtf(&second), once) << f.Name;
        // The second pass must also keep the text and the paragraph count of the first.
        EXPECT_EQ(TCVNotesCodec::PlainText(&second), f.PlainText) << f.Name;
        EXPECT_EQ(second.blockCount(), first.blockCount()) << f.Name;
        EXPECT_TRUE(IsStoredForm(once)) << f.Name;
    }
}

// Plain notes holding noncharacters (U+FFFE, U+FFFF, from bytes that were
// never text) were written as \u-1 and read back as something else, so the
// note changed at every save.
TEST(NotesWriter, PlainNotesWithNoncharactersAreStable)
{
    // A string without an RTF header is loaded as plain text.
    const QString plain = QStringLiteral("a") + QChar(0xFFFF) + QStringLiteral("b") + QChar(0xFFFE)
                        + QChar(0xFFFD) + QStringLiteral("c");
    QTextDocument first;
    TCVNotesCodec::Load(plain, &first);
    // U+FFFF and U+FFFE are dropped when read, while U+FFFD is kept as an ordinary character.
    EXPECT_EQ(TCVNotesCodec::PlainText(&first), QStringLiteral("ab") + QChar(0xFFFD) + QStringLiteral("c"));
    const QByteArray once = TCVNotesCodec::ToRtf(&first);
    QTextDocument second;
    TCVNotesCodec::Load(QString::fromLatin1(once), &second);
    EXPECT_EQ(TCVNotesCodec::ToRtf(&second), once);
}

TEST(NotesWriter, NewPictures)
{
    const QImage image = TestImage();
    const QByteArray png = Png(image);
    const QByteArray jpeg = Jpeg(image);
    QByteArray bmp = Dib(image);
    // Turns the DIB into a BMP file: it prepends a 14-byte file header and then sets that header's
    // pixel-data offset field at byte 10.
    bmp.prepend(QByteArray::fromHex("424d") + QByteArray(12, '\0'));
    bmp.replace(10, 4, QByteArray::fromHex("36000000"));
    // The varied pixels keep the compressed PNG from being short, so its hex has to wrap over
    // several lines.
    QImage big(200, 1, QImage::Format_RGB32); // PNG data longer than one hex line
    big.fill(Qt::green);
    for (int x = 0; x < 200; x += 3)
        big.setPixel(x, 0, qRgb(x, 255 - x, x / 2));

    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("a"));
    cursor.insertImage(TCVNotesCodec::NewPicture(&doc, png));
    cursor.insertImage(TCVNotesCodec::NewPicture(&doc, jpeg));
    const QTextImageFormat fromBmp = TCVNotesCodec::NewPicture(&doc, bmp);
    // BMP input is accepted but stored as PNG, as the picture type property shows.
    ASSERT_FALSE(fromBmp.name().isEmpty());
    EXPECT_EQ(fromBmp.property(kCVNotesPictureTypeProperty).toByteArray(), "png");
    cursor.insertImage(fromBmp);
    cursor.insertImage(TCVNotesCodec::NewPicture(&doc, big));
    // Data that is not a picture gives a format with an empty name, which callers take as failure.
    EXPECT_TRUE(TCVNotesCodec::NewPicture(&doc, QByteArray("not a picture")).name().isEmpty());

    const QByteArray rtf = TCVNotesCodec::ToRtf(&doc);
    // Goal sizes are pixels times 15 twips: 4 x 3 pixels become 60 x 45, and the 200 x 1 image
    // becomes 3000 x 15.
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw4\\pich3\\picwgoal60\\pichgoal45\r\n" + HexLines(png) + "}"));
    EXPECT_TRUE(rtf.contains("{\\pict\\jpegblip\\picw4\\pich3\\picwgoal60\\pichgoal45\r\n" + HexLines(jpeg) + "}"));
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw200\\pich1\\picwgoal3000\\pichgoal15\r\n"));
    EXPECT_TRUE(IsStoredForm(rtf));

    QTextDocument read;
    TCVNotesCodec::Load(QString::fromLatin1(rtf), &read);
    const QList<QTextImageFormat> objects = Objects(&read);
    ASSERT_EQ(objects.size(), 4);
    // The JPEG (objects[1]) is skipped because it is lossy; the PNG, the converted BMP and the
    // wide image must match exactly.
    EXPECT_TRUE(SamePixels(Shown(&read, objects[0]), image));
    EXPECT_TRUE(SamePixels(Shown(&read, objects[2]), image));
    EXPECT_TRUE(SamePixels(Shown(&read, objects[3]), big));
    // Pictures made in the editor must also reach a fixed point after one write.
    EXPECT_EQ(TCVNotesCodec::ToRtf(&read), rtf);

    // A pasted image is stored as PNG.
    QTextDocument pasted;
    // A QImage with no encoded bytes is encoded as PNG.
    QTextCursor(&pasted).insertImage(TCVNotesCodec::NewPicture(&pasted, image));
    EXPECT_TRUE(TCVNotesCodec::ToRtf(&pasted).contains("{\\pict\\pngblip\\picw4\\pich3"));
}

TEST(NotesWriter, GroupsGivenByTheEditorAreKept)
{
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata 0105}{\\result{\\pict\\pngblip\r\n"
                              + HexLines(Png(TestImage())) + "}}}";
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The group is kept as given and shown through the picture in its \result.
    const QTextImageFormat format = TCVNotesCodec::KeptGroup(&doc, object);
    ASSERT_FALSE(format.name().isEmpty());
    EXPECT_TRUE(SamePixels(Shown(&doc, format), TestImage()));
    cursor.insertImage(format);
    EXPECT_TRUE(TCVNotesCodec::ToRtf(&doc).contains(object));
    // A group whose braces close before its end, and text that is not a group, are both refused.
    EXPECT_TRUE(TCVNotesCodec::KeptGroup(&doc, "{\\object}x}").name().isEmpty());
    EXPECT_TRUE(TCVNotesCodec::KeptGroup(&doc, "plain").name().isEmpty());
}

TEST(NotesText, EmptyMeansNoCharactersAndNoObjects)
{
    QTextDocument doc;
    EXPECT_TRUE(TCVNotesCodec::IsEmpty(&doc));
    // An empty document stores as a null string, not as an empty RTF note.
    EXPECT_EQ(TCVNotesCodec::ToDescription(&doc), QString());
    QTextCursor cursor(&doc);
    cursor.insertBlock();
    // A paragraph break alone is still empty; only characters or objects count.
    EXPECT_TRUE(TCVNotesCodec::IsEmpty(&doc));
    cursor.insertImage(TCVNotesCodec::NewPicture(&doc, TestImage()));
    EXPECT_FALSE(TCVNotesCodec::IsEmpty(&doc));
    // Plain text writes the paragraph break as CR LF and leaves out the picture's object
    // character.
    EXPECT_EQ(TCVNotesCodec::PlainText(&doc), QStringLiteral("\r\n"));
    const QString stored = TCVNotesCodec::ToDescription(&doc);
    EXPECT_TRUE(stored.contains(QLatin1String("\\pngblip")));
    QTextDocument again;
    TCVNotesCodec::Load(stored, &again);
    EXPECT_FALSE(TCVNotesCodec::IsEmpty(&again));
    EXPECT_EQ(Objects(&again).size(), 1);
}

TEST(NotesText, Hint)
{
    const QString forty = QString(40, QLatin1Char('x'));
    // Exactly 40 characters are kept whole; one more cuts the text to 40 and adds "...".
    EXPECT_EQ(TCVNotesCodec::Hint(forty), forty);
    EXPECT_EQ(TCVNotesCodec::Hint(forty + QLatin1Char('y')), forty + QLatin1String("..."));
    const QString straddle = QString(39, QLatin1Char('x')) + QStringLiteral("😀z");
    // The emoji is a surrogate pair at positions 39 and 40, so cutting at 40 would split it, and
    // the hint stops at 39.
    EXPECT_EQ(TCVNotesCodec::Hint(straddle), QString(39, QLatin1Char('x')) + QLatin1String("..."));
    EXPECT_EQ(TCVNotesCodec::Hint(QString()), QString());
    // The hint leaves pictures out.
    EXPECT_EQ(TCVNotesCodec::PlainTextOf(NotesFixtures().at(2).Description), QStringLiteral("AB"));
}

TEST(NotesText, LoadingStartsAFreshUndoHistory)
{
    QTextDocument doc;
    TCVNotesCodec::Load(QStringLiteral("first"), &doc);
    QTextCursor(&doc).insertText(QStringLiteral("typed "));
    EXPECT_TRUE(doc.isUndoAvailable());
    // A second Load discards the undo history that typing built, so undo cannot bring back the
    // earlier text.
    TCVNotesCodec::Load(QStringLiteral("second"), &doc);
    EXPECT_FALSE(doc.isUndoAvailable());
    doc.undo();
    // Undo right after a load does nothing, so the text loaded last remains.
    EXPECT_EQ(TCVNotesCodec::PlainText(&doc), QStringLiteral("second"));
}
