// Notes that cost the reader most for their size.
// - BM_NestedGroupsNote: 3,000 groups opened one inside the other, as a mail
//   program writes one per tag and never closes them, around 1 MB of text.
// - BM_UndecodedPicturesNote: 64 KiB of pictures that are never decoded
//   (each claims up to 2000 x 2000 pixels in 25 bytes).
// Each reports the heap the read document keeps (heap_MB, from mallinfo2)
// and the process's peak resident size so far (peak_rss_MB).
// Run offscreen: QT_QPA_PLATFORM=offscreen bench/bench_notes_hostile

#include "CVNotesCodec.h"

#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

double HeapMB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

double PeakRssMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void ReadNote(benchmark::State &state, const QString &note)
{
    double heap = 0;
    for (auto _ : state) {
        const double before = HeapMB();
        QTextDocument doc;
        TCVNotesCodec::Load(note, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
        heap = HeapMB() - before;
    }
    state.counters["heap_MB"] = heap;
    state.counters["peak_rss_MB"] = PeakRssMB();
}

void BM_NestedGroupsNote(benchmark::State &state)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\pard ";
    const QByteArray text = "Some words of a mail, as a mail program writes them. ";
    for (int i = 0; i < 3000; ++i) {
        rtf += i % 3 == 0 ? "{\\b " : i % 3 == 1 ? "{\\i " : "{\\cf0 ";
        while (rtf.size() < qsizetype(i + 1) * 350)
            rtf += text;
    }
    rtf += "\\par}";
    ReadNote(state, QString::fromLatin1(rtf));
    state.counters["note_MB"] = rtf.size() / (1024.0 * 1024.0);
}

void BM_UndecodedPicturesNote(benchmark::State &state)
{
    QByteArray rtf = "{\\rtf1";
    // Sizes that differ, so that no two pictures share a format.
    for (int i = 0; rtf.size() < 64 * 1024 - 32; ++i)
        rtf += "{\\pict\\picw" + QByteArray::number(1000 + i % 1000) + "\\pich2000}";
    rtf += "}";
    ReadNote(state, QString::fromLatin1(rtf));
    state.counters["pictures"] = double(rtf.count("\\pict"));
}

} // namespace

BENCHMARK(BM_NestedGroupsNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndecodedPicturesNote)->Unit(benchmark::kMillisecond);
