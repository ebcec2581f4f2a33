/*
 * Answers for one window value. Document, name and src pass straight through TCVHtmlWindow. The
 * element and frame collections are made on first use, owned here, and pointed at the current
 * document on each call, so they follow a frame whose document changes. Without a document both
 * getters return nullptr but keep their objects.
 */
#include "CVWebFrame.h"

#include "CVHtmlDocument.h"
#include "CVWebElementCollection.h"
#include "CVWebFrameCollection.h"

TCVWebFrame::TCVWebFrame(const TCVHtmlWindow &IFrame) : m_frame(IFrame)
{
}

TCVWebFrame::~TCVWebFrame() = default;

void TCVWebFrame::SetFrame(const TCVHtmlWindow &AFrame)
{
    if (AFrame != m_frame)
        m_frame = AFrame;
}

TCVHtmlDocument *TCVWebFrame::Document() const
{
    return m_frame.Document();
}

QString TCVWebFrame::Name() const
{
    return m_frame.Name();
}

QString TCVWebFrame::Src() const
{
    return m_frame.Src();
}

int TCVWebFrame::ElementCount() const
{
    TCVHtmlDocument *document = Document();
    return document ? document->All().Length() : 0;
}

TCVWebElementCollection *TCVWebFrame::ElementCollections()
{
    TCVHtmlDocument *document = Document();
    if (!document)
        return nullptr;
    if (!m_elementCollections)
        m_elementCollections = std::make_unique<TCVWebElementCollection>();
    // Reassigns only when the document's collection differs from the one held.
    if (m_elementCollections->Collection() != document->All())
        m_elementCollections->SetCollection(document->All());
    return m_elementCollections.get();
}

TCVWebFrameCollection *TCVWebFrame::Frames()
{
    TCVHtmlDocument *document = Document();
    if (!document)
        return nullptr;
    if (!m_webFrameCollections)
        m_webFrameCollections = std::make_unique<TCVWebFrameCollection>();
    // SetFrameCollection ignores the same document, so the cached frame list survives repeated
    // calls.
    m_webFrameCollections->SetFrameCollection(document);
    return m_webFrameCollections.get();
}

bool TCVWebFrame::IsLoaded() const
{
    return true; // without a window as with one: see the class comment
}

TLoadState TCVWebFrame::ReadyState() const
{
    // Only the null window is invalid. A frame whose document is gone still counts as completed.
    return m_frame.IsNull() ? Doc_Invalidate : Doc_Completed;
}
