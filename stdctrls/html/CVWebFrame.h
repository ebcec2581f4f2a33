#pragma once
// A wrapper over one window of a parsed page (the page itself or one of its
// frames): its document, name, address, elements and frames, and whether it
// has loaded. Without a window every read gives the neutral value.
//
// Parsing is synchronous and nothing is ever fetched, so a window's document
// is complete as soon as there is one: IsLoaded is always true and
// ReadyState is Doc_Completed for a window, Doc_Invalidate without one.

#include "CVHtmlWindow.h"

#include <QString>

#include <memory>

class TCVHtmlDocument;
class TCVWebElementCollection;
class TCVWebFrameCollection;

enum TLoadState { Doc_Loading, Doc_Completed, Doc_Invalidate };

class TCVWebFrame
{
public:
    explicit TCVWebFrame(const TCVHtmlWindow &IFrame = TCVHtmlWindow());
    ~TCVWebFrame();
    TCVWebFrame(const TCVWebFrame &) = delete;
    TCVWebFrame &operator=(const TCVWebFrame &) = delete;

    const TCVHtmlWindow &Frame() const { return m_frame; }
    // Replaces the window only when it differs.
    void SetFrame(const TCVHtmlWindow &AFrame);

    // nullptr without a window.
    TCVHtmlDocument *Document() const;
    // Empty without a window.
    QString Name() const;
    QString Src() const;
    // The number of elements of the document, 0 without one.
    int ElementCount() const;
    // The owned element collection, pointed at all elements of the
    // document; nullptr without a window.
    TCVWebElementCollection *ElementCollections();
    // Owned here and pointed at the document's frames on each call;
    // nullptr without a window.
    TCVWebFrameCollection *Frames();
    bool IsLoaded() const;
    TLoadState ReadyState() const;

private:
    TCVHtmlWindow m_frame;
    std::unique_ptr<TCVWebElementCollection> m_elementCollections;
    std::unique_ptr<TCVWebFrameCollection> m_webFrameCollections;
};
