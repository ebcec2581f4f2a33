#pragma once
// Checks run before an open or import, so a wrong or broken file gets a
// message of its own instead of an empty sheet. They only read.
//
// Missing path: false. Malformed XML, whether a plain file or inside an
// archive: the XML reader's CVError passes through. Unreadable archive or
// missing entry: the message of that kind below.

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
// True for a directory, or a symlink that resolves to one.
bool ValidateFolder(const QString &FileName);

using TCVFileValidator = bool (*)(const QString &FileName);
// The validator of a kind (none for a value outside the enumeration).
TCVFileValidator CVValidatorOf(TCVOpenFileType kind);

// The messages the archive validators raise.
QString CVXmindReadFailedMessage();
QString CVConceptMindReadFailedMessage();
QString CVMangerMindReadFailedMessage();
