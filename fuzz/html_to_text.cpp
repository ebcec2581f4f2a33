// libFuzzer target: the HTML-to-text converter alone: the guard's check and
// flattening on the raw bytes, then the parser and its plain text; then the
// page's frames (their srcdoc documents, a few levels down) and the pictures
// of its first elements.

#include "CVError.h"
#include "CVHtmlInputGuard.h"
#include "CVHtmlElement.h"
#include "CVHtmlParser.h"
#include "CVWebFrame.h"
#include "CVWebFrameCollection.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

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
    for (int level = 0; frames && level < 4; ++level) {
        const int count = frames->Count();
        TCVWebFrame *first = nullptr;
        for (int i = 0; i < count && i < 8; ++i) {
            TCVWebFrame *frame = frames->GetFrameByIndex(i);
            (void)frame->ElementCount();
            (void)frames->GetFrameByName(frame->Name());
            first = first ? first : frame;
        }
        frames = first ? first->Frames() : nullptr;
    }
    for (int i = 0; i < 32; ++i)
        (void)GetRegCodePic(parser.HtmlDoc(), i);
    return 0;
}
