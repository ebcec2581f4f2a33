// The HTML-to-text parser: setting HTML, the body text, the select-box
// look-up and what its wrappers see after new HTML.

#include "CVError.h"
#include "CVHtmlParser.h"

#include "HtmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One select box, found by the name city or the id c, with three options; the second has no value.
// There is also a plain input named q.
const char *const SelectPage =
    "<form><select name=\"city\" id=\"c\"><option value=\"bj\">北京</option><option>上海</option>"
    "<option value=\"gz\">广州</option></select><input name=\"q\"></form>";

TEST(HtmlParserTest, SameHtmlTwiceLeavesTheDocumentAlone)
{
    TCVHtmlParser parser;
    const QString html = QString::fromUtf8(SelectPage);
    parser.SetHTML(html);
    // Changes the selection, so a parse afresh would show as a reset to 0.
    parser.GetWebCombobox(QStringLiteral("city"))->SetItemIndex(2);

    parser.SetHTML(html); // not parsed again: the change stays
    EXPECT_EQ(parser.GetWebCombobox(QStringLiteral("city"))->ItemIndex(), 2);

    parser.SetHTML(QStringLiteral("<p>other</p>"));
    parser.SetHTML(html); // new HTML in between: parsed afresh
    EXPECT_EQ(parser.GetWebCombobox(QStringLiteral("city"))->ItemIndex(), 0);
    // HtmlText gives back the last HTML set.
    EXPECT_EQ(parser.HtmlText(), html);
}

TEST(HtmlParserTest, BodyTextOfAFreeMindNote)
{
    TCVHtmlParser parser;
    // Before any HTML is set, the body text is empty.
    EXPECT_TRUE(parser.BodyText().isEmpty());
    parser.SetHTML(QStringLiteral("<html>\n  <head>\n    \n  </head>\n  <body>\n    <p>\n      第一段\n    </p>\n"
                                  "    <p>\n      second<br>line\n    </p>\n  </body>\n</html>\n"));
    EXPECT_EQ(parser.BodyText(), QStringLiteral("第一段\r\nsecond\r\nline"));
}

TEST(HtmlParserTest, SelectBoxLookUp)
{
    TCVHtmlParser parser;
    EXPECT_EQ(parser.GetWebCombobox(QStringLiteral("city")), nullptr); // nothing set yet
    parser.SetHTML(QString()); // the same (empty) HTML: still nothing
    EXPECT_EQ(parser.GetWebCombobox(QStringLiteral("city")), nullptr);

    parser.SetHTML(QString::fromUtf8(SelectPage));
    TCVWebCombobox *byName = parser.GetWebCombobox(QStringLiteral("city"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->Count(), 3);
    EXPECT_EQ(byName->GetItemByIndex(1), QStringLiteral("上海"));
    EXPECT_EQ(parser.GetWebCombobox(QStringLiteral("c")), byName); // by id, the same wrapper

    // A failed look-up hands back the same wrapper, now over no select box: zero options and index
    // -1. So byName reads empty too.
    TCVWebCombobox *missing = parser.GetWebCombobox(QStringLiteral("nothing"));
    EXPECT_EQ(missing, byName);
    EXPECT_EQ(missing->Count(), 0);
    EXPECT_EQ(missing->ItemIndex(), -1);

    // A name that finds an element which is no select box throws CVError rather than returning
    // null.
    EXPECT_THROW(parser.GetWebCombobox(QStringLiteral("q")), CVError); // an input, not a select box
}

TEST(HtmlParserTest, WrappersFollowNewHtmlAndForgetFreedNodes)
{
    TCVHtmlParser parser;
    // With no HTML set, the element collection counts nothing.
    EXPECT_EQ(parser.WebElements()->ElementCount(), 0);
    parser.SetHTML(QStringLiteral("<table id=t><tr><td>a</td></tr></table>"));
    TCVWebTable *table = parser.WebTables()->GetTableByIndex(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCell(0, 0), QStringLiteral("a"));
    // Looked up while no select box named x exists.
    TCVWebCombobox *none = parser.GetWebCombobox(QStringLiteral("x"));

    parser.SetHTML(QStringLiteral("<table></table><table><tr><td>1<td>2</table><select name=x></select>"));
    EXPECT_EQ(parser.WebTables()->Count(), 2);
    // The old table's nodes are gone: the wrapper holds no table any more.
    EXPECT_EQ(table->TableInterface(), nullptr);
    EXPECT_EQ(table->RowCount(), 0);
    // The second table's first row has two cells; the first table is empty.
    EXPECT_EQ(parser.WebTables()->GetTableByIndex(1)->GetRowColCount(0), 2);
    // The new select box x has no options, so this wrapper counts zero whether it was re-pointed
    // or not.
    EXPECT_EQ(none->Count(), 0);
    EXPECT_GT(parser.WebElements()->ElementCount(), 5);
}

TEST(HtmlParserTest, OversizedHtmlIsRefusedAndTheDocumentKept)
{
    TCVHtmlParser parser;
    parser.SetHTML(QStringLiteral("<p>kept</p>"));
    // One character past MaxHtmlBytes. Each 'x' takes at least one byte in UTF-8 or UTF-16, so the
    // text is too big however it is measured.
    const QString huge = QString(int(TCVHtmlDocument::MaxHtmlBytes) + 1, QLatin1Char('x'));
    try {
        parser.SetHTML(huge);
        // Reached only if SetHTML did not throw.
        FAIL() << "no error";
    } catch (const CVError &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    // The refusal leaves the earlier document and its HTML text in place.
    EXPECT_EQ(parser.BodyText(), QStringLiteral("kept"));
    EXPECT_EQ(parser.HtmlText(), QStringLiteral("<p>kept</p>"));
}

} // namespace
