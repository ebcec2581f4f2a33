// The map files' XML layer against Qt's own stream reader and writer, on a
// synthetic map of 20,000 topics (about 12 MB) held in memory: why the map
// reader and writer use their own scanner and writer (see RESULTS.md).

#include "CVMapRecords.h"
#include "CVXmlHandler.h"
#include "CVXmlScanner.h"
#include "CVXmlWriter.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

namespace {

// Topic 0 plus 19,999 more, all written by WriteMap.
constexpr int kTopics = 20000;

// The values of one topic as the map writer stores them.
template <typename Writer> void WriteTopic(Writer &w, int i)
{
    // Both writers get the same sequence of elements and values, so the two timings describe the
    // same output.
    auto text = [&](const char *name, const QString &value) {
        w.WriteTextElement(name, value);
    };
    text("id", QString::number(1000 + i));
    text("text", QStringLiteral("主题 %1 市场调研").arg(i));
    // left cycles through 700 values and top grows by 26 a topic, so neighbouring topics do not
    // repeat their positions.
    text("left", QString::number(1450 + i % 700));
    text("top", QString::number(1467 + 26 * i));
    text("width", QStringLiteral("96"));
    text("height", QStringLiteral("18"));
    text("fontcolor", QStringLiteral("-16777208"));
    text("fontsize", QStringLiteral("12"));
    text("fontname", QStringLiteral("Tahoma"));
    for (const char *flag : {"fontitalic", "fontbold", "fontunderline", "fontstrikeout"})
        text(flag, QStringLiteral("0"));
    text("linewidth", QStringLiteral("1"));
    text("linecolor", QStringLiteral("8421504"));
    text("linestyle", QStringLiteral("0"));
    text("linetype", QStringLiteral("1"));
    text("bkcolor", QStringLiteral("16777215"));
    // Every tenth topic (i % 10 == 0) gets a two-line note with a CRLF break; all the others get
    // an empty CDATA section.
    w.WriteCData("description", i % 10 ? QString() : QStringLiteral("备注\r\n第二行"));
    text("hint", QString());
    text("link", QString());
    text("linktype", QStringLiteral("0"));
    text("expanded", QStringLiteral("-1"));
    text("ismain", QStringLiteral("0"));
    w.WriteEmpty("images");
    w.WriteEmpty("linkline");
}

// The two writers behind one face.
struct OwnWriter
{
    // Holds a reference, so the writer must outlive the adapter; both adapters are built on the
    // stack next to their writer.
    TCVXmlWriter &x;
    void WriteTextElement(const char *n, const QString &v) { x.WriteTextElement(n, v); }
    void WriteCData(const char *n, const QString &v)
    {
        x.WriteStartElement(n);
        x.WriteCDATA(v);
        x.WriteEndElement();
    }
    void WriteEmpty(const char *n)
    {
        x.WriteStartElement(n);
        x.WriteEndElement();
    }
    void Start(const char *n) { x.WriteStartElement(n); }
    void End() { x.WriteEndElement(); }
};

struct QtWriter
{
    QXmlStreamWriter &x;
    void WriteTextElement(const char *n, const QString &v) { x.writeTextElement(QLatin1String(n), v); }
    void WriteCData(const char *n, const QString &v)
    {
        x.writeStartElement(QLatin1String(n));
        x.writeCDATA(v);
        x.writeEndElement();
    }
    // Qt's writer has a dedicated empty-element call, while the own writer is given a start and an
    // end.
    void WriteEmpty(const char *n) { x.writeEmptyElement(QLatin1String(n)); }
    void Start(const char *n) { x.writeStartElement(QLatin1String(n)); }
    void End() { x.writeEndElement(); }
};

// Builds one sheet with one central topic (topic 0) whose single "childs" container holds the
// other topics, each in its own "childs" element.
template <typename Writer> void WriteMap(Writer &w)
{
    w.Start("doc");
    w.Start("fileinfo");
    w.End();
    w.Start("sheet");
    w.Start("items");
    w.Start("childs");
    WriteTopic(w, 0);
    w.Start("childs");
    for (int i = 1; i < kTopics; ++i) {
        w.Start("childs");
        WriteTopic(w, i);
        w.End();
    }
    // These five Ends close the container, topic 0's element, items, sheet and doc, matching the
    // five Starts that remain open.
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
}

// The document is built once on first use in a function-local static and then shared by the
// reading benchmarks, so building it is never timed.
const QByteArray &Document()
{
    static const QByteArray doc = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        TCVXmlWriter x(&buffer);
        x.WriteStartDocument();
        OwnWriter w{x};
        WriteMap(w);
        x.WriteEndDocument();
        // Adds attributes to the root and sheet start tags by rewriting the bytes after writing;
        // each tag occurs once, so replace touches one place.
        out.replace("<doc>", "<doc name=\"corvanta\">");
        out.replace("<sheet>", "<sheet caption=\"s\">");
        return out;
    }();
    return doc;
}

