#pragma once
// A live collection of a document's elements, in document order, optionally
// only those of one tag: the stand-in for the browser's element collections.
// It reads the tree again whenever the document has changed since the last
// look, so it stays right across SetHtml and edits; once the document is
// destroyed it is a null collection.

#include "CVHtmlDocumentRef.h"

#include <QString>

#include <vector>

class TCVHtmlDocument;
class TCVHtmlNode;

class TCVHtmlCollection
{
public:
    // No collection at all (a null one).
    TCVHtmlCollection() = default;
    // The document's elements, all of them when tagName is empty.
    explicit TCVHtmlCollection(TCVHtmlDocument *document, const QString &tagName = QString());

    bool IsNull() const { return Document() == nullptr; }
    TCVHtmlDocument *Document() const { return m_document.Get(); }
    const QString &TagName() const { return m_tagName; }

    int Length() const;
    // nullptr when out of range.
    TCVHtmlNode *Item(int index) const;
    // The index-th element whose name or id is name, nullptr when none.
    TCVHtmlNode *NamedItem(const QString &name, int index = 0) const;
    // The same elements filtered by tag name.
    TCVHtmlCollection Tags(const QString &tagName) const;
    const std::vector<TCVHtmlNode *> &Elements() const;

    bool operator==(const TCVHtmlCollection &other) const
    {
        return Document() == other.Document() && m_tagName == other.m_tagName
            && m_matchesNothing == other.m_matchesNothing;
    }
    bool operator!=(const TCVHtmlCollection &other) const { return !(*this == other); }

private:
    TCVHtmlDocumentRef m_document;
    QString m_tagName;
    bool m_matchesNothing = false; // filtered by two different tags
    mutable std::vector<TCVHtmlNode *> m_elements;
    mutable quint64 m_generation = 0;
    mutable bool m_valid = false;
};
