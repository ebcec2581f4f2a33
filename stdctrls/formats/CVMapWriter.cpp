/*
 * Writes topic trees as XML in the map format. WriteTopic walks a tree depth-first with an
 * explicit stack that holds, per open topic, the next child to write. Each topic's values come
 * from WriteValues in a fixed order that matches the reader's field names, with positions shifted
 * by the scroll offsets. Each link line is built as strings before any of it is written.
 */
#include "CVMapWriter.h"

#include "CVColor.h"
#include "CVXmlWriter.h"
#include "ORBMainNode.h"
#include "ORBNodeLine.h"
#include "ORBNodeLinkLine.h"
#include "ORBNodeLinkLineList.h"

#include <vector>

namespace {

// True is written as "-1", false as "0".
inline const char *BoolText(bool value)
{
    return value ? "-1" : "0";
}

// Example: (12, -5) gives "12,-5".
QString PointText(const QPoint &p)
{
    return QString::number(p.x()) + QLatin1Char(',') + QString::number(p.y());
}

} // namespace

TCVMapWriter::TCVMapWriter(TCVXmlWriter &xml, int scrollX, int scrollY)
    : m_xml(xml), m_scrollX(scrollX), m_scrollY(scrollY)
{
}

// Example: root with children A (holding A1) and B. After root, open pushes B and A is written; A
// pushes null (A1 has no sibling) and A1 is written and closed. Climbing pops A's entry and closes
// A's container and A, then takes B, writes and closes it. Climbing again pops root's entry,
// closes the container and root, and returns.
void TCVMapWriter::WriteTopic(TORBGraphicNode *root)
{
    // Each open topic element remembers the child to write next.
    struct TOpen
    {
        TORBGraphicNode *Next;
    };
    std::vector<TOpen> open;
    TORBGraphicNode *node = root;
    for (;;) {
        m_xml.WriteStartElement("childs");
        WriteValues(node);
        if (node->ChildCount() > 0) {
            m_xml.WriteStartElement("childs");
            // The first child is written next, so the entry starts at its sibling.
            open.push_back({node->FirstChild()->NextSibling()});
            node = node->FirstChild();
            continue;
        }
        m_xml.WriteEndElement(); // this topic
        // Climb until a topic still has children to write.
        for (;;) {
            if (open.empty())
                return;
            if (TORBGraphicNode *next = open.back().Next) {
                open.back().Next = next->NextSibling();
                node = next;
                break;
            }
            open.pop_back();
            m_xml.WriteEndElement(); // the container
            m_xml.WriteEndElement(); // its topic
        }
    }
}

void TCVMapWriter::WriteValues(TORBGraphicNode *node)
{
    // Either cast may give null: shape is written only for main nodes and icons only for child
    // nodes.
    const auto *main = dynamic_cast<const TORBMainNode *>(node);
    const auto *topic = dynamic_cast<const TORBChildNode *>(node);
    const TCVFont &font = node->Font();
    const TCVPen &pen = node->Pen();

    m_xml.WriteTextElement("id", node->Identifier());
    m_xml.WriteTextElement("text", node->Text());
    // Summed in qint64 so a large scroll plus position cannot overflow int.
    m_xml.WriteTextElement("left", qint64(m_scrollX) + node->Left());
    m_xml.WriteTextElement("top", qint64(m_scrollY) + node->Top());
    m_xml.WriteTextElement("width", node->Width());
    m_xml.WriteTextElement("height", node->Height());
    m_xml.WriteTextElement("fontcolor", TColorToInt(font.Color));
    m_xml.WriteTextElement("fontsize", font.Size);
    m_xml.WriteTextElement("fontname", font.Name);
    m_xml.WriteTextElement("fontitalic", BoolText(font.Italic));
    m_xml.WriteTextElement("fontbold", BoolText(font.Bold));
    m_xml.WriteTextElement("fontunderline", BoolText(font.Underline));
    m_xml.WriteTextElement("fontstrikeout", BoolText(font.StrikeOut));
    m_xml.WriteTextElement("linewidth", pen.Width);
    m_xml.WriteTextElement("linecolor", TColorToInt(pen.Color));
    m_xml.WriteTextElement("linestyle", int(pen.Style));
    // A node without a line writes the bezier type.
    m_xml.WriteTextElement("linetype", node->NodeLine() ? int(node->NodeLine()->LineType())
                                                        : int(nltBezier));
    m_xml.WriteTextElement("bkcolor", TColorToInt(node->Brush().Color));
    m_xml.WriteStartElement("description");
    m_xml.WriteCDATA(node->Description());
    m_xml.WriteEndElement();
    m_xml.WriteTextElement("hint", node->Hint());
    m_xml.WriteTextElement("link", node->Link());
    m_xml.WriteTextElement("linktype", int(node->LinkType()));
    // A main node is always stored as expanded. Unlike the other flags, ismain is written as "1",
    // not "-1".
    m_xml.WriteTextElement("expanded", BoolText(main || node->Expanded()));
    m_xml.WriteTextElement("ismain", main ? "1" : "0");
    if (main)
        m_xml.WriteTextElement("shape", int(main->Shape()));
    // images and linkline are always written, empty when there is nothing to hold.
    m_xml.WriteStartElement("images");
    if (topic)
        for (int icon : topic->Images())
            m_xml.WriteTextElement("img", icon);
    m_xml.WriteEndElement();
    m_xml.WriteStartElement("linkline");
    if (const TORBNodeLinkLineList *lines = node->NodeLinkLine())
        for (int i = 0; i < lines->ItemCount(); ++i)
            WriteLinkLine(lines->GetItem(i));
    m_xml.WriteEndElement();
}

// Every value is made before anything is written, so an item is written
// whole or not at all.
void TCVMapWriter::WriteLinkLine(const TORBNodeLinkLine *line)
{
    QString values[10];
    try {
        const TORBGraphicNode *dest = line->DestNode();
        // A line without a destination is stored with id "0".
        values[0] = dest ? dest->Identifier() : QStringLiteral("0");
        for (int i = 0; i < 4; ++i)
            values[1 + i] = PointText(line->GetPoint(i));
        values[5] = QString::number(TColorToInt(line->Pen().Color));
        values[6] = QString::number(line->Pen().Width);
        values[7] = QString::number(int(line->Pen().Style));
        values[8] = QString::number(int(line->AroowsType()));
    } catch (const std::exception &) {
        return; // one bad line does not stop the save
    }
    // Same order and spelling as the reader's link field names, so each value lands in the field
    // it was made for.
    static const char *const names[] = {"id", "p1", "p2", "p3", "p4",
                                        "color", "penwidth", "linetype", "aroowstype"};
    m_xml.WriteStartElement("item");
    for (int i = 0; i < 9; ++i)
        m_xml.WriteAttribute(names[i], values[i]);
    m_xml.WriteEndElement();
}