// Counts start elements and does nothing else, so the handler adds almost nothing to the scanner's
// time.
class CountingHandler : public TCVXmlHandler
{
public:
    qint64 Elements = 0;
    void Reset() override { Elements = 0; }
    void StartElement(QByteArrayView, const TCVXmlAttribute *, int) override { ++Elements; }
    void EndElement() override {}
    void Characters(QByteArrayView, bool) override {}
};

void BM_OwnScanner(benchmark::State &state)
{
    const QByteArray &doc = Document();
    for (auto _ : state) {
        CountingHandler h;
        TCVXmlScanner scanner;
        // DoNotOptimize keeps Parse's result in use so the call cannot be dropped.
        benchmark::DoNotOptimize(scanner.Parse(doc, h));
    }
    // Lets Google Benchmark report throughput; bytes are the iteration count times the document
    // size.
    state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(BM_OwnScanner)->Unit(benchmark::kMillisecond);

void BM_QXmlStreamReader(benchmark::State &state)
{
    const QByteArray &doc = Document();
    for (auto _ : state) {
        // QBuffer needs a non-const array; under Qt's implicit sharing the copy shares doc's data
        // until one of them is written.
        QByteArray copy = doc;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader r(&buffer);
        // Namespace processing is off, so the reader does not resolve prefixes on the names.
        r.setNamespaceProcessing(false);
        qint64 elements = 0;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement)
                ++elements;
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(BM_QXmlStreamReader)->Unit(benchmark::kMillisecond);

// Reads the whole map into records, not just counts elements, so it measures the complete read
// path on top of the scanner.
void BM_MapRecords(benchmark::State &state)
{
    const QByteArray &doc = Document();
    for (auto _ : state) {
        TCVMapRecords records;
        records.ReadData(doc);
        benchmark::DoNotOptimize(records.Topics().size());
    }
    state.SetBytesProcessed(state.iterations() * doc.size());
}
BENCHMARK(BM_MapRecords)->Unit(benchmark::kMillisecond);

void BM_OwnWriter(benchmark::State &state)
{
    QByteArray out;
    for (auto _ : state) {
        out.clear();
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        TCVXmlWriter x(&buffer);
        x.WriteStartDocument();
        OwnWriter w{x};
        WriteMap(w);
        x.WriteEndDocument();
    }
    // Bytes are the last iteration's output times the iteration count, since every iteration
    // writes the same document.
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_OwnWriter)->Unit(benchmark::kMillisecond);

void BM_QXmlStreamWriter(benchmark::State &state)
{
    QByteArray out;
    for (auto _ : state) {
        out.clear();
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter x(&buffer);
        x.writeStartDocument();
        QtWriter w{x};
        WriteMap(w);
        x.writeEndDocument();
    }
    state.SetBytesProcessed(state.iterations() * out.size());
}
BENCHMARK(BM_QXmlStreamWriter)->Unit(benchmark::kMillisecond);

} // namespace

// Google Benchmark's standard main, without the Qt application that BenchMain sets up.
BENCHMARK_MAIN();
