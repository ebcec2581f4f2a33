#pragma once
// Bounds on what the archive importers take from other programs' files.
// Real maps stay far inside them; a crafted file must not make the placement
// arithmetic overflow, exhaust memory with topics, or build a branch deeper
// than the rest of the program walks safely.

#include "CVMapRecords.h"

#include <QtGlobal>

class TCVXmlTree;

// Positions, offsets and sizes read from a file are kept within +/- this.
constexpr int kCVImportMaxCoordinate = 1 << 24;

inline int CVClampImportCoordinate(int value)
{
    return qBound(-kCVImportMaxCoordinate, value, kCVImportMaxCoordinate);
}

// A position worked out from such numbers: far inside int, so that the
// sheet's own arithmetic on it cannot overflow either.
inline int CVClampImportPosition(qint64 value)
{
    return int(qBound<qint64>(-(qint64(1) << 30), value, qint64(1) << 30));
}

// A width read from a file: never negative (as a window's never is).
inline int CVClampImportSize(int value)
{
    return qBound(0, value, kCVImportMaxCoordinate);
}

// Topics one import may make: as many as the map reader accepts, so that an
// imported map stays readable once saved in the own format. A small archive
// can hold a huge, highly compressible document (or, in ConceptDraw
// MINDMAP, repeated outline numbers that copy branches); past this the
// import stops with a clear error instead of exhausting memory.
constexpr int kCVImportMaxTopics = int(TCVMapRecords::kMaxTopics);
// Levels below the central topic an import may make: the map reader's.
constexpr int kCVImportMaxDepth = TCVMapRecords::kMaxTopicDepth;

// Sheets one import may make. Each is a sheet with its central topic, and
// in the editor a sheet view and a tab, while a file spends a few bytes on
// it (and a compressed archive far less): a tiny workbook could ask for
// millions. Real workbooks hold a handful; a file over this is refused
// before any sheet is made.
constexpr int kCVImportMaxSheets = 1000;

// Counts the topics of one import and checks their depth, and the sheets.
class TCVImportCounter
{
public:
    // Raises CVError past MaxTopics() topics.
    void Add();
    // The bound on topics per import (kCVImportMaxTopics unless changed,
    // e.g. by a test that checks the bound without making a million topics).
    static int MaxTopics();
    static void SetMaxTopics(int value);
    int Count() const { return m_count; }
    // Raises CVError for a topic deeper (levels below the central topic)
    // than the map reader accepts.
    static void CheckDepth(int depth);
    // Raises CVError when a file would make more than kCVImportMaxSheets
    // sheets.
    static void CheckSheets(qint64 count);
    // The same for a file whose sheets are the child elements of Parent
    // (counted only as far as the bound).
    static void CheckSheets(const TCVXmlTree &Xml, qint32 Parent);

private:
    int m_count = 0;
};
