#pragma once
// Imports an XMind workbook (a zip archive whose "content.xml" has the root
// element xmap-content): one sheet per workbook sheet, its root topic as the
// central topic and every topic reached through children/topics (of any
// type) below it, all on the right side, with the first label as hint, the
// plain notes and the folded state. The sheet's scroll ranges grow as topics
// are placed beyond them. Saving writes the own format.

#include "ORBFrameManager.h"

class TCVImportCounter;
class TCVXmlTree;

class TCVXmindFrameManager : public TORBFrameManager
{
public:
    TCVXmindFrameManager();

    using TORBFrameManager::DoOpen;
    // An unreadable archive or a missing "content.xml" makes nothing and
    // says nothing; a malformed one raises the XML reader's CVError; a
    // branch deeper than the map reader allows raises CVError. Sheets and
    // topics made before a failure stay.
    void DoOpen(const QString &FileName, TORBGraphicFrame *Frame) override;

    // The text of a topic without a title.
    static QString DefaultTitle() { return QStringLiteral("新标题"); }

    // Whether the sibling shifts of folded branches are settled once at the
    // end (the default) or made by the engine as each branch folds; both
    // give the same places (the immediate form is kept to check that).
    void SetDeferShifts(bool value) { m_deferShifts = value; }

    // How far a scroll range grows when a topic passes it.
    static constexpr int kScrollStep = 500;

private:
    void ReadSheet(const TCVXmlTree &Xml, qint32 Sheet, TORBGraphicFrame *Frame,
                   TCVImportCounter &Counter);
    // Grows the scroll ranges for a topic whose right edge and bottom are these.
    void GrowScrollRanges(TORBGraphicFrame *Frame, int Right, int Bottom);

    bool m_deferShifts = true;
};
