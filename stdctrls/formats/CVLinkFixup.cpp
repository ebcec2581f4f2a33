#include "CVLinkFixup.h"

#include "ORBGraphicNode.h"
#include "ORBNodeLinkLine.h"

void TCVLinkFixup::AddTopic(const QString &storedId, TORBGraphicNode *node)
{
    const qsizetype before = m_topics.size();
    TORBGraphicNode *&slot = m_topics[storedId];
    if (m_topics.size() == before)
        return; // an earlier topic has this identifier: it keeps it
    slot = node;
    m_newIds.push_back(storedId);
}

void TCVLinkFixup::AddLine(TORBNodeLinkLine *line, const QPoint points[4], unsigned pointMask)
{
    TLine l{line, {points[0], points[1], points[2], points[3]}, pointMask};
    m_sheetLines.push_back(l);
}

void TCVLinkFixup::AddTopicLink(TORBGraphicNode *node)
{
    m_sheetLinks.push_back(node);
}

void TCVLinkFixup::Join(const TLine &line, TORBGraphicNode *dest)
{
    // Giving the destination recomputes the curve from the two topics; the
    // curve the file stored is put back, so it reads as it was saved.
    line.Line->SetDesNode(dest);
    dest->AddInLine(line.Line);
    for (int i = 0; i < 4; ++i)
        if (line.Mask & (1u << i))
            line.Line->SetPoint(i, line.Points[i]);
}

void TCVLinkFixup::Resolve()
{
    // Earlier sheets' lines and links first: they were read first.
    for (const QString &id : m_newIds) {
        TORBGraphicNode *node = m_topics.value(id);
        const auto lines = m_waitingLines.find(id);
        if (lines != m_waitingLines.end()) {
            for (const TLine &line : *lines)
                Join(line, node);
            m_waitingLines.erase(lines);
        }
        const auto links = m_waitingLinks.find(id);
        if (links != m_waitingLinks.end()) {
            for (TORBGraphicNode *topic : *links)
                topic->SetLink(node->Identifier());
            m_waitingLinks.erase(links);
        }
    }
    m_newIds.clear();
    for (const TLine &line : m_sheetLines) {
        if (TORBGraphicNode *dest = m_topics.value(line.Line->DestNodeID))
            Join(line, dest);
        else
            m_waitingLines[line.Line->DestNodeID].push_back(line);
    }
    m_sheetLines.clear();
    for (TORBGraphicNode *topic : m_sheetLinks) {
        if (TORBGraphicNode *target = m_topics.value(topic->Link()))
            topic->SetLink(target->Identifier());
        else
            m_waitingLinks[topic->Link()].push_back(topic);
    }
    m_sheetLinks.clear();
}
