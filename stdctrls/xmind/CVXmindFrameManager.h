#pragma once
// Imports an XMind workbook (a zip archive whose "content.xml" has the root
// element xmap-content): one sheet per workbook sheet, its root topic as the
// central topic and every topic reached through children/topics (of any
// type) below it, all on the right side, with the first label as hint, the
// plain notes and the folded state. The sheet's scroll ranges grow as topics
// are placed beyond them. Saving writes the own format.

#include "ORBFrameManager.h"

class TCVImportCounter;
class TORBGraphicNode;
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

    // How far a scroll range grows when a topic passes it.
    static constexpr int kScrollStep = 500;

private:
    void GrowScrollRanges(TORBGraphicFrame *Frame, TORBGraphicNode *Node);
    void ReadSheet(const TCVXmlTree &Xml, qint32 Sheet, TORBGraphicFrame *Frame,
                   TCVImportCounter &Counter);
};
