#pragma once
// Imports a MindManager map (a zip archive whose "Document.xml" has the root
// element ap:Map) into one sheet: the map's central topic (ap:OneTopic/
// ap:Topic) with the map's default label font, and every ap:Topic reached
// through ap:SubTopics below it, with its plain text and font, placed by its
// stored offsets: a main topic on the left side when its horizontal offset
// is negative, every topic below it on its branch's side; the first child
// on a side at its horizontal offset, the later ones in line with it.
// Floating topics are not read. Saving writes the own format.

#include "ORBFrameManager.h"

class TCVXmlTree;
struct TCVFont;

class TCVMangermindFrameManager : public TORBFrameManager
{
public:
    TCVMangermindFrameManager();

    using TORBFrameManager::DoOpen;
    // An unreadable archive or a missing "Document.xml" makes nothing and
    // says nothing; a malformed one raises the XML reader's CVError. Sheets
    // and topics made before a failure stay.
    void DoOpen(const QString &FileName, TORBGraphicFrame *Frame) override;

    // Applies the attributes Size (by its integer part) and Name of a font
    // element to Font. A missing or empty Name, or a Size that is missing
    // or not above 0, keeps what Font had.
    static void ApplyFont(const TCVXmlTree &Xml, qint32 Element, TCVFont &Font);
};
