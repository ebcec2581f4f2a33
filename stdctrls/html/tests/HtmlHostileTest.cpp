// Hostile markup: deep nesting, misnesting that multiplies elements, huge
// tags. Each must come back with its text, without a crash and without the
// quadratic work gumbo would otherwise do. Real notes must not be touched.

#include "CVHtmlInputGuard.h"
#include "CVHtmlParser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "CorpusTestSupport.h"
#include "HtmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Shorthand for QString::repeated, used to build the long markup below.
QString Repeat(const QString &unit, int count)
{
    return unit.repeated(count);
}

TEST(HtmlHostileTest, HostileMarkupKeepsItsText)
{
    // n sets the depth, the repetition and the attribute counts of the largest cases.
    const int n = 100000;
    QString attributes;
    for (int i = 0; i < n; ++i)
        attributes += QStringLiteral(" a%1").arg(i);
    QString distinct;
    // Two hundred b tags, told apart by an attribute, because the HTML parsing rules keep at most
    // three equal formatting elements open for reopening in later paragraphs.
    for (int i = 0; i < 200; ++i)
        distinct += QStringLiteral("<b x=%1>").arg(i);
    const struct
    {
        const char *Name;
        QString Html;
        QString Text;
    } cases[] = {
        {"nested divs", Repeat(QStringLiteral("<div>"), n) + QStringLiteral("deep") + Repeat(QStringLiteral("</div>"), n),
         QStringLiteral("deep")},
        {"unclosed spans", Repeat(QStringLiteral("<span>"), n) + QStringLiteral("deep"), QStringLiteral("deep")},
        {"nested tables", Repeat(QStringLiteral("<table><tr><td>"), 20000) + QStringLiteral("cell"),
         QStringLiteral("cell")},
        {"formatting reopened in every paragraph",
         QStringLiteral("<p>") + distinct + Repeat(QStringLiteral("</p>x"), 20000), Repeat(QStringLiteral("x"), 20000)},
        {"a tag with 100,000 attributes", QStringLiteral("<div") + attributes + QStringLiteral(">attributes</div>"),
         QStringLiteral("attributes")},
        {"forms that leave their content open", Repeat(QStringLiteral("<form><div></form>"), n) + QStringLiteral("f"),
         QStringLiteral("f")},
        {"mismatched custom tags", Repeat(QStringLiteral("<x-a></x-b>"), n) + QStringLiteral("c"), QStringLiteral("c")},
        {"svg in a table cell", QStringLiteral("<table><svg/><th><desc><select></table>svg"), QStringLiteral("svg")},
    };
    TCVHtmlParser parser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        parser.SetHTML(c.Html);
        // White space is removed before comparing, so only the text counts and not where the
        // flattening put its breaks. Each case must also have taken the flattening path.
        EXPECT_EQ(parser.BodyText().remove(QRegularExpression(QStringLiteral("\\s"))), c.Text);
        EXPECT_TRUE(parser.HtmlDoc()->WasFlattened());
    }
}

TEST(HtmlHostileTest, FlattenedMarkupKeepsItsLineBreaks)
{
    TCVHtmlParser parser;
    // A thousand nested divs send this page through the flattening. The text after them still
    // breaks at paragraphs and at br, and the script gives nothing.
    parser.SetHTML(Repeat(QStringLiteral("<div>"), 1000) + QStringLiteral("<p>one</p><p>two<br>three</p><script>no</script>"));
    ASSERT_TRUE(parser.HtmlDoc()->WasFlattened());
    EXPECT_EQ(parser.BodyText(), QStringLiteral("one\r\ntwo\r\nthree"));
}

// A '<' at the very end is text. The markup scanner once handed back an
// empty text token there for ever, so the check and the flattening never
// returned.
TEST(HtmlHostileTest, MarkupEndingInLessThanReturns)
{
    const struct
    {
        // Html is the input bytes, Flat is what Flatten makes of them, and Text is the body text
        // the parser reads.
        QByteArray Html;
        QByteArray Flat;
        QString Text;
    } cases[] = {
        {"<", "&lt;", QStringLiteral("<")},
        {"<p>note</p><", "note<p>&lt;", QStringLiteral("note\r\n<")},
        {"text</", "text&lt;/", QStringLiteral("text</")},
    };
    TCVHtmlParser parser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Html.toStdString());
        // Check accepts each input and Flatten writes the trailing '<' as &lt;. The parser then
        // reads it back as a plain '<'.
        EXPECT_TRUE(TCVHtmlInputGuard::Check(c.Html));
        EXPECT_EQ(TCVHtmlInputGuard::Flatten(c.Html, 10), c.Flat);
        parser.SetHTML(QString::fromUtf8(c.Html));
        EXPECT_EQ(parser.BodyText(), c.Text);
    }
}

TEST(HtmlHostileTest, OrdinaryNotesAreNotFlattened)
{
    TCVHtmlParser parser;
    // Deep, but within bounds.
    parser.SetHTML(Repeat(QStringLiteral("<div>"), 300) + QStringLiteral("x"));
    EXPECT_FALSE(parser.HtmlDoc()->WasFlattened());
    // Badly closed markup of the old kind.
    parser.SetHTML(Repeat(QStringLiteral("<p><font size=2>t<li>i<td>c"), 2000)
                   + Repeat(QStringLiteral("<table><tr><td><font>a<td>b<tr><td>c</table>"), 2000));
    EXPECT_FALSE(parser.HtmlDoc()->WasFlattened());

    // Every note of the real maps.
    CV_REQUIRE_CORPUS();
    const QDir corpus(CorpusDir() + QStringLiteral("/freemind"));
    // Each map holds its notes as html blocks. The lazy match with DotMatchesEverythingOption
    // takes each block on its own, line breaks included.
    const QRegularExpression note(QStringLiteral("<html>.*?</html>"), QRegularExpression::DotMatchesEverythingOption);
    int notes = 0;
    for (const QString &name : corpus.entryList({QStringLiteral("*.mm")})) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString map = QString::fromUtf8(file.readAll());
        // notes counts every block parsed, over all maps.
        for (auto it = note.globalMatch(map); it.hasNext(); ++notes) {
            parser.SetHTML(it.next().captured(0));
            EXPECT_FALSE(parser.HtmlDoc()->WasFlattened()) << name.toStdString();
        }
    }
    // More than a hundred notes must have been checked, so an empty or wrong corpus folder cannot
    // pass.
    EXPECT_GT(notes, 100);
}

} // namespace
