// The element tree the archive importers read their documents into.

#include "FormatsTestSupport.h"

#include "CVError.h"
#include "CVXmlTree.h"

#include <gtest/gtest.h>

namespace {

using TElement = TCVXmlTree::TElement;

// Passes ReadData's CVError on malformed input straight to the test, since nothing here catches
// it.
TCVXmlTree Read(const QByteArray &xml)
{
    TCVXmlTree tree;
    tree.ReadData(xml);
    return tree;
}

} // namespace

TEST(XmlTree, FirstChildOfANameAndMissingElementsReadEmpty)
{
    const TCVXmlTree t = Read(
            "<?xml version=\"1.0\"?><r xmlns=\"urn:x\" xmlns:ap=\"urn:ap\">"
            "<a>1</a><b>2</b><a>3</a><ap:Topic id=\"x\" e=\"\"><ap:Text PlainText=\"中文\"/></ap:Topic></r>");
    const TElement r = t.Root();
    ASSERT_TRUE(t.IsNamed(r, "r"));
    // Child gives the first child of that name, so the "a" holding 1 wins over the later one
    // holding 3.
    EXPECT_EQ(t.Text(t.Child(r, "a")), QStringLiteral("1"));
    EXPECT_EQ(t.Text(t.Child(r, "b")), QStringLiteral("2"));
    // Qualified names as written, whatever the namespaces.
    const TElement topic = t.Child(r, "ap:Topic");
    ASSERT_NE(topic, TCVXmlTree::kNone);
    EXPECT_EQ(t.Attribute(t.Child(topic, "ap:Text"), "PlainText"), QStringLiteral("中文"));
    // Matching is on the name as written, so the local part alone misses the prefixed element.
    EXPECT_EQ(t.Child(r, "Topic"), TCVXmlTree::kNone);

    // A missing element: no children, no attributes, the empty text.
    const TElement missing = t.Path(r, {"nope", "deeper"});
    // Path stops at the first step that has no match, so the deeper step is looked up under kNone
    // and still gives kNone.
    EXPECT_EQ(missing, TCVXmlTree::kNone);
    // Each accessor called here takes kNone and answers as for an empty element instead of
    // throwing.
    EXPECT_EQ(t.FirstChild(missing), TCVXmlTree::kNone);
    EXPECT_TRUE(t.Text(missing).isEmpty());
    // A null string marks an absent attribute, which callers can tell apart from an empty one with
    // isNull.
    EXPECT_TRUE(t.Attribute(missing, "id").isNull());

    // A missing attribute is null; an empty one is the empty text.
    EXPECT_TRUE(t.Attribute(topic, "nope").isNull());
    EXPECT_FALSE(t.Attribute(topic, "e").isNull());
    EXPECT_TRUE(t.Attribute(topic, "e").isEmpty());
    EXPECT_FALSE(t.HasAttribute(topic, "nope"));
    EXPECT_TRUE(t.HasAttribute(topic, "id"));

    // FirstChild and NextSibling walk the children in document order, and repeated names stay in
    // the walk.
    QStringList order;
    for (TElement c = t.FirstChild(r); c != TCVXmlTree::kNone; c = t.NextSibling(c))
        order << QString::fromUtf8(t.Name(c));
    EXPECT_EQ(order, QStringList({"a", "b", "a", "ap:Topic"}));
}

TEST(XmlTree, TextRules)
{
    const TCVXmlTree t = Read(
            "<r>"
            "<joined>a&amp;b<![CDATA[<c>]]>d&#13;\ne</joined>"
            "<blank>  \n\t </blank>"
            "<cdata><![CDATA[  ]]></cdata>"
            "<spaced>  x  </spaced>"
            "<comment>a<!-- note -->b</comment>"
            "<holder> <x/> </holder>"
            "<empty/>"
            "</r>");
    const TElement r = t.Root();
    // Every text piece of one element is joined: the entity gives "&", the CDATA gives "<c>"
    // untouched, "&#13;" gives a CR and the literal newline follows it, giving "d\r\ne".
    EXPECT_EQ(t.Text(t.Child(r, "joined")), QStringLiteral("a&b<c>d\r\ne"));
    // Text made only of white space is dropped; in CDATA it is kept.
    EXPECT_EQ(t.Text(t.Child(r, "blank")), QString());
    EXPECT_EQ(t.Text(t.Child(r, "cdata")), QStringLiteral("  "));
    // Only text that is all white space is dropped; spaces around other characters stay.
    EXPECT_EQ(t.Text(t.Child(r, "spaced")), QStringLiteral("  x  "));
    // The comment is left out and the text on its two sides is joined.
    EXPECT_EQ(t.Text(t.Child(r, "comment")), QStringLiteral("ab"));
    EXPECT_EQ(t.Text(t.Child(r, "empty")), QString());
    // An element holding elements has no text to read.
    EXPECT_THROW(t.Text(t.Child(r, "holder")), CVError);
    EXPECT_THROW(t.Text(r), CVError);
}

TEST(XmlTree, MalformedDocumentRaisesAndLeavesNothing)
{
    TCVXmlTree t;
    t.ReadData("<r><a>1</a></r>");
    // A mismatched end tag throws, and the tree read before it is discarded too.
    EXPECT_THROW(t.ReadData("<r><a>1</b></r>"), CVError);
    EXPECT_EQ(t.Root(), TCVXmlTree::kNone);
    // Empty input is malformed as well.
    EXPECT_THROW(t.ReadData(""), CVError);
    // Other encodings go through the general reader.
    t.ReadData(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">\xE9</r>"));
    EXPECT_EQ(t.Text(t.Root()), QStringLiteral("é"));
    EXPECT_EQ(t.Attribute(t.Root(), "a"), QStringLiteral("é"));
}

TEST(XmlTree, VeryDeepDocumentsBuildAndWalkWithoutRecursion)
{
    constexpr int depth = 200000;
    QByteArray xml;
    // Each level writes "<d>" and "</d>", 7 bytes, so 8 per level leaves room for the "x".
    xml.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        xml += "<d>";
    xml += "x";
    for (int i = 0; i < depth; ++i)
        xml += "</d>";
    const TCVXmlTree t = Read(xml);
    TElement e = t.Root();
    // Starts at 1 because the root is itself one of the d elements.
    int levels = 1;
    // Walks down with Child, so a recursive walk in the tree would overflow the stack at this
    // depth.
    while (t.Child(e, "d") != TCVXmlTree::kNone) {
        e = t.Child(e, "d");
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(t.Text(e), QStringLiteral("x"));
}
