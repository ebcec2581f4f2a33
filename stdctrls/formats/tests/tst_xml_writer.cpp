// The XML writer always produces a document the reader takes back.

#include "CVMapRecords.h"
#include "CVXmlWriter.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Collects the writer's output in a QByteArray through a QBuffer; the test bodies leave elements
// open and rely on WriteEndDocument to close them, since the map reader accepts the result.
QByteArray Write(const std::function<void(TCVXmlWriter &)> &body)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    TCVXmlWriter w(&buffer);
    w.WriteStartDocument();
    body(w);
    w.WriteEndDocument();
    return out;
}

} // namespace

TEST(XmlWriter, EscapesSplitsCDataAndDropsForbiddenCharacters)
{
    // Holds "]]>" twice, which no single CDATA section can carry, and a control character between
    // "]]" and ">" that is dropped, so a third "]]>" only forms after dropping.
    const QString notes = QStringLiteral("a]]>b]]]>c]]") + QChar(0x01) + QStringLiteral(">d\r\n");
    // The lone high surrogate and U+FFFE are not allowed in XML and must be dropped; the emoji, a
    // valid surrogate pair, must be kept.
    const QString text = QStringLiteral("x<&>\"") + QChar(0xD800) + QStringLiteral("y")
                       + QChar(0xFFFE) + QString::fromUtf16(u"\U0001F600");
    const QByteArray doc = Write([&](TCVXmlWriter &w) {
        w.WriteStartElement("doc");
        w.WriteAttribute("name", QStringLiteral("corvanta"));
        w.WriteStartElement("fileinfo");
        // A null text writes an empty element, <ver/>, as the prefix check below expects.
        w.WriteTextElement("ver", QString());
        w.WriteEndElement();
        w.WriteStartElement("sheet");
        w.WriteAttribute("caption", QStringLiteral("a\"b\n\tc<"));
        w.WriteStartElement("items");
        w.WriteStartElement("childs");
        w.WriteTextElement("text", text);
        // The integer overload writes the number in decimal, sign included.
        w.WriteTextElement("left", qint64(-1450));
        w.WriteStartElement("description");
        w.WriteCDATA(notes);
        w.WriteEndElement();
        w.WriteStartElement("images");
        w.WriteEndElement();
    });
    // The declaration names UTF-8 and no white space is written between tags.
    EXPECT_TRUE(doc.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc name=\"corvanta\">"
                               "<fileinfo><ver/></fileinfo>"));
    EXPECT_TRUE(doc.contains("<left>-1450</left>"));
    EXPECT_TRUE(doc.contains("<images/>"));

    TCVMapRecords records;
    records.ReadData(doc);
    ASSERT_EQ(records.Sheets().size(), 1u);
    // Newline and tab in an attribute come back as written, so they must be written as character
    // references: XML reading turns raw ones into spaces.
    EXPECT_EQ(records.Text(records.Sheets()[0].Caption, "caption"),
              QStringLiteral("a\"b\n\tc<"));
    const TCVTopicRecord &t = records.Topics().at(0);
    EXPECT_EQ(records.Text(records.Field(t, tfText), "text"),
              QStringLiteral("x<&>\"y") + QString::fromUtf16(u"\U0001F600"));
    // The reader sees LF for CR LF; the map reader turns it back.
    EXPECT_EQ(records.Text(records.Field(t, tfDescription), "description"),
              QStringLiteral("a]]>b]]]>c]]>d\n"));
}

// A topic's text keeps its CR: written raw, XML's line-end rule would read
// "a\r\nb" back as "a\nb", so a saved map would change on every reopen.
TEST(XmlWriter, CarriageReturnsInTextComeBackFromTheReader)
{
    const QString text = QStringLiteral("a\r\nb\rc\n");
    const QByteArray doc = Write([&](TCVXmlWriter &w) {
        w.WriteStartElement("doc");
        w.WriteAttribute("name", QStringLiteral("corvanta"));
        w.WriteStartElement("fileinfo");
        w.WriteTextElement("ver", QString());
        w.WriteEndElement();
        w.WriteStartElement("sheet");
        w.WriteAttribute("caption", QStringLiteral("s"));
        w.WriteStartElement("items");
        w.WriteStartElement("childs");
        w.WriteTextElement("text", text);
        w.WriteStartElement("images");
        w.WriteEndElement();
    });
    // Each CR must be written as a character reference; a raw one would be merged or turned into
    // LF on reading.
    EXPECT_FALSE(doc.contains('\r'));
    TCVMapRecords records;
    records.ReadData(doc);
    ASSERT_EQ(records.Topics().size(), 1u);
    // Every CR, the one before LF and the lone one, comes back unchanged.
    EXPECT_EQ(records.Text(records.Field(records.Topics().at(0), tfText), "text"), text);
}
