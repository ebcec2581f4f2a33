// The element helpers: kinds of elements, pictures, tables, element
// collections and select boxes, read and changed.

#include "CVHtmlElement.h"
#include "CVHtmlParser.h"

#include "HtmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fixture holding one document per test, which each test fills with SetHtml.
class HtmlElementTest : public ::testing::Test
{
protected:
    // NamedItem matches name or id, so this finds the first element in document order with that id
    // or name.
    TCVHtmlNode *ById(const char *id) { return m_doc.All().NamedItem(QString::fromLatin1(id)); }

    TCVHtmlDocument m_doc;
};

TEST_F(HtmlElementTest, ElementTypes)
{
    m_doc.SetHtml(QStringLiteral(
        "<form id=form><input id=text><input id=bogus type=unknown><input id=pwd type=PassWord>"
        "<input id=chk type=checkbox><input id=radio type=RADIO><input id=inimg type=image>"
        "<input id=submit type=submit><input id=hidden type=hidden><input id=email type=email>"
        "<select id=select></select><textarea id=memo></textarea><label id=label>l</label>"
        "<button id=button>b</button></form><img id=img><link id=link><a id=anchor href=x>a</a>"
        "<ul id=list></ul><object id=object></object><iframe id=frame></iframe><div id=div></div>"));
    // Each case pairs an id with the type name expected for it. An unknown input type falls back
    // to ELE_TEXT. Case is ignored in "PassWord" and "RADIO". Email inputs and buttons come out as
    // ELE_CONTROL, while anchors and divs stay ELE_UNKNOW.
    const struct
    {
        const char *Id;
        const char *Type;
    } cases[] = {
        {"form", "ELE_FORM"},       {"text", "ELE_TEXT"},       {"bogus", "ELE_TEXT"},
        {"pwd", "ELE_PWD"},         {"chk", "ELE_CHECKBOX"},    {"radio", "ELE_RADIOBTN"},
        {"inimg", "ELE_INIMAGE"},   {"submit", "ELE_INPUTBTN"}, {"hidden", "ELE_INHIDDEN"},
        {"email", "ELE_CONTROL"},   {"select", "ELE_SELECT"},   {"memo", "ELE_MEMO"},
        {"label", "ELE_LABEL"},     {"button", "ELE_CONTROL"},  {"img", "ELE_IMAGE"},
        {"link", "ELE_LINK"},       {"anchor", "ELE_UNKNOW"},   {"list", "ELE_LIST"},
        {"object", "ELE_OBJECT"},   {"frame", "ELE_FRAME"},     {"div", "ELE_UNKNOW"},
    };
    // SCOPED_TRACE names the failing id. ASSERT stops a case whose element is missing before it is
    // dereferenced.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Id);
        TCVHtmlNode *element = ById(c.Id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(GetElementTypeName(element), QLatin1String(c.Type));
    }
    EXPECT_TRUE(IsIMGElement(ById("inimg"))); // an image input is an image too
    EXPECT_TRUE(IsSubmitElement(ById("submit")));
    // An upper-case tag name made directly by the document still counts as a table.
    EXPECT_TRUE(IsTableElement(m_doc.CreateElement(QStringLiteral("TABLE"))));
    EXPECT_FALSE(IsTextElement(ById("select")));
    EXPECT_EQ(GetElementType(nullptr), ELE_UNKNOW);
}

TEST_F(HtmlElementTest, PicturesBySourceAltAndName)
{
    m_doc.SetHtml(QStringLiteral("<p><img src=a.png alt=Logo><input type=image src=b.png>"
                                 "<img src=B.PNG name=second><img></p>"));
    // Images() holds only img elements, so B.PNG is image 1; the image input is not counted.
    EXPECT_EQ(GetPicIndex(&m_doc, QStringLiteral("b.png"), QString()), 1); // images only, case ignored
    EXPECT_EQ(GetPicIndex(&m_doc, QStringLiteral("b.png"), QStringLiteral("LOGO")), 0); // alt wins
    // Both criteria empty: the third img, which has no src, is the first one matching.
    EXPECT_EQ(GetPicIndex(&m_doc, QString(), QString()), 2); // the first image without a source
    EXPECT_EQ(GetPicIndex(&m_doc, QStringLiteral("none.png"), QString()), -1);
    EXPECT_EQ(GetPicIndex(nullptr, QString(), QString()), -1);
    // The name lookup finds the img named "second", image 1.
    EXPECT_EQ(GetPicElement(&m_doc, QStringLiteral("second"), QString(), QString()),
              m_doc.Images().Item(1));
    // Source "A.png" matches a.png with case ignored, giving image 0.
    EXPECT_EQ(GetPicElement(&m_doc, QString(), QStringLiteral("A.png"), QString()), m_doc.Images().Item(0));
    EXPECT_EQ(GetPicElement(&m_doc, QStringLiteral("missing"), QString(), QString()), nullptr);
}

