// cvbench: the project's measuring tool. It drives the real validators,
// readers, importers, writer, image export and sheet view on map files and
// prints one JSON line of figures per run.
//
//   cvbench generate N OUT.cv [--sheets S] [--seed K]
//   cvbench generate-freemind N OUT.mm [--seed K]
//   cvbench open FILE
//   cvbench convert IN OUT.cv
//   cvbench render FILE OUT.png [--sheet K]
//   cvbench paint FILE [--sheet K] [--viewport WxH] [--at X,Y]
//   cvbench dump FILE
//
// paint centres the viewport on the sheet point X,Y (default: the centre of
// the sheet's first central topic).
//
// Exit status: 0 success; 1 the input failed validation or reading (the
// message on standard error); 2 a usage error or a kind whose reader is not
// built yet.

#include "BenchDocument.h"
#include "CVError.h"
#include "MapGenerator.h"
#include "ORBChildNode.h"
#include "ORBFrameManager.h"
#include "ORBGraphicFrame.h"
#include "PaintProbe.h"
#include "SheetDump.h"

#include "CVFrameManagerRegistry.h"
#include "FreemindMapGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>
#include <time.h>

namespace {

// Reads the peak resident set size so far; getrusage reports ru_maxrss in kilobytes on Linux, and
// it covers everything the process did before the call.
qint64 PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void PrintJson(const QStringList &fields)
{
    // Each field is already formatted as "name":value; they are joined into one object a line and
    // flushed, so the line shows up at once even through a pipe.
    const QByteArray line = "{" + fields.join(QStringLiteral(",")).toUtf8() + "}\n";
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Callers cast counts to qint64 so that this overload is chosen rather than the double one.
QString Field(const char *name, qint64 value)
{
    return QStringLiteral("\"%1\":%2").arg(QLatin1String(name)).arg(value);
}

QString Field(const char *name, double value)
{
    // Always two decimals: 12.3456 gives "12.35".
    return QStringLiteral("\"%1\":%2").arg(QLatin1String(name)).arg(value, 0, 'f', 2);
}

QString Field(const char *name, const QString &value)
{
    QString escaped = value;
    // Backslashes are escaped before quotes, so the backslash added for a quote is not doubled;
    // a"b becomes a\"b.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("\"%1\":\"%2\"").arg(QLatin1String(name), escaped);
}

double Ms(const QElapsedTimer &t)
{
    // Nanoseconds to milliseconds: 2,500,000 ns gives 2.5.
    return t.nsecsElapsed() / 1e6;
}

// Processor time of the process, user and system: unlike the wall clock it
// does not grow when other programs share the machine.
double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // Two seconds and 500,000,000 ns give 2500.0 ms.
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// An empty tag that Usage throws and main turns into exit status 2.
struct TUsage
{
};

[[noreturn]] void Usage()
{
    std::fputs("usage:\n"
               "  cvbench generate N OUT.cv [--sheets S] [--seed K]\n"
               "  cvbench generate-freemind N OUT.mm [--seed K]\n"
               "  cvbench open FILE\n"
               "  cvbench convert IN OUT.cv\n"
               "  cvbench render FILE OUT.png [--sheet K]\n"
               "  cvbench paint FILE [--sheet K] [--viewport WxH] [--at X,Y]   (X,Y: sheet point at the centre)\n"
               "  cvbench dump FILE\n",
               stderr);
    // Throwing, not exiting, unwinds the stack so the destructors run and main returns the status.
    throw TUsage{};
}

// Positional arguments and --name value options.
struct TArgs
{
    QStringList Positional;
    QHash<QString, QString> Options;

    // An option always takes the next argument as its value, even one starting with "--", and a
    // repeated option keeps its last value; "open f --sheet 2" gives Positional [open, f] and
    // Options {sheet: 2}.
    explicit TArgs(const QStringList &args)
    {
        for (int i = 0; i < args.size(); ++i) {
            if (args[i].startsWith(QLatin1String("--"))) {
                // An option as the last argument has no value, which is a usage error.
                if (i + 1 >= args.size())
                    Usage();
                Options.insert(args[i].mid(2), args[i + 1]);
                ++i;
            } else {
                Positional << args[i];
            }
        }
    }
    // An absent option gives the fallback, and a present value that does not parse as an integer
    // is a usage error.
    int IntOption(const QString &name, int fallback) const
    {
        if (!Options.contains(name))
            return fallback;
        bool ok = false;
        const int v = Options.value(name).toInt(&ok);
        if (!ok)
            Usage();
        return v;
    }
};

// Reads path as its content says; figures of the read.
QStringList OpenInput(TBenchDocument &doc, const QString &path)
{
    QElapsedTimer t;
    t.start();
    // Both clocks start before detection, so read_ms and read_cpu_ms include finding the kind as
    // well as opening.
    const double cpu = CpuMs();
    const TCVOpenFileType kind = DetectOpenFileType(path);
    doc.Open(path, kind);
    const double readMs = Ms(t);
    const double readCpuMs = CpuMs() - cpu;
    // Counting runs after both clocks are read, so it is not part of the read figures.
    const TBenchCounts c = doc.Counts();
    return {Field("kind", CVOpenFileTypeName(kind)), Field("sheets", qint64(c.Sheets)),
            Field("topics", c.Topics), Field("central", c.Central),
            Field("linklines", c.LinkLines), Field("read_ms", readMs),
            Field("read_cpu_ms", readCpuMs)};
}

TORBGraphicFrame *SheetOf(TBenchDocument &doc, const TArgs &args)
{
    // Sheets count from 0; without --sheet the first sheet is used.
    const int index = args.IntOption(QStringLiteral("sheet"), 0);
    TORBGraphicFrame *frame = doc.Manager().GetItem(index);
    // An index with no sheet is a CVError, so it exits with status 1 and not 2.
    if (!frame)
        throw CVError(QStringLiteral("没有第 %1 个分页").arg(index));
    return frame;
}

int Generate(const TArgs &args)
{
    // Exactly three positionals: the command, N and the output path.
    if (args.Positional.size() != 3)
        Usage();
    bool ok = false;
    TMapGeneratorOptions options;
    // N must parse as an integer and be at least 1.
    options.Topics = args.Positional[1].toInt(&ok);
    if (!ok || options.Topics < 1)
        Usage();
    options.Sheets = args.IntOption(QStringLiteral("sheets"), 1);
    // The seed is parsed as an int and converted, so a negative value wraps: -1 gives 4294967295.
    options.Seed = unsigned(args.IntOption(QStringLiteral("seed"), 1));
    TBenchDocument doc;
    // NewMap must come before Fill because NewSheet adds sheets to the held manager.
    doc.NewMap();
    QElapsedTimer t;
    t.start();
    TMapGenerator(options).Fill([&](const QString &caption) { return doc.NewSheet(caption); });
    const double generateMs = Ms(t);
    // Restarting the timer keeps generation out of write_ms.
    t.restart();
    const double cpu = CpuMs();
    doc.Save(args.Positional[2]);
    const double writeMs = Ms(t);
    const double writeCpuMs = CpuMs() - cpu;
    const TBenchCounts c = doc.Counts();
    PrintJson({Field("sheets", qint64(c.Sheets)), Field("topics", c.Topics),
               Field("central", c.Central), Field("linklines", c.LinkLines),
               Field("generate_ms", generateMs), Field("write_ms", writeMs),
               Field("write_cpu_ms", writeCpuMs),
               Field("peak_rss_kb", PeakRssKb())});
    return 0;
}

// A FreeMind map of N nodes, as the import benchmarks make them, for
// measuring the editor's import against the reader.
int GenerateFreemind(const TArgs &args)
{
    if (args.Positional.size() != 3)
        Usage();
    bool ok = false;
    const int nodes = args.Positional[1].toInt(&ok);
    if (!ok || nodes < 1)
        Usage();
    QElapsedTimer t;
    t.start();
    // generate_ms covers only building the bytes in memory; writing the file is not timed.
    const QByteArray map = GenerateFreemindMap(nodes, unsigned(args.IntOption(QStringLiteral("seed"), 1)));
    const double generateMs = Ms(t);
    QSaveFile file(args.Positional[2]);
    // QSaveFile writes to a temporary file and replaces the target only on commit; a short write
    // also counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(map) != map.size() || !file.commit())
        throw CVError(QStringLiteral("无法保存文件 [ %1 ]").arg(args.Positional[2]));
    PrintJson({Field("nodes", qint64(nodes)), Field("bytes", qint64(map.size())),
               Field("generate_ms", generateMs)});
    return 0;
}

int Open(const TArgs &args)
{
    if (args.Positional.size() != 2)
        Usage();
    TBenchDocument doc;
    QStringList fields = OpenInput(doc, args.Positional[1]);
    fields << Field("peak_rss_kb", PeakRssKb());
    PrintJson(fields);
    return 0;
}

int Convert(const TArgs &args)
{
    if (args.Positional.size() != 3)
        Usage();
    TBenchDocument doc;
    QStringList fields = OpenInput(doc, args.Positional[1]);
    QElapsedTimer t;
    t.start();
    const double cpu = CpuMs();
    // Saves in the own format, whatever kind was read.
    doc.Save(args.Positional[2]);
    fields << Field("write_ms", Ms(t)) << Field("write_cpu_ms", CpuMs() - cpu)
           << Field("peak_rss_kb", PeakRssKb());
    PrintJson(fields);
    return 0;
}

int Render(const TArgs &args)
{
    if (args.Positional.size() != 3)
        Usage();
    TBenchDocument doc;
    QStringList fields = OpenInput(doc, args.Positional[1]);
    TORBGraphicFrame *frame = SheetOf(doc, args);
    QElapsedTimer t;
    t.start();
    // export_ms covers the bitmap export together with PNG encoding and the file write.
    const QImage image = frame->ExportBitmap();
    QSaveFile file(args.Positional[2]);
    if (!file.open(QIODevice::WriteOnly) || !QImageWriter(&file, "png").write(image) || !file.commit())
        throw CVError(QStringLiteral("无法保存图像 [ %1 ]").arg(args.Positional[2]));
    fields << Field("export_ms", Ms(t)) << Field("width", qint64(image.width()))
           << Field("height", qint64(image.height())) << Field("peak_rss_kb", PeakRssKb());
    PrintJson(fields);
    return 0;
}

int Paint(const TArgs &args)
{
    if (args.Positional.size() != 2)
        Usage();
    // The default viewport is 1600x1000.
    QSize viewport(1600, 1000);
    if (args.Options.contains(QStringLiteral("viewport"))) {
        const QStringList wh = args.Options.value(QStringLiteral("viewport")).split(QLatin1Char('x'));
        // Expects "WxH", for example "800x600"; a part that is not a number reads as 0 and is
        // refused like a zero or negative size.
        if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0)
            Usage();
        viewport = QSize(wh[0].toInt(), wh[1].toInt());
    }
    QPoint at;
    const bool hasAt = args.Options.contains(QStringLiteral("at"));
    if (hasAt) {
        const QStringList xy = args.Options.value(QStringLiteral("at")).split(QLatin1Char(','));
        bool okX = false, okY = false;
        if (xy.size() != 2)
            Usage();
        at = QPoint(xy[0].toInt(&okX), xy[1].toInt(&okY));
        if (!okX || !okY)
            Usage();
    }
    TBenchDocument doc;
    QStringList fields = OpenInput(doc, args.Positional[1]);
    // The point is passed only when --at was given, so MeasurePaint otherwise falls back to the
    // first central topic's centre.
    const TPaintFigures f = MeasurePaint(SheetOf(doc, args), viewport, hasAt ? &at : nullptr);
    fields << Field("paint_ms", f.PaintMs) << Field("hover_ms", f.HoverMs)
           << Field("paints", qint64(f.Paints)) << Field("moves", qint64(f.Moves))
           << Field("peak_rss_kb", PeakRssKb());
    PrintJson(fields);
    return 0;
}

int Dump(const TArgs &args)
{
    if (args.Positional.size() != 2)
        Usage();
    TBenchDocument doc;
    // Dump skips OpenInput, so it prints only the dump and no JSON line.
    doc.Open(args.Positional[1], DetectOpenFileType(args.Positional[1]));
    QTextStream out(stdout);
    // Forces UTF-8 so non-ASCII titles and captions come out the same whatever the locale.
    out.setEncoding(QStringConverter::Utf8);
    DumpDocument(doc.Manager(), out);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A measuring tool runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before any widget, font or image work in the commands.
    QApplication app(argc, argv);
    try {
        // Parsing is inside: a bad option ("--help" without a value) is a usage error.
        const TArgs args(QCoreApplication::arguments().mid(1));
        // With no command there is nothing to run.
        if (args.Positional.isEmpty())
            Usage();
        const QString command = args.Positional[0];
        if (command == QLatin1String("generate"))
            return Generate(args);
        if (command == QLatin1String("generate-freemind"))
            return GenerateFreemind(args);
        if (command == QLatin1String("open"))
            return Open(args);
        if (command == QLatin1String("convert"))
            return Convert(args);
        if (command == QLatin1String("render"))
            return Render(args);
        if (command == QLatin1String("paint"))
            return Paint(args);
        if (command == QLatin1String("dump"))
            return Dump(args);
        // An unknown command falls through to the usage text.
        Usage();
    } catch (const TUsage &) {
        // Usage has already printed the text, so only the status is left to return.
        return 2;
    } catch (const TBenchNotBuilt &e) {
        std::fprintf(stderr, "cvbench: the reader of '%s' files is not built yet\n",
                     qPrintable(e.Kind));
        return 2;
    } catch (const CVError &e) {
        // The validator's refusal or the reader's message is printed as it is, followed by exit
        // status 1.
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    } catch (const std::exception &e) {
        // Any other standard exception is also reported as a failed input, with status 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
