// libFuzzer target: the settings-file parser. Any file loads; written back
// and loaded again it gives the same sections, keys and values. The
// snapshot's reads run over every section and key.

#include "FuzzHost.h"

#include "CVIniDocument.h"
#include "CVIniSnapshot.h"

#include <cstdlib>

namespace {

bool SameLines(const CVIniDocument &a, const CVIniDocument &b)
{
    if (a.lines.size() != b.lines.size() || a.bom != b.bom)
        return false;
    for (qsizetype i = 0; i < a.lines.size(); ++i) {
        const CVIniLine &x = a.lines.at(i);
        const CVIniLine &y = b.lines.at(i);
        if (x.kind != y.kind || x.name != y.name || x.value != y.value)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = FuzzWriteFile(QStringLiteral("settings.ini"), FuzzBytes(data, size));
    const CVIniDocument first = CVIniDocument::load(file);
    const QByteArray written = first.serialize();
    const CVIniDocument second = CVIniDocument::load(FuzzWriteFile(QStringLiteral("again.ini"), written));
    if (!SameLines(first, second))
        abort();

    const CVIniSnapshot snapshot(file);
    for (const QString &section : snapshot.ReadSections()) {
        if (!snapshot.SectionExists(section))
            abort();
        for (const QString &key : snapshot.ReadSection(section)) {
            if (!snapshot.ValueExists(section, key))
                abort();
            (void)snapshot.ReadString(section, key);
            (void)snapshot.ReadInteger(section, key, 0);
            (void)snapshot.ReadBool(section, key, false);
        }
    }
    return 0;
}
