#pragma once
// Joins what a map file names by stored identifier once the topics exist:
// each link line gets the first topic read with its destination's stored
// identifier, and each topic hyperlink the run's identifier of the first
// topic read with the stored one it names. The reader calls Resolve after
// each sheet; what is still unknown waits for later sheets of the file.
// Look-ups go through hashes, so the cost stays linear in the file.

#include <QHash>
#include <QPoint>
#include <QString>

#include <vector>

class TORBGraphicNode;
class TORBNodeLinkLine;

class TCVLinkFixup
{
public:
    // Room for that many topics with stored identifiers.
    void Reserve(qsizetype topics) { m_topics.reserve(topics); }
    // A topic read with a stored identifier (the first one read wins).
    void AddTopic(const QString &storedId, TORBGraphicNode *node);
    // A link line read from a topic, waiting for its destination
    // (DestNodeID). The points given by the file (mask bit i for point i)
    // are kept when the line is joined.
    void AddLine(TORBNodeLinkLine *line, const QPoint points[4], unsigned pointMask);
    // A topic whose hyperlink names another topic by stored identifier.
    void AddTopicLink(TORBGraphicNode *node);

    // Joins everything whose target has been read by now.
    void Resolve();

private:
    struct TLine
    {
        TORBNodeLinkLine *Line;
        QPoint Points[4];
        unsigned Mask;
    };
    void Join(const TLine &line, TORBGraphicNode *dest);

    QHash<QString, TORBGraphicNode *> m_topics;
    std::vector<QString> m_newIds;
    // Read in the sheet now being read.
    std::vector<TLine> m_sheetLines;
    std::vector<TORBGraphicNode *> m_sheetLinks;
    // From earlier sheets, by the identifier they wait for, in reading order.
    QHash<QString, std::vector<TLine>> m_waitingLines;
    QHash<QString, std::vector<TORBGraphicNode *>> m_waitingLinks;
};
