#pragma once
// The parsed HTML document: the element tree of one piece of HTML, built by
// gumbo and owned here. Re-setting the HTML replaces the whole tree (every
// node of the previous one is freed), so callers keep no node pointers
// across SetHtml; a TCVHtmlNodeRef is the way to keep one.

#include "CVHtmlCollection.h"
#include "CVHtmlNode.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class TCVHtmlDocument
{
public:
    // Larger HTML is refused: no note or imported page comes near it, and the
    // parse would need several times that much memory.
    static constexpr qsizetype MaxHtmlBytes = 16 * 1024 * 1024;

    // An empty document: html, head and body elements and nothing else.
    TCVHtmlDocument();
    ~TCVHtmlDocument();
    TCVHtmlDocument(const TCVHtmlDocument &) = delete;
    TCVHtmlDocument &operator=(const TCVHtmlDocument &) = delete;

    // Parses the HTML into a fresh tree. Throws CVError when it is larger than
    // MaxHtmlBytes (the previous tree then stays).
    void SetHtml(const QString &html);

    TCVHtmlNode *Root() const { return m_root; }
    TCVHtmlNode *DocumentElement() const;
    TCVHtmlNode *Head() const;
    TCVHtmlNode *Body() const;

    // New nodes, not yet in the tree, owned by the document.
    TCVHtmlNode *CreateElement(const QString &tagName);
    TCVHtmlNode *CreateTextNode(const QString &text);

    // Live collections: every element in document order, and the images.
    TCVHtmlCollection All();
    TCVHtmlCollection Images();

    // Changes with every change of the tree, so live collections know when
    // to look again.
    quint64 Generation() const { return m_generation; }
    // Changes only when SetHtml replaces the tree and frees the old nodes.
    quint64 TreeNumber() const { return m_treeNumber; }
    // Expire when the document is destroyed, and the tree's also when SetHtml
    // replaces it: what references to the document and its nodes watch.
    std::weak_ptr<const void> Life() const { return m_life; }
    std::weak_ptr<const void> TreeLife() const { return m_treeLife; }

    // The document shown in a frame or iframe element of this document: its
    // srcdoc, parsed under the same input guard and limits, or an empty
    // document when it has none. Made on first use and kept until the tree
    // is replaced or the srcdoc changes; the frame's src is never loaded,
    // from the network or from disk. nullptr for anything but a frame
    // element of this document. Frames nested deeper than MaxFrameNesting
    // get an empty document, so hostile pages cannot multiply their size.
    static constexpr int MaxFrameNesting = 8;
    TCVHtmlDocument *FrameDocument(TCVHtmlNode *frame);
    // 0 for a page, 1 for the document of one of its frames, and so on.
    int FrameNesting() const { return m_frameNesting; }

    // True when the last HTML went beyond the structure limits of the input
    // guard and was read as flat text with its line breaks.
    bool WasFlattened() const { return m_flattened; }

private:
    friend class TCVHtmlNode;
    friend class TCVGumboTreeBuilder;
    TCVHtmlNode *NewNode(TCVHtmlNodeType type);
    void Clear();
    void Touch() { ++m_generation; }

    std::vector<std::unique_ptr<TCVHtmlNode>> m_nodes;
    TCVHtmlNode *m_root = nullptr;
    quint64 m_generation = 0;
    quint64 m_treeNumber = 0;
    bool m_flattened = false;
    std::shared_ptr<const char> m_life = std::make_shared<char>();
    std::shared_ptr<const char> m_treeLife; // made again for each tree

    struct TFrameDocument
    {
        QString SrcDoc; // what it was parsed from
        std::unique_ptr<TCVHtmlDocument> Document;
    };
    std::unordered_map<const TCVHtmlNode *, TFrameDocument> m_frameDocuments;
    int m_frameNesting = 0;
};
