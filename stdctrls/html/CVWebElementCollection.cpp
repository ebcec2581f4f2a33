/*
 * Passes look-ups through to a held HTML collection and answers 0 or nullptr while that collection
 * is null. A child wrapper for one tag is made on first use and kept.
 */
#include "CVWebElementCollection.h"

TCVWebElementCollection::TCVWebElementCollection(const TCVHtmlCollection &ACollection)
    : m_collection(ACollection)
{
}

TCVWebElementCollection::~TCVWebElementCollection() = default;

int TCVWebElementCollection::ElementCount() const
{
    return m_collection.IsNull() ? 0 : m_collection.Length();
}

TCVHtmlNode *TCVWebElementCollection::GetElement(const QString &Name, int Index) const
{
    return m_collection.IsNull() ? nullptr : m_collection.NamedItem(Name, Index);
}

TCVHtmlNode *TCVWebElementCollection::GetElementByIndex(int Index) const
{
    return m_collection.IsNull() ? nullptr : m_collection.Item(Index);
}

TCVHtmlNode *TCVWebElementCollection::GetElementByName(const QString &Name) const
{
    return GetElement(Name, 0);
}

TCVWebElementCollection *TCVWebElementCollection::GetCollection(const QString &TagName)
{
    if (m_collection.IsNull())
        return nullptr;
    // The child is made once and re-pointed on every call, so a pointer returned earlier now shows
    // the newest tag. On a child, Tags narrows the child's own elements further.
    if (!m_childCollection)
        m_childCollection = std::make_unique<TCVWebElementCollection>();
    m_childCollection->SetCollection(m_collection.Tags(TagName));
    return m_childCollection.get();
}
