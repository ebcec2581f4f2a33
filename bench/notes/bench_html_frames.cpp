// Frame look-ups over a parsed page of 10,000 elements with 50 frames: the
// page's frames counted, each found by position and by name, its document
// reached (parsed once, then kept).
// Run: bench/bench_html_frames

#include "CVHtmlDocument.h"
#include "CVWebFrame.h"
#include "CVWebFrameCollection.h"

#include <benchmark/benchmark.h>

namespace {

QString Page()
{
    QString html;
    int elements = 0;
    for (int i = 0; elements < 10000; ++i) {
        html += QStringLiteral("<div class=row><p>Paragraph %1 with <b>bold</b> and <i>italic</i> words</p>").arg(i);
        elements += 4;
        if (i % 50 == 0) {
            html += QStringLiteral("<iframe name=f%1 src=\"http://127.0.0.1:9/\" srcdoc=\"<p>frame %1</p>\"></iframe>")
                        .arg(i / 50);
            ++elements;
        }
        html += QStringLiteral("</div>");
    }
    return html;
}

void BM_FrameLookups10000Elements(benchmark::State &state)
{
    TCVHtmlDocument doc;
    doc.SetHtml(Page());
    TCVWebFrame page(TCVHtmlWindow::OfDocument(&doc));
    int frames = 0;
    for (auto _ : state) {
        TCVWebFrameCollection *collection = page.Frames();
        frames = collection->Count();
        for (int i = 0; i < frames; ++i) {
            benchmark::DoNotOptimize(collection->GetFrameByIndex(i)->Document());
            benchmark::DoNotOptimize(collection->GetFrameByName(QStringLiteral("f%1").arg(i))->Name());
        }
    }
    state.counters["frames"] = frames;
    state.counters["elements"] = page.ElementCount();
}

// The first look-up after the page changed: the frames are found again.
void BM_FrameLookupsAfterAChange(benchmark::State &state)
{
    TCVHtmlDocument doc;
    doc.SetHtml(Page());
    TCVWebFrameCollection frames(&doc);
    for (auto _ : state) {
        doc.Body()->SetAttribute(QStringLiteral("class"), QStringLiteral("x"));
        benchmark::DoNotOptimize(frames.GetFrameByName(QStringLiteral("f30")));
    }
}

} // namespace

BENCHMARK(BM_FrameLookups10000Elements)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLookupsAfterAChange)->Unit(benchmark::kMicrosecond);
