#include "CVMangermindFrameManager.h"

#include "CVArchiveXml.h"
#include "CVFrameManagerRegistry.h"
#include "CVImportBuilder.h"
#include "CVImportLimits.h"
#include "CVValueConvert.h"
#include "CVXmlTopicWalk.h"
#include "CVXmlTree.h"
#include "ORBChildNode.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"

namespace {

const bool registered = CVRegisterFrameManagerClass(
        oftMangerMind,
        TCVFrameManagerClasses::Of<TCVMangermindFrameManager>("TCVMangermindFrameManager"));

using TElement = TCVXmlTree::TElement;

// A topic's horizontal distance from its parent's right edge, beyond its offset.
constexpr int kSideGap = 30;
// Extra room below the previous sibling, beyond the vertical offset.
constexpr int kBelowGap = 3;

// A topic's offsets; a missing one counts 0.
int OffsetOf(const TCVXmlTree &Xml, TElement offset, QByteArrayView name)
{
    if (!Xml.HasAttribute(offset, name))
        return 0;
    return CVClampImportCoordinate(CVIntegerPart(Xml.Attribute(offset, name)));
}

} // namespace

TCVMangermindFrameManager::TCVMangermindFrameManager()
{
    Q_UNUSED(registered);
}

void TCVMangermindFrameManager::ApplyFont(const TCVXmlTree &Xml, qint32 Element, TCVFont &Font)
{
    // Font elements often carry only some attributes (a colour range has
    // no size or name); a missing one leaves the inherited value.
    if (Xml.HasAttribute(Element, "Size")) {
        const int size = CVIntegerPart(Xml.Attribute(Element, "Size"));
        if (size > 0)
            Font.Size = size;
    }
    const QString name = Xml.Attribute(Element, "Name");
    if (!name.isEmpty())
        Font.Name = name;
}

void TCVMangermindFrameManager::DoOpen(const QString &FileName, TORBGraphicFrame *Frame)
{
    TCVXmlTree xml;
    if (!CVReadArchiveXml(FileName, QStringLiteral("Document.xml"), xml))
        return;
    const TElement root = xml.Root();
    if (!xml.IsNamed(root, "ap:Map"))
        return;
    const TElement central = xml.Path(root, {"ap:OneTopic", "ap:Topic"});
    QString text = xml.Attribute(xml.Child(central, "ap:Text"), "PlainText");
    if (text.isNull())
        text = QStringLiteral("");
    TORBGraphicFrame *frame = InitFrame(text, Frame);

    TORBMainNode *main = TCVImportBuilder::NewMainNode(frame, text);
    // The central topic keeps its default font unless the map names one.
    TCVFont font = main->Font();
    font.Size = TCVFont().Size;
    const TElement labelFont = xml.Path(
            root, {"ap:StyleGroup", "ap:LabelTopicDefaultsGroup", "ap:DefaultText", "ap:Font"});
    if (labelFont != TCVXmlTree::kNone)
        ApplyFont(xml, labelFont, font);
    main->SetFont(font);
    main->SetBounds((TCVImportBuilder::kSheetSize - TCVImportBuilder::kMainWidth) / 2,
                    (TCVImportBuilder::kSheetSize - TCVImportBuilder::kMainHeight) / 2,
                    TCVImportBuilder::kMainWidth, TCVImportBuilder::kMainHeight);
    // A font taken from the map lays the topic out again (never narrower).
    if (labelFont != TCVXmlTree::kNone)
        main->AdjustAll();

    TCVImportRules rules;
    rules.ParentFont = true;
    TCVImportCounter counter;
    try {
        CVWalkXmlTopics(xml, xml.FirstChild(xml.Child(central, "ap:SubTopics")),
                        static_cast<TORBGraphicNode *>(main), "ap:SubTopics", "ap:Topic",
                        "ap:SubTopics",
                        [&](TElement c, TORBGraphicNode *parent, int depth) -> TORBGraphicNode * {
            TCVImportCounter::CheckDepth(depth + 1);
            counter.Add();

            TORBChildNode *node = TCVImportBuilder::NewChildNode(frame, parent, rules);
            try {
                const TElement textElement = xml.Child(c, "ap:Text");
                node->SetText(xml.Attribute(textElement, "PlainText"));
                const TElement range = xml.Child(textElement, "ap:FontRange");
                if (range != TCVXmlTree::kNone) {
                    TCVFont topicFont = node->Font();
                    ApplyFont(xml, range, topicFont);
                    node->SetFont(topicFont);
                }
                const TElement offset = xml.Child(c, "ap:Offset");
                const int dx = OffsetOf(xml, offset, "CX");
                const int dy = OffsetOf(xml, offset, "CY");
                // A main topic's horizontal offset is the room between it and
                // the central topic's facing edge: the right edge on the
                // right, the left edge on the left (negative there). Below
                // the main topics every topic stays on its branch's side,
                // whatever the sign of its offset.
                const bool isLeft = depth == 0 ? dx < 0 : parent->IsLeft();
                node->SetIsLeft(isLeft);
                int x, y;
                if (TORBGraphicNode *previous = TCVImportBuilder::PreviousSibling(parent, isLeft)) {
                    y = CVClampImportPosition(qint64(previous->Top()) + previous->Height() + dy
                                              + kBelowGap);
                    GetLevelMaxTop(previous, y);
                    // In line with the siblings before it: a topic nearer to
                    // its parent than a later sibling would stand in the way
                    // of that sibling's connector line.
                    x = TCVImportBuilder::InLineWith(previous, node, isLeft);
                } else {
                    // A left-side first child at top 0 is put 10 above its parent
                    // when attached.
                    y = isLeft ? 0 : parent->Top() - 10;
                    const qint64 room = qAbs(qint64(dx)) + kSideGap;
                    x = CVClampImportPosition(isLeft ? qint64(parent->Left()) - room - node->Width()
                                                     : qint64(parent->Left()) + parent->Width() + room);
                }
                node->SetBounds(x, y, node->Width(), node->Height());
                TCVImportBuilder::AttachChildNode(node, parent, QStringLiteral("true"));
            } catch (...) {
                delete node;
                throw;
            }
            return node;
        });
    } catch (...) {
        // What was made stands clear of the rest all the same.
        TCVImportBuilder::SeparateBranches(main, TCVImportRules().Gap);
        throw;
    }
    // Stored offsets do not see the branches beside them.
    TCVImportBuilder::SeparateBranches(main, TCVImportRules().Gap);
}
