#pragma once
// The kinds of input the editor can open; the ordinals pass between modules.

enum TCVOpenFileType {
    oftCorvanta = 0,    // own map file (".cv")
    oftFreeMind = 1,    // FreeMind map (XML)
    oftXMind = 2,       // XMind workbook (zip archive)
    oftFolder = 3,      // a folder of the file system
    oftConceptMind = 4, // ConceptDraw MINDMAP document (zip archive)
    oftMangerMind = 5,  // MindManager map (zip archive)
};

constexpr int kOpenFileTypeCount = 6;
