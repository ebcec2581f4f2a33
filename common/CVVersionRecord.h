#pragma once
// Reads one value ("FileVersion", "ProductName"...) of the version record
// that cv_stamp_version() compiles into a binary's ".cvversion" ELF section,
// from the file alone, without loading or running it. Depends on QtCore only,
// so the updater compiles this file in without linking CVCommon.

#include <QString>

// "" when the file is missing or not ELF, has no record, or the record has
// no such key (keys compare without regard to case).
QString CVReadVersionRecord(const QString &fileName, const QString &key);
