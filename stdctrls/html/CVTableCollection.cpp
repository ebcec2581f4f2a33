/*
 * Follows the table elements of one document and hands out a single owned table wrapper.
 * SetDocument rebuilds the table collection, and look-ups by index or name read that collection.
 * PointAt binds the wrapper only when a table was found.
 */
#include "CVTableCollection.h"

#include "CVHtmlDocument.h"

TCVTableCollection::TCVTableCollection(TCVHtmlDocument *doc)
{
    SetDocument(doc);
}

void TCVTableCollection::SetDocument(TCVHtmlDocument *doc)
{
    // Passing the same document again keeps the wrapper on its current table.
    if (doc == m_document.Get())
        return;
    m_document.Set(doc);
    m_tableCollection = doc ? doc->All().Tags(QStringLiteral("table")) : TCVHtmlCollection();
    // Detaches the wrapper so it cannot go on showing a table of the previous document.
    m_webTable.SetTableInterface(nullptr);
}

int TCVTableCollection::Count() const
{
    return m_tableCollection.IsNull() ? 0 : m_tableCollection.Length();
}

TCVHtmlNode *TCVTableCollection::GetTableInterfaceByIndex(int Index) const
{
    return m_tableCollection.IsNull() ? nullptr : m_tableCollection.Item(Index);
}

TCVHtmlNode *TCVTableCollection::GetTableInterfaceByName(const QString &Name) const
{
    return m_tableCollection.IsNull() ? nullptr : m_tableCollection.NamedItem(Name);
}

TCVWebTable *TCVTableCollection::GetTableByIndex(int Index)
{
    return PointAt(GetTableInterfaceByIndex(Index));
}

TCVWebTable *TCVTableCollection::GetTableByName(const QString &Name)
{
    return PointAt(GetTableInterfaceByName(Name));
}

TCVWebTable *TCVTableCollection::PointAt(TCVHtmlNode *table)
{
    // A failed look-up leaves the wrapper pointed at whatever table it last showed.
    if (!table)
        return nullptr;
    m_webTable.SetTableInterface(table);
    return &m_webTable;
}
