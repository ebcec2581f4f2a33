/*
 * Builds and reads window values: OfDocument holds a document, OfFrame holds a frame or iframe
 * element, and every read goes through whichever reference is still live. Document prefers the
 * held document, else asks the frame's owner document for that frame's document.
 */
#include "CVHtmlWindow.h"

#include "CVHtmlDocument.h"
#include "CVHtmlElement.h"

TCVHtmlWindow TCVHtmlWindow::OfDocument(TCVHtmlDocument *document)
{
    TCVHtmlWindow window;
    window.m_document.Set(document);
    return window;
}

TCVHtmlWindow TCVHtmlWindow::OfFrame(TCVHtmlNode *frame)
{
    TCVHtmlWindow window;
    if (IsFrameElement(frame))
        window.m_frame.Set(frame);
    return window;
}

TCVHtmlDocument *TCVHtmlWindow::Document() const
{
    if (TCVHtmlDocument *document = m_document.Get())
        return document;
    TCVHtmlNode *frame = m_frame.Get();
    return frame ? frame->OwnerDocument()->FrameDocument(frame) : nullptr;
}

QString TCVHtmlWindow::Name() const
{
    const TCVHtmlNode *frame = m_frame.Get();
    return frame ? frame->Name() : QString();
}

QString TCVHtmlWindow::Src() const
{
    if (IsNull())
        return QString();
    const TCVHtmlNode *frame = m_frame.Get();
    const QString src = frame ? frame->Attribute(QStringLiteral("src")).trimmed() : QString();
    // A page's own window has no frame, and a src of only spaces trims to empty, so both answer
    // "about:blank".
    return src.isEmpty() ? QStringLiteral("about:blank") : src;
}
