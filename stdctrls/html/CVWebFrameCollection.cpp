/*
 * Lists a document's frame and iframe elements in document order. The list is cached until the
 * document's generation or tree number changes. Windows are answered by index or by name. The
 * wrapper look-ups point one owned TCVWebFrame at the window found; a failed look-up returns
 * nullptr and leaves that wrapper where it was.
 */
#include "CVWebFrameCollection.h"

#include "CVHtmlDocument.h"
#include "CVHtmlElement.h"
#include "CVWebFrame.h"

TCVWebFrameCollection::TCVWebFrameCollection(TCVHtmlDocument *ACollection)
    : m_document(ACollection), m_frame(std::make_unique<TCVWebFrame>())
{
}

TCVWebFrameCollection::~TCVWebFrameCollection() = default;

void TCVWebFrameCollection::SetFrameCollection(TCVHtmlDocument *ACollection)
{
    // A destroyed document reads as none, so one made later at the same
    // address is taken as new.
    if (ACollection == m_document.Get())
        return;
    m_document.Set(ACollection);
    // A different document makes the cached list stale even if its counters happen to match.
    m_valid = false;
}

const std::vector<TCVHtmlNode *> &TCVWebFrameCollection::FrameElements() const
{
    TCVHtmlDocument *document = m_document.Get();
    // Without a document the cache is emptied, so callers get an empty list, never stale elements.
    if (!document) {
        m_frames.clear();
        m_valid = false;
        return m_frames;
    }
    // The list is reused only when both counters still equal those recorded at the last scan.
    if (m_valid && m_generation == document->Generation() && m_tree == document->TreeNumber())
        return m_frames;
    m_frames.clear();
    const TCVHtmlCollection all = document->All();
    // All yields elements in document order, which fixes the order of frame indexes.
    for (TCVHtmlNode *element : all.Elements()) {
        if (IsFrameElement(element))
            m_frames.push_back(element);
    }
    m_generation = document->Generation();
    m_tree = document->TreeNumber();
    m_valid = true;
    return m_frames;
}

int TCVWebFrameCollection::Count() const
{
    return int(FrameElements().size());
}

TCVHtmlWindow TCVWebFrameCollection::GetFrameInterfaceByIndex(int Index) const
{
    const std::vector<TCVHtmlNode *> &frames = FrameElements();
    if (Index < 0 || Index >= int(frames.size()))
        return TCVHtmlWindow();
    return TCVHtmlWindow::OfFrame(frames[size_t(Index)]);
}

TCVHtmlWindow TCVWebFrameCollection::GetFrameInterfaceByName(const QString &Name) const
{
    // An empty name would match every unnamed frame, so it finds none.
    if (Name.isEmpty())
        return TCVHtmlWindow();
    const std::vector<TCVHtmlNode *> &frames = FrameElements();
    // A window is named by its frame's name; a browser also finds a frame
    // by its id when no frame has that name.
    for (TCVHtmlNode *frame : frames) {
        if (frame->Name() == Name)
            return TCVHtmlWindow::OfFrame(frame);
    }
    // The id pass runs only after no frame matched by name. If frame A has id x and frame B has
    // name x, B is found.
    for (TCVHtmlNode *frame : frames) {
        if (frame->Id() == Name)
            return TCVHtmlWindow::OfFrame(frame);
    }
    return TCVHtmlWindow();
}

TCVWebFrame *TCVWebFrameCollection::GetFrameByIndex(int Index)
{
    return PointAt(GetFrameInterfaceByIndex(Index));
}

TCVWebFrame *TCVWebFrameCollection::GetFrameByName(const QString &Name)
{
    return PointAt(GetFrameInterfaceByName(Name));
}

TCVWebFrame *TCVWebFrameCollection::PointAt(const TCVHtmlWindow &window)
{
    if (window.IsNull())
        return nullptr;
    m_frame->SetFrame(window);
    return m_frame.get();
}
