#pragma once
// One validator per kind of input: whether the file (or folder) at the full
// path the user chose is of that kind. None changes anything.
//
// A missing file or folder answers false. A file that is not well-formed XML
// (own format, FreeMind, or the XML inside an archive) raises the XML
// reader's CVError; an archive that cannot be read or lacks its entry raises
// the kind's own message.

#include "CVOpenFileType.h"

#include <QString>

// Own map: the root element's attribute name is exactly "corvanta".
bool ValidateCorvantaFile(const QString &FileName);
// FreeMind: the root element is named exactly "map".
bool ValidateFreemindFile(const QString &FileName);
// Archives: the named entry's root element ("content.xml" / "xmap-content",
// "CDDocument.xml" / "Document", "Document.xml" / "ap:Map").
bool ValidateXmindFile(const QString &FileName);
bool ValidateConceptMindFile(const QString &FileName);
bool ValidateMangerMindFile(const QString &FileName);
// A folder of that path exists (a link to a folder counts).
bool ValidateFolder(const QString &FileName);

using TCVFileValidator = bool (*)(const QString &FileName);
// The validator of a kind (none for a value outside the enumeration).
TCVFileValidator CVValidatorOf(TCVOpenFileType kind);

// The messages the archive validators raise.
QString CVXmindReadFailedMessage();
QString CVConceptMindReadFailedMessage();
QString CVMangerMindReadFailedMessage();
