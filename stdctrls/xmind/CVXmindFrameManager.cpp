#include "CVXmindFrameManager.h"

#include "CVArchiveXml.h"
#include "CVFrameManagerRegistry.h"
#include "CVImportBuilder.h"
#include "CVImportLimits.h"
#include "CVImportTreeBuilder.h"
#include "CVXmlTopicWalk.h"
#include "CVXmlTree.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

namespace {

const bool registered = CVRegisterFrameManagerClass(
        oftXMind, TCVFrameManagerClasses::Of<TCVXmindFrameManager>("TCVXmindFrameManager"));

using TElement = TCVXmlTree::TElement;

} // namespace

TCVXmindFrameManager::TCVXmindFrameManager()
{
    Q_UNUSED(registered);
}

void TCVXmindFrameManager::DoOpen(const QString &FileName, TORBGraphicFrame *Frame)
{
    TCVXmlTree xml;
    if (!CVReadArchiveXml(FileName, QStringLiteral("content.xml"), xml))
        return;
    const TElement root = xml.Root();
    if (!xml.IsNamed(root, "xmap-content"))
        return;
    TORBGraphicFrame *frame = Frame;
    TCVImportCounter counter;
    for (TElement sheet = xml.FirstChild(root); sheet != TCVXmlTree::kNone;
         sheet = xml.NextSibling(sheet)) {
        frame = InitFrame(xml.Text(xml.Child(sheet, "title")), frame);
        ReadSheet(xml, sheet, frame, counter);
    }
}

void TCVXmindFrameManager::ReadSheet(const TCVXmlTree &Xml, qint32 Sheet, TORBGraphicFrame *Frame,
                                     TCVImportCounter &Counter)
{
    const TElement root = Xml.Child(Sheet, "topic");
    TORBMainNode *main = TCVImportBuilder::NewMainNode(Frame, Xml.Text(Xml.Child(root, "title")));
    // The size is 100 x 65 whatever the hint and notes; the layout only
    // widens it for a text that needs more.
    main->SetHint(Xml.Text(Xml.Path(root, {"labels", "label"})));
    main->SetDescription(Xml.Text(Xml.Path(root, {"notes", "plain"})));

    TCVImportRules rules;
    rules.Gap = 10;
    TCVImportTreeBuilder builder(Frame, main, rules, m_deferShifts);
    try {
        // Depth first in document order, as the topics of each group come: a
        // topic's place depends on its previous sibling's finished subtree.
        // Every group ("topics"), whatever its type, gives children of the
        // same topic; parents are the builder's records (0 is the central one).
        CVWalkXmlTopics(Xml, Xml.FirstChild(Xml.Child(root, "children")), 0, "topics", "topic",
                        "children", [&](TElement c, int parent, int depth) {
            TCVImportCounter::CheckDepth(depth + 1);
            Counter.Add();
            const TElement title = Xml.Child(c, "title");
            TCVImportTopic topic;
            topic.Text = title == TCVXmlTree::kNone ? DefaultTitle() : Xml.Text(title);
            topic.IsLeft = false;
            topic.Hint = Xml.Text(Xml.Path(c, {"labels", "label"}));
            topic.Description = Xml.Text(Xml.Path(c, {"notes", "plain"}));
            topic.Expand = Xml.Attribute(c, "branch") == QLatin1String("folded")
                                 ? QStringLiteral("false")
                                 : QStringLiteral("true");
            const int index = builder.Add(parent, topic);
            TORBGraphicNode *node = builder.Topic(index);
            GrowScrollRanges(Frame, node->Left() + node->Width(),
                             builder.CurrentTop(index) + node->Height());
            return index;
        });
    } catch (...) {
        // What was made stands where it belongs.
        builder.Finish();
        throw;
    }
    builder.Finish();
    // Finish may have moved branches down: the sheet still reaches past
    // every topic (the manager's own ranges keep their steps).
    int bottom = 0, right = 0;
    for (int i = 0; i < builder.Count(); ++i) {
        TORBGraphicNode *node = builder.Topic(i);
        right = qMax(right, node->Left() + node->Width());
        bottom = qMax(bottom, node->Top() + node->Height());
    }
    if (Frame->HorzRange() < right + kScrollStep)
        Frame->SetHorzRange(right + kScrollStep);
    if (Frame->VertRange() < bottom + kScrollStep)
        Frame->SetVertRange(bottom + kScrollStep);
}

void TCVXmindFrameManager::GrowScrollRanges(TORBGraphicFrame *Frame, int Right, int Bottom)
{
    // The ranges grow by 500 at most once per topic and direction. One step
    // is not enough for a topic placed far out (a long title), and the sheet
    // may have grown further already: its ranges are never cut back, and
    // always reach past the topic.
    if (FHScrollRange < Right) {
        FHScrollRange += kScrollStep;
        const int needed = qMax(FHScrollRange, Right + kScrollStep);
        if (Frame->HorzRange() < needed)
            Frame->SetHorzRange(needed);
    }
    if (FVScrollRange < Bottom) {
        FVScrollRange += kScrollStep;
        const int needed = qMax(FVScrollRange, Bottom + kScrollStep);
        if (Frame->VertRange() < needed)
            Frame->SetVertRange(needed);
    }
}
