#pragma once
// The tables of a document, with look-ups by position and by name that point
// one table wrapper, owned here, at the table found.

#include "CVHtmlCollection.h"
#include "CVHtmlDocumentRef.h"
#include "CVWebTable.h"

#include <QString>

class TCVHtmlDocument;
class TCVHtmlNode;

class TCVTableCollection
{
public:
    explicit TCVTableCollection(TCVHtmlDocument *doc);
    TCVTableCollection(const TCVTableCollection &) = delete;
    TCVTableCollection &operator=(const TCVTableCollection &) = delete;

    // nullptr also once the document has been destroyed.
    TCVHtmlDocument *Document() const { return m_document.Get(); }
    // Takes a document other than the one held and follows its tables.
    void SetDocument(TCVHtmlDocument *doc);

    // 0 without a document.
    int Count() const;
    TCVHtmlNode *GetTableInterfaceByIndex(int Index) const;
    // The first table whose name or id is Name.
    TCVHtmlNode *GetTableInterfaceByName(const QString &Name) const;
    // The table wrapper pointed at the table found (the same object on every
    // call); nullptr when there is no such table.
    TCVWebTable *GetTableByIndex(int Index);
    TCVWebTable *GetTableByName(const QString &Name);

private:
    TCVWebTable *PointAt(TCVHtmlNode *table);

    TCVHtmlCollection m_tableCollection;
    TCVHtmlDocumentRef m_document;
    TCVWebTable m_webTable;
};
