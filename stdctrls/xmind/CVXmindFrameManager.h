#pragma once
// XMind import. The workbook is a zip; older ones keep the tree in
// content.xml (root xmap-content), newer ones in content.json with only a
// stub left in content.xml, and both forms are read. Each workbook sheet
// becomes a sheet whose root topic is the central topic; everything under
// children/topics, whatever the topics' type, hangs on the right side, keeping
// the first label as hint, plain notes and the folded state. Scroll ranges
// are widened as topics land outside them. Saving writes our own format.

#include "CVImportBuilder.h"
#include "ORBFrameManager.h"

#include <functional>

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
    // topics made before a failure stay. More sheets than an import may make
    // (in the XML or the JSON form) raise CVError before any sheet is made.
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
    // Adds a topic under the builder's record Parent at Depth below the
    // central topic; answers the new topic's record.
    using TAddTopic = std::function<int(int Parent, int Depth, TCVImportTopic Topic)>;

    // Reads "content.json" when the archive has a usable one; false leaves
    // the workbook to "content.xml".
    bool OpenJson(const QString &FileName, TORBGraphicFrame *Frame);
    // Makes the central topic, lets Walk add every other topic in document
    // order and settles the placement and scroll ranges.
    void BuildSheet(TORBGraphicFrame *Frame, const TCVImportTopic &Central, TCVImportCounter &Counter,
                    const std::function<void(const TAddTopic &)> &Walk);
    void ReadSheet(const TCVXmlTree &Xml, qint32 Sheet, TORBGraphicFrame *Frame,
                   TCVImportCounter &Counter);
    // Grows the scroll ranges for a topic whose right edge and bottom are these.
    void GrowScrollRanges(TORBGraphicFrame *Frame, int Right, int Bottom);

    bool m_deferShifts = true;
};