TEST_F(HtmlElementTest, TablesRowsAndCells)
{
    // The second table places tfoot before tbody before thead and adds one bare row, to test row
    // order.
    m_doc.SetHtml(QStringLiteral(
        "<table id=first><tr><td>x</td></tr></table>"
        "<table name=second><tfoot><tr><td>foot</td></tr></tfoot><tbody><tr><td> a <b>1</b> </td>"
        "<th>b</th></tr></tbody><thead><tr><td>head</td></tr></thead><tr><td>direct</td></tr></table>"));
    TCVHtmlNode *second = GetHtmlTable(&m_doc, 1);
    ASSERT_NE(second, nullptr);
    // Head rows first, foot rows last, whatever their place in the markup.
    const std::vector<TCVHtmlNode *> rows = HtmlTableRows(second);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.front()->InnerText(), QStringLiteral("head"));
    EXPECT_EQ(rows.back()->InnerText(), QStringLiteral("foot"));
    // A th counts as a cell just like a td.
    EXPECT_EQ(GetHtmlTableCell(second, 1, 1)->InnerText(), QStringLiteral("b"));
    // The two helpers agree on row 3, the foot row.
    EXPECT_EQ(GetHtmlTableRowHtml(second, 3), GeHtmlTableHtml(second, 3));

    QString text;
    EXPECT_TRUE(GetWebBrowserHtmlTableCellText(&m_doc, 1, 1, 0, text));
    // The arguments are table, row and column. Row 1, column 0 is " a <b>1</b> ", whose text loses
    // its outer spaces.
    EXPECT_EQ(text, QStringLiteral("a 1"));
    EXPECT_TRUE(GetWebBrowserHtmlTableCellHtml(&m_doc, 1, 1, 0, text));
    // The HTML of that cell is trimmed the same way but keeps its tags.
    EXPECT_EQ(text, QStringLiteral("a <b>1</b>"));
    EXPECT_TRUE(GetWebBrowserHtmlTableHtml(&m_doc, 0, 0, text));
    // Row 0 of table 0 as HTML is the inner HTML of its tr.
    EXPECT_EQ(text, QStringLiteral("<td>x</td>"));
    EXPECT_FALSE(GetWebBrowserHtmlTableCellText(&m_doc, 1, 1, 5, text));
    // A failed read also clears the output string.
    EXPECT_TRUE(text.isEmpty());
    // There are only two tables, so table 7 fails.
    EXPECT_FALSE(GetWebBrowserHtmlTableCellText(&m_doc, 7, 0, 0, text));
    EXPECT_FALSE(GetWebBrowserHtmlTableHtml(nullptr, 0, 0, text));

    // Tables are found in document order through the collection of table tags.
    TCVTableCollection tables(&m_doc);
    EXPECT_EQ(tables.Count(), 2);
    TCVWebTable *byIndex = tables.GetTableByIndex(0);
    TCVWebTable *again = tables.GetTableByIndex(1);
    // Both look-ups return the same wrapper, so byIndex now also shows table 1.
    EXPECT_EQ(byIndex, again); // one wrapper, now at the second table
    EXPECT_EQ(again->RowCount(), 4);
    EXPECT_EQ(again->GetRowColCount(1), 2);
    EXPECT_EQ(again->GetRowColCount(9), 0);
    // Rows run head, body, bare row, foot, so row 2 is the bare "direct" row.
    EXPECT_EQ(again->GetCell(0, 2), QStringLiteral("direct"));
    EXPECT_EQ(again->GetCell(3, 2), QString());
    // The table's own text keeps markup order. Cells in a row are joined by a tab and rows by CR
    // LF.
    EXPECT_EQ(again->InnerText(), QStringLiteral("foot\r\na 1\tb\r\nhead\r\ndirect")); // as written
    // "first" is only an id, and the name look-up finds it anyway.
    EXPECT_EQ(tables.GetTableByName(QStringLiteral("first"))->GetCell(0, 0), QStringLiteral("x"));
    EXPECT_EQ(tables.GetTableByName(QStringLiteral("third")), nullptr);
    EXPECT_EQ(tables.GetTableByIndex(2), nullptr);
}

