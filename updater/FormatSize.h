#pragma once
// Sizes for the progress line: "1024 Bytes", "1.99 KB", "1.50 MB".

#include <QString>

// 100 * part / whole (whole > 0) rounded to the nearest integer, halves to
// the even neighbour: the progress bar's position and the sizes' decimals.
qint64 PercentOf(qint64 part, qint64 whole);

// Up to 1024 (negative sizes too) in bytes; up to 1 MiB in KB; above in MB,
// two decimals rounded half to even, a rounded 100 shown as 99.
QString FormatSize(qint64 size);
