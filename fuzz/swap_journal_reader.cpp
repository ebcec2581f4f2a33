// Fuzzes the reader of the updater's swap record, which a start of Corvanta
// or of the updater acts on: any bytes up to the record's size bound, read as
// they are (the checksum must hold), and read again sealed with a checksum
// that holds, so that the lines behind it are reached. Whatever is accepted
// keeps to the swap's path rules, names at least one file and reads back the
// same once written.

#include "SwapJournal.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

namespace {

constexpr quint64 kFolderInode = 4242;

void checkAccepted(const CVSwapPlan &plan)
{
    if (plan.files.isEmpty())
        __builtin_trap();
    QSet<QString> named;
    for (const QString &folder : plan.createdFolders) {
        if (!IsSwapPath(folder) || named.contains(folder))
            __builtin_trap();
        named.insert(folder);
    }
    for (const CVSwapPlan::File &file : plan.files) {
        if (!IsSwapPath(file.path) || named.contains(file.path) || file.sha256.size() != 32)
            __builtin_trap();
        named.insert(file.path);
    }
    CVSwapPlan again;
    QString why;
    if (!ParseSwapJournal(SwapJournalText(plan, kFolderInode), kFolderInode, &again, &why)
        || again.createdFolders != plan.createdFolders || again.files.size() != plan.files.size())
        __builtin_trap();
    for (int i = 0; i < plan.files.size(); ++i)
        if (again.files.at(i).path != plan.files.at(i).path || again.files.at(i).sha256 != plan.files.at(i).sha256
            || again.files.at(i).replaces != plan.files.at(i).replaces)
            __builtin_trap();
    // Tied to its folder: the same text does not hold for another.
    if (ParseSwapJournal(SwapJournalText(plan, kFolderInode), kFolderInode + 1, &again, &why))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(MaxSwapJournalSize))
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    CVSwapPlan plan;
    QString why;
    if (ParseSwapJournal(text, kFolderInode, &plan, &why))
        checkAccepted(plan);

    // The lines before any checksum line, sealed as the writer seals them.
    QByteArray lines = text.left(text.lastIndexOf("\nsum ") + 1);
    if (lines.isEmpty())
        lines = text;
    if (!lines.endsWith('\n'))
        lines += '\n';
    if (ParseSwapJournal(SealSwapJournal(lines, kFolderInode), kFolderInode, &plan, &why))
        checkAccepted(plan);
    return 0;
}
