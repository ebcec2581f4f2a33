#pragma once
// The frames of a parsed document: its frame and iframe elements in
// document order (not those inside the frames' own documents), with look-ups
// by position and by name that answer the window, or point the one frame
// wrapper owned here at it. A collection whose document has been destroyed
// (a frame's, when its page changed) has no frames.

#include "CVHtmlDocumentRef.h"
#include "CVHtmlWindow.h"

#include <QString>

#include <memory>
#include <vector>

class TCVHtmlDocument;
class TCVHtmlNode;
class TCVWebFrame;

class TCVWebFrameCollection
{
public:
    // The frames of ACollection (a document; nullptr for no collection).
    explicit TCVWebFrameCollection(TCVHtmlDocument *ACollection = nullptr);
    ~TCVWebFrameCollection();
    TCVWebFrameCollection(const TCVWebFrameCollection &) = delete;
    TCVWebFrameCollection &operator=(const TCVWebFrameCollection &) = delete;

    TCVHtmlDocument *FrameCollection() const { return m_document.Get(); }
    void SetFrameCollection(TCVHtmlDocument *ACollection);

    // 0 without a collection.
    int Count() const;
    // The window of the Index-th frame; no window when out of range or
    // without a collection.
    TCVHtmlWindow GetFrameInterfaceByIndex(int Index) const;
    // The window of the first frame whose name (else id) is Name.
    TCVHtmlWindow GetFrameInterfaceByName(const QString &Name) const;
    // The frame wrapper (the same object on every call) pointed at that
    // window; nullptr when there is none.
    TCVWebFrame *GetFrameByIndex(int Index);
    TCVWebFrame *GetFrameByName(const QString &Name);

private:
    const std::vector<TCVHtmlNode *> &FrameElements() const;
    TCVWebFrame *PointAt(const TCVHtmlWindow &window);

    TCVHtmlDocumentRef m_document;
    std::unique_ptr<TCVWebFrame> m_frame;
    // The frame elements, read again when the document changes.
    mutable std::vector<TCVHtmlNode *> m_frames;
    mutable quint64 m_generation = 0;
    mutable quint64 m_tree = 0;
    mutable bool m_valid = false;
};
