#pragma once
// What the FreeMind importer keeps of a map file. It is gathered in one
// pass before any topic exists, so malformed XML leaves nothing half-built:
// - root `map`; its first child `node` is the map's root node, and every
//   child `node` of a node read is read too (`node` elements anywhere else
//   are not part of the tree);
// - of each node: the attributes TEXT, POSITION and FOLDED, and the first
//   child `html` of its `richcontent` children, kept as markup for the
//   HTML-to-text parser: the first of TYPE "NODE" is the node's rich title
//   (it stands in for TEXT); the first other one, whatever its TYPE
//   ("NOTE", Freeplane's "DETAILS", none in maps before FreeMind 0.8), is
//   its note.
// Everything else is passed over.

#include "CVImportLimits.h"
#include "CVXmlHandler.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct TCVFreemindNode
{
    int Depth = 0;        // levels below the root node
    QString Text;         // empty when TEXT is missing
    int Parent = -1;      // index of the parent node; -1 for the root node
    bool HasPosition = false;
    bool PositionLeft = false; // POSITION is exactly "left"
    bool Folded = false;       // FOLDED is exactly "true"
    int Note = -1;             // index into Markup() of the note, or -1
    int Title = -1;            // index into Markup() of the rich title, or -1
};

class TCVFreemindRecords : public TCVXmlHandler
{
public:
    // Bounds on what one import makes, refused with a clear error before
    // anything is made: the map reader's depth (a deeper map could be
    // imported and saved, but never opened again), and a number of topics
    // no real map comes near, so that a small hostile file cannot exhaust
    // memory.
    static constexpr int kMaxDepth = kCVImportMaxDepth;
    static constexpr int kMaxNodes = kCVImportMaxTopics;
    // Larger files are refused: a file is read whole, and no real map
    // comes near this.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;

    // Reads a document (UTF-8, or an encoding the XML reader decodes).
    // Raises CVError when it is not well-formed or goes past the bounds.
    void Read(const QByteArray &document);
    // Reads the file, decoded as the importer decodes maps
    // (CVXmlTranscoder.h). Raises CVError when it cannot be read, is larger
    // than kMaxFileBytes, or as Read does.
    void ReadFile(const QString &fileName);

    // The root element is named exactly "map".
    bool IsMap() const { return m_rootName == "map"; }
    // In document order, so a node's parent comes before it and the root
    // node, when there is one, is first.
    const std::vector<TCVFreemindNode> &Nodes() const { return m_nodes; }
    // The markup of each kept `html` element (notes and rich titles), UTF-8.
    const std::vector<QByteArray> &Markup() const { return m_keptMarkup; }

    void Reset() override;
    void StartElement(QByteArrayView name, const TCVXmlAttribute *attributes, int count) override;
    void EndElement() override;
    void Characters(QByteArrayView text, bool cdata) override;

private:
    enum TKind : quint8 {
        kOther,       // passed over, with everything inside
        kMap,         // the root element "map"
        kNode,        // a node of the tree
        kRichContent, // a richcontent of a node kept as its title or note
        kMarkup,      // inside the html element kept as a note (itself included)
    };
    struct TOpen
    {
        TKind Kind;
        // kNode: whether the richcontent of the note has been met already;
        // kRichContent: whether its first html has.
        bool Seen;
        int Node; // kNode, kRichContent: the node's index
        // kRichContent: what its html becomes.
        bool IsTitle = false;
        // kNode: whether its rich title has been met already.
        bool TitleSeen = false;
    };

    void OpenMarkupTag(QByteArrayView name, const TCVXmlAttribute *attributes, int count);
    void CloseMarkupTag(QByteArrayView name);
    // Writes the ">" of a start tag once content follows.
    void FinishPendingTag();
    void AppendEscaped(QByteArrayView text, bool attribute);

    QByteArray m_rootName;
    std::vector<TCVFreemindNode> m_nodes;
    std::vector<QByteArray> m_keptMarkup;
    std::vector<TOpen> m_open;
    bool m_haveRootNode = false;
    // The markup being kept, the names of its open elements, and whether
    // the last start tag still waits for its ">".
    QByteArray m_markup;
    std::vector<QByteArray> m_markupNames;
    bool m_tagPending = false;
    int m_markupNode = -1;
    bool m_markupIsTitle = false;
};
