#pragma once
// The kinds of input the editor can open; the ordinals pass between modules.

#include <QString>

enum TCVOpenFileType {
    oftCorvanta = 0,    // own map file (".cv")
    oftFreeMind = 1,    // FreeMind map (XML)
    oftXMind = 2,       // XMind workbook (zip archive)
    oftFolder = 3,      // a folder of the file system
    oftConceptMind = 4, // ConceptDraw MINDMAP document (zip archive)
    oftMangerMind = 5,  // MindManager map (zip archive)
};

constexpr int kOpenFileTypeCount = 6;

// What an input file or folder is, by its content: a folder; a zip archive
// holding "content.xml", "CDDocument.xml" or "Document.xml"; an XML
// document whose root element is "map" or carries name="corvanta". The
// root element is found in the raw bytes (past a byte-order mark, the
// declaration, comments, processing instructions and a document type), so
// text in a legacy code page anywhere in the document does not hide it.
// Raises CVError for a missing path and for anything else.
TCVOpenFileType DetectOpenFileType(const QString &path);
