#pragma once
// A document pointer that turns null once the document is destroyed. The
// document of a frame belongs to the page, which frees it when it is given
// new HTML or the frame's srcdoc changes; a wrapper pointed at it must not
// outlive it unnoticed.

#include <memory>

class TCVHtmlDocument;

class TCVHtmlDocumentRef
{
public:
    TCVHtmlDocumentRef() = default;
    explicit TCVHtmlDocumentRef(TCVHtmlDocument *document) { Set(document); }

    void Set(TCVHtmlDocument *document);
    TCVHtmlDocument *Get() const { return m_life.expired() ? nullptr : m_document; }

private:
    TCVHtmlDocument *m_document = nullptr;
    std::weak_ptr<const void> m_life;
};
