#pragma once
// Imports a FreeMind map (also Freeplane's and the Chinese forks' ".mm"
// files) into one sheet, "画布1": the map's root node becomes the central
// topic and every node under it a topic, with its title (TEXT, or the plain
// text of a rich title), its side (POSITION "left", else right; the
// parent's side when missing), its folded state (FOLDED "true") and its
// note turned into plain notes, whose first 40 characters become the
// topic's hint; the central topic keeps its note too. The map is saved in
// the own format.
//
// Files in any declared encoding read (GB2312, GBK, ISO-8859-1...). A file
// that declares none and is not UTF-8 is read in the single-byte code page
// its character references point to (windows-1251...); where they point
// to none, its bytes that are not UTF-8 read as U+FFFD.
// The whole file is read, and its notes turned into text, before the sheet
// is asked for: a file that is not well-formed XML raises CVError and
// makes no sheet.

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