TEST_F(HtmlElementTest, ElementCollections)
{
    // Three elements carry n: the p and the inner span by name, the last span by id.
    m_doc.SetHtml(QStringLiteral("<p name=n>1</p><div><span name=n>2</span></div><span id=n>3</span>"));
    TCVWebElementCollection all(m_doc.All());
    EXPECT_EQ(all.GetElementByName(QStringLiteral("n"))->InnerText(), QStringLiteral("1"));
    // Index 2 reaches the span matched by id, so the count runs across names and ids together.
    EXPECT_EQ(all.GetElement(QStringLiteral("n"), 2)->InnerText(), QStringLiteral("3"));
    EXPECT_EQ(all.GetElement(QStringLiteral("n"), 3), nullptr);
    // Item 0 of All is the root element, ahead of anything in the body.
    EXPECT_EQ(all.GetElementByIndex(0), m_doc.DocumentElement());

    // An upper-case tag finds both spans.
    TCVWebElementCollection *spans = all.GetCollection(QStringLiteral("SPAN"));
    ASSERT_NE(spans, nullptr);
    EXPECT_EQ(spans->ElementCount(), 2);
    // Asking for another tag reuses the child and drops the spans.
    EXPECT_EQ(all.GetCollection(QStringLiteral("p")), spans); // the same child, re-pointed
    EXPECT_EQ(spans->ElementCount(), 1);
    // The child of the p collection filters those p elements by span and finds none.
    EXPECT_EQ(spans->GetCollection(QStringLiteral("span"))->ElementCount(), 0); // p and span at once: none

    TCVWebElementCollection empty;
    EXPECT_EQ(empty.ElementCount(), 0);
    EXPECT_EQ(empty.GetElementByName(QStringLiteral("n")), nullptr);
    EXPECT_EQ(empty.GetCollection(QStringLiteral("p")), nullptr);
}

TEST_F(HtmlElementTest, SelectBoxReadAndChange)
{
    m_doc.SetHtml(QStringLiteral("<select name=s><option value=1 id=one>One</option><option selected>Two</option>"
                                 "<optgroup><option value=3 data-x=y>Three</option></optgroup></select>"));
    // The select is found by its name attribute.
    TCVWebCombobox box(m_doc.All().NamedItem(QStringLiteral("s")));
    EXPECT_EQ(box.Count(), 3);
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(box.Value(), QStringLiteral("Two")); // no value attribute: the text
    EXPECT_EQ(box.GetItemByName(QStringLiteral("one")), QStringLiteral("One"));
    EXPECT_EQ(box.GetItemAttribute(2, QStringLiteral("data-x")).toString(), QStringLiteral("y"));
    EXPECT_TRUE(box.GetItemAttribute(2, QStringLiteral("missing")).isNull());
    // With a bound select, an out-of-range option gives null, not 0.
    EXPECT_TRUE(box.GetItemAttribute(9, QStringLiteral("value")).isNull());

    box.SetValue(QStringLiteral("3"));
    EXPECT_EQ(box.ItemIndex(), 2);
    // -1 deselects every option, so no option is left for Value to read.
    box.SetItemIndex(-1);
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Value(), QString());
    box.SetName(QStringLiteral("renamed"));
    EXPECT_EQ(box.Name(), QStringLiteral("renamed"));

    TCVHtmlNode *zero = m_doc.CreateElement(QStringLiteral("option"));
    zero->AppendChild(m_doc.CreateTextNode(QStringLiteral("Zero")));
    // Index 0 puts Zero before One, shifting every index by one.
    box.Insert(zero, 0);
    TCVHtmlNode *last = m_doc.CreateElement(QStringLiteral("option"));
    last->SetAttribute(QStringLiteral("value"), QStringLiteral("9"));
    // Add appends to the select itself, after the optgroup.
    box.Add(last);
    EXPECT_EQ(box.Count(), 5);
    EXPECT_EQ(box.GetItemByIndex(0), QStringLiteral("Zero"));
    EXPECT_EQ(box.GetItemAttribute(4, QStringLiteral("value")).toString(), QStringLiteral("9"));
    // After the insert the options are Zero, One, Two, Three, 9, so index 3 is Three.
    box.Remove(3); // "Three", inside its optgroup
    EXPECT_EQ(box.Count(), 4);
    // Index 3 is now the option valued 9, which has no text.
    EXPECT_EQ(box.GetItemByIndex(3), QString());
    // Nothing was selected before the changes; the reset after them left option 0 selected.
    EXPECT_EQ(box.ItemIndex(), 0); // a single-line box keeps one option selected after changes

    // Not options, or nodes of another document, are refused.
    box.Add(m_doc.CreateElement(QStringLiteral("div")));
    // The option made by this second document is the one that must be refused.
    TCVHtmlDocument other;
    box.Add(other.CreateElement(QStringLiteral("option")));
    EXPECT_EQ(box.Count(), 4);

    // An unbound wrapper ignores both writes and still reads as empty.
    TCVWebCombobox nothing;
    nothing.SetItemIndex(0);
    nothing.Add(m_doc.CreateElement(QStringLiteral("option")));
    EXPECT_EQ(nothing.Count(), 0);
    EXPECT_EQ(nothing.ItemIndex(), -1);
    // Unbound gives QVariant(0), not the null a missing option gives.
    EXPECT_EQ(nothing.GetItemAttribute(0, QStringLiteral("value")), QVariant(0));
}

} // namespace
