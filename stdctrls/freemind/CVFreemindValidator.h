#pragma once
// Whether a file is a FreeMind map: its root element is named exactly "map".
// The file is decoded as the FreeMind importer decodes it (CVXmlTranscoder.h),
// so every file the importer reads passes: GB2312 files holding GBK
// characters, files in a legacy code page without a declaration.
//
// A missing file answers false; a file that is not well-formed XML raises
// the XML reader's CVError.

#include <QString>

bool ValidateFreemindMap(const QString &FileName);
