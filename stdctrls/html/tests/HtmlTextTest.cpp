// The text rules: what the body of small HTML snippets reads as.

#include "CVHtmlParser.h"

#include "HtmlTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One snippet: Name for the trace, plus Html and the expected body Text, both as UTF-8.
struct TTextCase
{
    const char *Name;
    const char *Html;
    const char *Text;
};

// Uses a new parser per call, so no snippet reads a document left by another; a parser also skips
// HTML equal to what it already holds.
QString BodyTextOf(const QString &html)
{
    TCVHtmlParser parser;
    parser.SetHTML(html);
    return parser.BodyText();
}

TEST(HtmlTextTest, SnippetsReadAsExpected)
{
    // Expected texts end lines with \r\n and split table cells with tabs. In the empty-cells case,
    // the second row's three cells give a tab on both sides of the trimmed y. In the wrapped
    // Chinese case, the line break between Chinese characters disappears, while the one between
    // Latin words becomes a space. Leading and trailing breaks are trimmed, and carriage-return
    // references collapse like other white space.
    const TTextCase cases[] = {
        {"FreeMind note",
         "<html>\n  <head>\n    \n  </head>\n  <body>\n    <p>\n      Use case：用例与用例分析图\n    </p>\n"
         "    <p>\n      Logic：类及其分析图\n    </p>\n  </body>\n</html>\n",
         "Use case：用例与用例分析图\r\nLogic：类及其分析图"},
        {"paragraph with line break and inline formatting",
         "<html><head></head><body><p>\n      This linebreak:<br />is a bold: <b>note</b>. italic <i>part </i>"
         "underlined <u>part</u>\n    </p></body></html>",
         "This linebreak:\r\nis a bold: note. italic part underlined part"},
        {"character references",
         "<p>&lt;a&gt; &amp; &quot;q&quot; &#x4e2d;&#25991; &nbsp;x&#160;&#160;y &copy;</p>",
         "<a> & \"q\" 中文  x  y ©"},
        {"head, script, style and comments give no text",
         "<html><head><title>T</title><style>p{}</style></head><body><!-- hidden --><script>var a = 1;</script>"
         "Visible<style>.x{}</style> text<template>inert</template></body></html>",
         "Visible text"},
        {"white space collapses", "<p>  a \n\t b  </p>\n\n<p>c</p>", "a b\r\nc"},
        {"nested lists",
         "<ul><li>one<ul><li>two</li><li>three</li></ul></li><li>four</li></ul><ol><li>1</li><li>2</li></ol>",
         "one\r\ntwo\r\nthree\r\nfour\r\n1\r\n2"},
        {"list items written with white space",
         "<ul>\n      <li>\n        a\n      </li>\n      <li>\n        b\n      </li>\n    </ul>", "a\r\nb"},
        {"table cells separated by tabs",
         "<p>before</p><table><tr><th>a</th><th>b</th></tr><tr><td>1</td><td><p>2</p></td></tr></table>after",
         "before\r\na\tb\r\n1\t2\r\nafter"},
        {"empty cells keep their columns",
         "<table><tr><td>x</td></tr><tr><td></td><td> y </td><td></td></tr></table>", "x\r\n\ty\t"},
        {"pre keeps its white space",
         "<p>a</p><pre>  x  y\n    z\n</pre><p>b</p><pre>\nfirst line feed dropped</pre>",
         "a\r\n  x  y\r\n    z\r\nb\r\nfirst line feed dropped"},
        {"wrapped Chinese line joins again", "<p>第一行\n      第二行 and more\n      text</p>",
         "第一行第二行 and more text"},
        {"line breaks", "a<br><br>b<br>", "a\r\n\r\nb"},
        {"leading and trailing breaks trimmed", "<br><br><p>x</p><br><div></div>", "x"},
        {"headings and nested blocks", "<h1>T</h1>intro<div>d1</div><div><div>d2</div></div>tail",
         "T\r\nintro\r\nd1\r\nd2\r\ntail"},
        {"plain text", "just text", "just text"},
        {"inline elements join", "<b>bold</b><i>it</i> <span>x</span>", "boldit x"},
        {"carriage return references collapse",
         "<p>&#13;&#13;\n      <font size=\"3\">@sauces = &lt;&lt;End_Lines; </font>&#13;&#13;\n    </p>",
         "@sauces = <<End_Lines;"},
        {"unclosed paragraphs and items", "<p>one<p>two<ul><li>a<li>b</ul>", "one\r\ntwo\r\na\r\nb"},
        {"select options on lines of their own", "pick <select><option>a<option>b</select>", "pick\r\na\r\nb"},
        {"empty", "", ""},
    };
    // Both sides are decoded from UTF-8 before comparing.
    for (const TTextCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(BodyTextOf(QString::fromUtf8(c.Html)), QString::fromUtf8(c.Text));
    }
}

} // namespace
