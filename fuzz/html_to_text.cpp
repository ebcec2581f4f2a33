// libFuzzer target: the HTML-to-text converter alone: the guard's check and
// flattening on the raw bytes, then the parser and its plain text; then the
// page's frames (their srcdoc documents, a few levels down) and the pictures
// of its first elements. The frame wrappers are asked again after the first
// frame's srcdoc changes and after the page gets new HTML, which free the
// frame documents they were pointed into.

#include "CVError.h"
#include "CVHtmlDocument.h"
#include "CVHtmlInputGuard.h"
#include "CVHtmlElement.h"
#include "CVHtmlParser.h"
#include "CVWebElementCollection.h"
#include "CVWebFrame.h"
#include "CVWebFrameCollection.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using TKeptLevel = std::pair<TCVWebFrameCollection *, TCVWebFrame *>;

void AskKept(const std::vector<TKeptLevel> &kept)
{
    for (const auto &[frames, frame] : kept) {
        (void)frames->Count();
        (void)frames->GetFrameInterfaceByIndex(0).Name();
        (void)frame->Name();
        (void)frame->Src();
        (void)frame->ElementCount();
        (void)frame->ReadyState();
        if (TCVWebElementCollection *elements = frame->ElementCollections())
            (void)elements->GetElementByIndex(0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)TCVHtmlInputGuard::Check(bytes);
    (void)TCVHtmlInputGuard::Flatten(bytes, 64);
    TCVHtmlParser parser;
    try {
        parser.SetHTML(QString::fromUtf8(bytes));
    } catch (const CVError &) {
        return 0;
    }
    (void)parser.BodyText();
    (void)parser.WebTables();

    TCVWebFrame page(TCVHtmlWindow::OfDocument(parser.HtmlDoc()));
    TCVWebFrameCollection *frames = page.Frames();
    std::vector<TKeptLevel> kept;
    for (int level = 0; frames && level < 4; ++level) {
        const int count = frames->Count();
        TCVWebFrame *first = nullptr;
        for (int i = 0; i < count && i < 8; ++i) {
            TCVWebFrame *frame = frames->GetFrameByIndex(i);
            (void)frame->ElementCount();
            (void)frames->GetFrameByName(frame->Name());
            first = first ? first : frame;
        }
        if (first)
            kept.emplace_back(frames, first);
        frames = first ? first->Frames() : nullptr;
    }
    for (int i = 0; i < 32; ++i)
        (void)GetRegCodePic(parser.HtmlDoc(), i);

    // A new srcdoc for the first frame: the page replaces its document.
    TCVHtmlDocument *doc = parser.HtmlDoc();
    if (TCVHtmlNode *outer = TCVWebFrameCollection(doc).GetFrameInterfaceByIndex(0).FrameElement()) {
        outer->SetAttribute(QStringLiteral("srcdoc"), QStringLiteral("<p>new</p>"));
        (void)doc->FrameDocument(outer);
        AskKept(kept);
    }
    parser.SetHTML(QStringLiteral("<p>new page</p>"));
    AskKept(kept);
    return 0;
}
