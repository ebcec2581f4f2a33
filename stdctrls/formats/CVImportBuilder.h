#pragma once
// What the importers (FreeMind, XMind, folder trees, ConceptDraw MINDMAP,
// MindManager) share when they turn their input into topics: the central
// topic of a sheet, a topic under a parent with its font, height, side and
// place below its previous sibling, and the parent's expansion. Importers
// make topics with Tag 0 and no stored identifier.
//
// Typical use, for each topic of the input (iteratively, not recursively):
//   TCVImportTopic t;  t.Text = ...; t.IsLeft = ...; t.Expand = "false";
//   TORBChildNode *n = TCVImportBuilder::AddChildNode(frame, parent, t, rules);
// or, where an importer places topics by its own rule (MindManager), the
// three steps NewChildNode, (text, side and place), AttachChildNode.

#include "CVEngineTypes.h"
#include "CVGraphicStyle.h"

#include <QList>
#include <QSize>
#include <QString>

class TORBChildNode;
class TORBGraphicFrame;
class TORBGraphicNode;
class TORBMainNode;

// How one importer makes its topics.
struct TCVImportRules
{
    // true: inherit the parent's font name and size; false: size 12.
    bool ParentFont = false;
    // The text whose height (+ 2) is a topic's height.
    QString HeightSample = QStringLiteral("Ay");
    // Pixels between a topic and its previous sibling on the same side.
    int Gap = 10;
};

// One topic as an importer read it.
struct TCVImportTopic
{
    QString Text;
    bool IsLeft = false;
    int Width = -1; // when set (folder import): the topic's width after its text
    QString Hint;
    QString Description;
    QString Link;
    TORBLinkType LinkType = nlURL;
    QList<int> Icons;
    // "true" expanded, "false" collapsed; takes effect with the first child.
    QString Expand = QStringLiteral("true");
    // The text's extent in ExtentFont, measured ahead (in worker threads):
    // a topic given that font takes it instead of shaping its text again.
    QSize Extent;
    TCVFont ExtentFont;
};

class TCVImportBuilder
{
public:
    // The editor's sheets are 3000 x 3000; central topics go in the middle.
    static constexpr int kSheetSize = 3000;
    static constexpr int kMainWidth = 100;
    static constexpr int kMainHeight = 65;
    static constexpr int kFontSize = 12;

    // A central topic on the sheet: text, 100 x 65 centred on the sheet
    // (1450, 1467) (wider when its text needs it), font size 12. Importers
    // with their own size, place or font change them afterwards.
    static TORBMainNode *NewMainNode(TORBGraphicFrame *Frame, const QString &Text);

    // A topic on the sheet, not attached yet: font (size 12 or the
    // parent's name and size), curved connector line, height of the rules'
    // sample text + 2.
    static TORBChildNode *NewChildNode(TORBGraphicFrame *Frame, TORBGraphicNode *Parent,
                                       const TCVImportRules &Rules);
    // Sets the side and places the topic (its text already set): below the
    // last child of Parent on the same side (Gap below it, and below that
    // sibling's chain of last children), in line with it (InLineWith); the
    // first left-side child 10 above the parent's top and 50 left of it;
    // the first right-side child at (0, 0), which attaching places beside
    // the parent.
    // The left edge of a topic in line with its previous sibling on its
    // side: the same left edge on the right side, the same right edge on
    // the left side.
    static int InLineWith(const TORBGraphicNode *Previous, const TORBGraphicNode *Node, bool IsLeft);
    static void PlaceChildNode(TORBChildNode *Node, TORBGraphicNode *Parent, bool IsLeft, int Gap);
    // Attaches the topic with its expansion text, then applies the parent's
    // ("true" when it has none) and shows the topic when the parent is
    // expanded and visible. Raises CVConvertError for an expansion text
    // that is not a boolean.
    static void AttachChildNode(TORBChildNode *Node, TORBGraphicNode *Parent,
                                const QString &Expand);
    // What an imported topic carries: its icons, text and width (set
    // before placing, which depends on them) and its hint, notes and link.
    static void SetTopicContent(TORBChildNode *Node, const TCVImportTopic &Topic);
    static void SetTopicDetails(TORBChildNode *Node, const TCVImportTopic &Topic);
    // Notes as the program keeps them: every line ending CR LF. A map file
    // gives back no other line end, so a bare LF or CR taken from a foreign
    // file would change at the first reopen.
    static QString NotesText(const QString &Notes);
    // All of it for one topic; returns the attached topic.
    static TORBChildNode *AddChildNode(TORBGraphicFrame *Frame, TORBGraphicNode *Parent,
                                       const TCVImportTopic &Topic, const TCVImportRules &Rules);

    // Moves the shown branches under Central that overlap others down
    // until they clear them by Gap (CVImportSpacing.h); a branch that
    // overlaps nothing stays.
    static void SeparateBranches(TORBGraphicNode *Central, int Gap);

    // The previous sibling on a side: the last child of Parent whose side
    // is IsLeft, or none.
    static TORBGraphicNode *PreviousSibling(TORBGraphicNode *Parent, bool IsLeft);
};
