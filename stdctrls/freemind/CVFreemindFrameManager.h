#pragma once
// FreeMind import, which also covers the .mm files of Freeplane and the
// Chinese forks, into a single sheet "画布1". The top node of the file is the
// central topic and each node below it a topic. Per node we take the title
// (TEXT, or a rich title flattened to plain text), the side (POSITION="left",
// otherwise right, inherited when absent), FOLDED="true", and the note as
// plain text whose first kHintLength characters double as the hover hint;
// the central topic keeps its note as well. Saving writes our own format.
//
// Any declared encoding works (GB2312, GBK, ISO-8859-1...). An undeclared file
// that is not UTF-8 is decoded in the single-byte code page its character
// references suggest (windows-1251...), failing that with U+FFFD for the bad
// bytes. Everything, notes included, is parsed before the sheet is requested,
// so malformed XML throws CVError without leaving an empty sheet behind.

#include "CVFreemindRecords.h"
#include "ORBFrameManager.h"

#include <memory>

class TCVHtmlParser;

class TCVFreemindFrameManager : public TORBFrameManager
{
public:
    // The caption of the one sheet an import makes.
    static QString SheetCaption();
    // Characters of the notes a topic shows as its hint.
    static constexpr int kHintLength = 40;
    // Larger files are refused: the file is read whole, and no real map
    // comes near this.
    static constexpr qint64 kMaxFileBytes = TCVFreemindRecords::kMaxFileBytes;

    TCVFreemindFrameManager();
    ~TCVFreemindFrameManager() override;

    // A root element other than "map" imports nothing (no sheet, no
    // message). A missing or malformed file raises CVError.
    void DoOpen(const QString &FileName, TORBGraphicFrame *Frame) override;
    using TORBFrameManager::DoOpen;

    // Whether the sibling shifts of topics folded on import are settled
    // once at the end (the default) or done by the engine as each topic
    // folds; the topics end in the same places either way.
    bool DeferShifts = true;

    // The parser of the import under way (none between imports).
    TCVHtmlParser *HtmlParser() const { return FHtmlParser.get(); }

    // The first kHintLength characters of the notes (never half a
    // surrogate pair).
    static QString HintOf(const QString &notes);

private:
    std::unique_ptr<TCVHtmlParser> FHtmlParser;
};
