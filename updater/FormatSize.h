#pragma once
// Sizes for the progress line: "1024 Bytes", "1.99 KB", "1.50 MB".

#include <QString>

// Rounded percentage for whole > 0, ties going to the even value. Drives the
// progress bar and the two decimals FormatSize shows.
qint64 PercentOf(qint64 part, qint64 whole);

// Up to 1024 (negative sizes too) in bytes; up to 1 MiB in KB; above in MB,
// two decimals rounded half to even, a rounded 100 shown as 99.
QString FormatSize(qint64 size);
