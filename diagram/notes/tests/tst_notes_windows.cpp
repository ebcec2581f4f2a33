// Notes as Windows rich edit controls, mail programs and word processors
// write them: groups nested past the reader's depth, text in two forms
// (\upr), symbol fonts, footnote marks, and pictures that are never decoded.
// Each reads the text it shows and writes back stably.

#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesPictures.h"
#include "NotesFixtures.h"
#include "NotesTestSupport.h"

#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QByteArray Repeated(const char *piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Read, write, read again, write again: the same text and the same bytes.
void ExpectStable(const QTextDocument &first, const char *name)
{
    const QByteArray once = TCVNotesCodec::ToRtf(&first);
    QTextDocument second;
    EXPECT_EQ(TCVNotesCodec::Load(QString::fromLatin1(once), &second).Verdict, nvModelled) << name;
    EXPECT_EQ(TCVNotesCodec::PlainText(&second), TCVNotesCodec::PlainText(&first)) << name;
    EXPECT_EQ(TCVNotesCodec::ToRtf(&second), once) << name;
}

} // namespace

TEST(NotesFromWindowsPrograms, ReadAsTheyShowAndWriteBackStably)
{
    const QByteArray sym = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset2 Wingdings;}}\\f0 ";
    const struct
    {
        const char *Name;
        QByteArray Rtf;
        QString Text;
        TCVNotesVerdict Verdict;
    } cases[] = {
        {"nested past the depth limit", "{\\rtf1\\ansi A " + QByteArray(600, '{') + "B" + QByteArray(600, '}') + " C}",
         QStringLiteral("A B C"), nvNotFullyModelled},
        // A mail: a group for every tag, never closed.
        {"groups never closed", "{\\rtf1\\ansi " + Repeated("{\\b x", 3000) + " end",
         QString(3000, QLatin1Char('x')) + QStringLiteral(" end"), nvNotFullyModelled},
        {"destinations past the limit are passed over",
         "{\\rtf1 " + QByteArray(600, '{') + "a{\\*\\unknown hidden}{\\pict\\pngblip 00}{\\fonttbl{\\f9 F;}}b"
             + QByteArray(600, '}') + "}",
         QStringLiteral("ab"), nvNotFullyModelled},
        {"unicode half of upr", "{\\rtf1\\ansi [{\\upr{G}{\\*\\ud{\\u915?}}}]}", QStringLiteral("[Γ]"), nvModelled},
        {"upr with a font", "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset134 SimSun;}}{\\upr{\\f1 \\'c4\\'e3}{\\*\\ud{\\f1 \\u20320?}}}}",
         QStringLiteral("你"), nvModelled},
        {"symbol font", sym + "[{\\f2 abc}]}", QStringLiteral("[αβχ]"), nvModelled},
        {"symbol bytes", sym + "{\\f2 \\'e0\\'b9\\'f0 G}}",
         QStringLiteral("◊≠") + QChar(0xF0F0) + QStringLiteral(" Γ"), nvModelled},
        {"other symbol fonts", sym + "{\\f3 J}}", QString(QChar(0xF04A)), nvModelled},
        {"footnote marks", "{\\rtf1\\ansi Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} one.} more"
                           "{\\super\\chftn}{\\footnote{\\super\\chftn} two.}\\par}",
         QStringLiteral("Text1 more2"), nvNotFullyModelled},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        const TCVNotesLoad load = TCVNotesCodec::Load(QString::fromLatin1(c.Rtf), &doc);
        EXPECT_EQ(load.Verdict, c.Verdict) << c.Name;
        EXPECT_EQ(TCVNotesCodec::PlainText(&doc), c.Text) << c.Name;
        ExpectStable(doc, c.Name);
        // The same as bytes from a file.
        QTextDocument fromBytes;
        TCVNotesCodec::LoadRtf(c.Rtf, &fromBytes);
        EXPECT_EQ(TCVNotesCodec::PlainText(&fromBytes), c.Text) << c.Name;
    }
}

// A picture that is not decoded used to get an image of its own at its
// shown size (up to 4 MiB), outside the note's pixel budget: a few kilobytes
// of RTF took gigabytes. They now share one small image.
TEST(NotesFromWindowsPrograms, UndecodedPicturesShareOnePlaceholder)
{
    const QByteArray rtf = "{\\rtf1" + Repeated("{\\pict\\picw2000\\pich2000}", 300)
                         + "{\\object{\\result{\\pict\\emfblip\\picwgoal1500\\pichgoal750 0102}}}}";
    QTextDocument doc;
    EXPECT_EQ(TCVNotesCodec::Load(QString::fromLatin1(rtf), &doc).Verdict, nvModelled);
    const QList<QTextImageFormat> objects = Objects(&doc);
    ASSERT_EQ(objects.size(), 301);
    for (const QTextImageFormat &object : objects) {
        EXPECT_EQ(QUrl(object.name()), TCVNotesPictures::PlaceholderName());
        EXPECT_EQ(Shown(&doc, object).size(), QSize(64, 64));
    }
    EXPECT_EQ(objects.first().width(), 2000.0); // still laid out at its size
    EXPECT_EQ(objects.last().width(), 100.0);   // an object's result at its goal size
    ExpectStable(doc, "placeholders");
    EXPECT_TRUE(TCVNotesCodec::ToRtf(&doc).contains(Repeated("{\\pict\\picw2000\\pich2000}", 300)));
}

TEST(NotesFromWindowsPrograms, AbsurdStoredSizesShowThePictureAtItsOwnSize)
{
    const QByteArray png = HexLines(Png(TestImage()));
    const struct
    {
        const char *Goal;
        QSizeF Shown;
    } cases[] = {
        {"\\picwgoal0\\pichgoal0", QSizeF(4, 3)},
        {"\\picwgoal-600\\pichgoal450", QSizeF(4, 3)},
        {"\\picwgoal40000\\pichgoal450", QSizeF(4, 3)},
        {"\\picwgoal600\\pichgoal32768", QSizeF(4, 3)},
        {"\\picwgoal32767\\pichgoal150", QSizeF(32767 / 15.0, 10)},
        {"\\picwgoal600\\pichgoal450", QSizeF(40, 30)},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        TCVNotesCodec::Load(QString::fromLatin1("{\\rtf1{\\pict\\pngblip" + QByteArray(c.Goal) + " " + png + "}}"), &doc);
        const QList<QTextImageFormat> objects = Objects(&doc);
        ASSERT_EQ(objects.size(), 1) << c.Goal;
        EXPECT_EQ(QSizeF(objects[0].width(), objects[0].height()), c.Shown) << c.Goal;
        EXPECT_EQ(Shown(&doc, objects[0]).size(), QSize(4, 3)) << c.Goal;
    }
}
