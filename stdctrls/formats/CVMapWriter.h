#pragma once
// Writes topics in the own map format: one "childs" element per topic with
// its values in the format's fixed order, its icons, its outgoing link
// lines and, when it has children, a "childs" container holding theirs.
// Trees of any depth are written without recursion.

class TCVXmlWriter;
class TORBGraphicNode;
class TORBNodeLinkLine;

class TCVMapWriter
{
public:
    // scrollX and scrollY are added to every stored position.
    TCVMapWriter(TCVXmlWriter &xml, int scrollX, int scrollY);

    // Writes the topic element of node, with its whole subtree, into the
    // element open now (an "items" or a "childs" container).
    void WriteTopic(TORBGraphicNode *node);

private:
    // Everything of a topic up to and including its link lines.
    void WriteValues(TORBGraphicNode *node);
    void WriteLinkLine(const TORBNodeLinkLine *line);

    TCVXmlWriter &m_xml;
    int m_scrollX;
    int m_scrollY;
};
