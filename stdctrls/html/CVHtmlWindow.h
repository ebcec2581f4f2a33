#pragma once
// A window of a parsed page, as the frame helpers see it: either the page's
// document itself, or a frame or iframe element standing for the window it
// opens (whose document is its srcdoc, see TCVHtmlDocument::FrameDocument).
// A value: cheap to copy, compared by what it points at. It turns into no
// window once what it points at is freed: a frame when its document is given
// new HTML or is itself destroyed (a nested frame's document belongs to the
// frame above it), a document when it is destroyed.

#include "CVHtmlDocumentRef.h"
#include "CVHtmlNodeRef.h"

#include <QString>

class TCVHtmlDocument;
class TCVHtmlNode;

class TCVHtmlWindow
{
public:
    // No window.
    TCVHtmlWindow() = default;
    static TCVHtmlWindow OfDocument(TCVHtmlDocument *document);
    // No window unless `frame` is a frame or iframe element.
    static TCVHtmlWindow OfFrame(TCVHtmlNode *frame);

    bool IsNull() const { return !m_document.Get() && !m_frame.Get(); }
    // The frame element, nullptr for a page's own window.
    TCVHtmlNode *FrameElement() const { return m_frame.Get(); }

    // The document shown; nullptr for no window.
    TCVHtmlDocument *Document() const;
    // The frame's name attribute; empty for a page's own window.
    QString Name() const;
    // The frame's src as written, "about:blank" when it has none, and for a
    // page parsed from text. Never loaded.
    QString Src() const;

    bool operator==(const TCVHtmlWindow &other) const
    {
        return m_document.Get() == other.m_document.Get() && m_frame.Get() == other.m_frame.Get();
    }
    bool operator!=(const TCVHtmlWindow &other) const { return !(*this == other); }

private:
    TCVHtmlDocumentRef m_document;
    TCVHtmlNodeRef m_frame;
};
