#pragma once
// Bounds on notes read from map files. Notes come from other people's
// files: a crafted one must not exhaust memory, recurse without end or make
// the picture decoder allocate gigabytes. Real notes stay far inside them.

#include <QtGlobal>

// A description longer than this (in characters) is not read.
constexpr qsizetype kCVNotesMaxLength = qsizetype(64) * 1024 * 1024;
// Groups the reader keeps open at one time; groups opened deeper are read
// flattened into the innermost of them (their text and format in order).
constexpr int kCVNotesMaxDepth = 512;
// Pixels a picture may have to be decoded (else a placeholder is shown).
constexpr qint64 kCVNotesMaxPicturePixels = qint64(32) * 1024 * 1024;
// Pixels all pictures of one note may have decoded together: a note full
// of large pictures must not hold gigabytes of images (the rest are shown
// as placeholders).
constexpr qint64 kCVNotesMaxNotePixels = qint64(64) * 1024 * 1024;
// The largest stored size of a picture, in twips (a 16-bit count); larger
// ones are read as no size at all.
constexpr int kCVNotesMaxTwips = 32767;
// The image reader's allocation limit in MB: 32 Mpixel of 32-bit pixels.
constexpr int kCVNotesImageAllocationMB = 128 + 16;
