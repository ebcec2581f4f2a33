// libFuzzer target: the own map format. What a read makes (even a read
// ended by an error) is written and read again; the second read must give
// the same sheets, topics and link lines, or the save lost or changed data.

#include "FuzzHost.h"

#include "CVError.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Fail(const char *what, const QStringList &first, const QStringList &second)
{
    fprintf(stderr, "own map round trip: %s\n--- first read\n%s\n--- second read\n%s\n", what,
            qPrintable(first.join(QLatin1Char('\n'))), qPrintable(second.join(QLatin1Char('\n'))));
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInitApplication();
    const QString input = FuzzWriteFile(QStringLiteral("in.cv"), FuzzBytes(data, size));
    const QString saved = FuzzScratchDir() + QStringLiteral("/saved.cv");
    QStringList first;
    QString version, remark;
    {
        TFuzzHost host(new TORBFrameManager);
        host.Open(input);
        if (host.Manager().Count() == 0)
            return 0;
        first = host.Describe();
        version = host.Manager().Version();
        remark = host.Manager().Remark();
        host.Manager().FileName = saved;
        try {
            host.Manager().Save();
        } catch (const CVError &e) {
            Fail(qPrintable(QStringLiteral("the save failed: ") + e.message()), first, {});
        }
    }
    TFuzzHost again(new TORBFrameManager);
    if (!again.Open(saved))
        Fail("the saved map does not read", first, again.Describe());
    const QStringList second = again.Describe();
    if (second != first)
        Fail("the maps differ", first, second);
    if (again.Manager().Version() != version || again.Manager().Remark() != remark)
        Fail("version or remark differ", {version, remark}, {again.Manager().Version(), again.Manager().Remark()});
    return 0;
}
