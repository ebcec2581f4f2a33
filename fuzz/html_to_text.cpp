// libFuzzer target: the HTML-to-text converter alone: the guard's check and
// flattening on the raw bytes, then the parser and its plain text.

#include "CVError.h"
#include "CVHtmlInputGuard.h"
#include "CVHtmlParser.h"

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
    return 0;
}
