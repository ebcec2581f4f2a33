/*
 * Binds the reference to a document and to that document's life token.
 */
#include "CVHtmlDocumentRef.h"

#include "CVHtmlDocument.h"

void TCVHtmlDocumentRef::Set(TCVHtmlDocument *document)
{
    m_document = document;
    m_life = document ? document->Life() : std::weak_ptr<const void>();
}
