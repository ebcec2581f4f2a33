#pragma once
// ConceptDraw MINDMAP import: a zip whose CDDocument.xml (root Document)
// holds one or more projects, each read into a sheet of its own. The main task
// is the central topic, at its stored size and place in the document's
// main-topic font. The other tasks come as a flat list; their outline numbers
// rebuild the tree (CVOutlineTree.h), all on the right side, and each topic
// shows its number as both hint and notes. Saving writes our own format.

#include "ORBFrameManager.h"

class TCVImportCounter;
class TCVXmlTree;

class TCVConceptmindFrameManager : public TORBFrameManager
{
public:
    TCVConceptmindFrameManager();

    using TORBFrameManager::DoOpen;
    // Quietly does nothing for an unreadable archive or a missing
    // CDDocument.xml; malformed XML throws the XML reader's CVError. A main
    // task needs a numeric PreferedWidth (a fraction is cut to its integer
    // part), else CVConvertError. What was built before a throw is kept. Too
    // many projects throw CVError up front, before the first sheet.
    void DoOpen(const QString &FileName, TORBGraphicFrame *Frame) override;

    // Sheet caption for a project that names itself nowhere.
    static QString DefaultCaption() { return QStringLiteral("Sheet1"); }
    // The central topic's font when the document has no main-topic style.
    static QString DefaultFontName() { return QStringLiteral("宋体"); }

    // The central topic's width from the text of PreferedWidth (null when
    // the attribute is missing): a whole number, or the integer part of a
    // decimal number; anything else raises CVConvertError.
    static int PreferedWidthOf(const QString &Text);

private:
    void ReadProject(const TCVXmlTree &Xml, qint32 Project, TORBGraphicFrame *Frame,
                     TCVImportCounter &Counter);
};
