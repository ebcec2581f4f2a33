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
    // An unreadable archive or a missing "CDDocument.xml" makes nothing and
    // says nothing; a malformed one raises the XML reader's CVError. A main
    // task's PreferedWidth that is missing or not a number raises
    // CVConvertError (one with a decimal part counts by its integer part).
    // Sheets and topics made before a failure stay. More projects than an
    // import may make sheets raise CVError before any sheet is made.
    void DoOpen(const QString &FileName, TORBGraphicFrame *Frame) override;

    // The caption of a project without Project and Name texts.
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
