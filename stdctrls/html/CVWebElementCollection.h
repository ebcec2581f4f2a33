#pragma once
// A wrapper over a collection of a document's elements, with look-ups by
// position and by name, and a sub-collection by tag that it keeps.

#include "CVHtmlCollection.h"

#include <QString>

#include <memory>

class TCVHtmlNode;

class TCVWebElementCollection
{
public:
    explicit TCVWebElementCollection(const TCVHtmlCollection &ACollection = TCVHtmlCollection());
    ~TCVWebElementCollection();
    TCVWebElementCollection(const TCVWebElementCollection &) = delete;
    TCVWebElementCollection &operator=(const TCVWebElementCollection &) = delete;

    const TCVHtmlCollection &Collection() const { return m_collection; }
    void SetCollection(const TCVHtmlCollection &ACollection) { m_collection = ACollection; }

    // 0 without a collection.
    int ElementCount() const;
    // The Index-th element whose name or id is Name; nullptr when none.
    TCVHtmlNode *GetElement(const QString &Name, int Index) const;
    TCVHtmlNode *GetElementByIndex(int Index) const;
    // The first element whose name or id is Name.
    TCVHtmlNode *GetElementByName(const QString &Name) const;
    // The elements of one tag, in a child collection owned by this one and
    // re-pointed on every call; nullptr without a collection.
    TCVWebElementCollection *GetCollection(const QString &TagName);

private:
    TCVHtmlCollection m_collection;
    std::unique_ptr<TCVWebElementCollection> m_childCollection;
};

// The collection of a page's links: an element collection with nothing added.
class TLinkCollection : public TCVWebElementCollection
{
public:
    using TCVWebElementCollection::TCVWebElementCollection;
};
