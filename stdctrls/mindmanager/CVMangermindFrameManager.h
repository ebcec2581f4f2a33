#pragma once
// MindManager import: a zip whose Document.xml has root ap:Map, read into a
// single sheet. ap:OneTopic/ap:Topic becomes the central topic in the map's
// default label font; each ap:Topic under ap:SubTopics becomes a topic with
// its plain text and font. Stored offsets decide placement: a negative x puts
// a main topic on the left, deeper topics stay on their branch's side, and
// after the first child on a side the rest line up with it. Floating topics
// are skipped. Saving writes our own format.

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
