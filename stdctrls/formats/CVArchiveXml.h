#pragma once
// The first step of every archive importer (XMind, ConceptDraw MINDMAP,
// MindManager): one named entry of the archive, read into an element tree.

#include <QString>

class TCVXmlTree;

// Reads the entry named exactly Entry of the archive FileName into Tree.
// Answers false, with Tree empty, when the archive cannot be read or lacks
// the entry (the validator has already told the user; the importer then
// makes nothing). Raises the XML reader's CVError when the entry is not
// well-formed XML.
bool CVReadArchiveXml(const QString &FileName, const QString &Entry, TCVXmlTree &Tree);
