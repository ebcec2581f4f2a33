#pragma once
// Whether a file is a FreeMind map: its root element is named exactly "map".
// The file is decoded as the FreeMind importer decodes it (CVXmlTranscoder.h),
// so every file the importer reads passes: GB2312 files holding GBK
// characters, files in a legacy code page without a declaration.
//
// A missing file answers false; malformed XML, a file past the importer's
// bounds or one too large to import raises the importer's CVError.
//
// The file is read in full, into the records the import that normally
// follows needs: a map that passes keeps them (one map at most) for
// TakeValidatedFreemindRecords, so a large map is read and parsed once
// rather than twice. The next validation, or DropValidatedFreemindRecords,
// drops them.

#include <QString>

#include <memory>

class TCVFreemindRecords;

bool ValidateFreemindMap(const QString &FileName);

// The records of the last map that passed, when it is FileName and the file
// has not changed since; none otherwise. Nothing is kept afterwards.
std::unique_ptr<TCVFreemindRecords> TakeValidatedFreemindRecords(const QString &FileName);
void DropValidatedFreemindRecords();
