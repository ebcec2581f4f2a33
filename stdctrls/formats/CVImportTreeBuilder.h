#pragma once
// Builds an imported tree under its central topic, one topic at a time in
// depth-first order, with the shared importer rules (CVImportBuilder.h):
// place below the previous sibling on the same side, attach, apply the
// parent's expansion. Every importer whose topics can arrive folded
// (FreeMind, XMind) or that places by the shared rule alone (ConceptDraw
// MINDMAP) builds through it; importers with a placing rule of their own and
// nothing folded (MindManager, folder trees) use CVImportBuilder's steps,
// whose AttachChildNode shifts at once.
//
// Every topic is made expanded and placed by the rules; Finish then lowers
// the hidden branches of folded topics to start at their topic's top, sets
// the branches apart where they overlap (CVImportSpacing.h), folds the
// topics that arrived folded as the user would by hand (innermost first,
// folds inside folds too: each folded topic's next branch on its side
// follows it as it follows a topic without children, and each branch above
// frees at its level what its shown part lost, so that opening any branch
// shows no room kept for what stays folded in it), and stacks the shown
// branches once more where the folds brought them into each other (a
// branch reaching up into the one before it would have its connector lines
// run through that branch's topics). A folded topic left of its parent
// keeps its right edge, its branch following its left edge: grown towards
// its parent, it would reach into the connector lines that pass it. So an
// imported map stands where folding those branches by hand puts them, with
// no two shown topics on each other.
//
// Shifting siblings with their whole subtrees at each fold is a walk of
// most of the map per folded topic, quadratic on large maps. With
// DeferShifts the builder keeps each shift as a pending offset on the moved
// subtree's root, gathers a level's shifts as sums handed to the siblings
// once per parent, reads every position through those offsets, and moves
// each topic once at the end: settling is linear in the number of topics.
// Without, every shift moves the siblings' topics at once (the same
// places, the slow way). The settling lets the open's pulse run
// (CVWorkPulse.h): a cancel ends the import there.

#include "CVImportBuilder.h"

#include <vector>

class TORBChildNode;
class TORBGraphicFrame;
class TORBGraphicNode;

class TCVImportTreeBuilder
{
public:
    // Root (the central topic) is record 0.
    TCVImportTreeBuilder(TORBGraphicFrame *Frame, TORBGraphicNode *Root, const TCVImportRules &Rules,
                         bool DeferShifts = true);

    // Makes the next topic under the record Parent and returns its record.
    // On failure nothing is left of the topic.
    int Add(int Parent, const TCVImportTopic &Topic);
    TORBGraphicNode *Topic(int Index) const { return m_records[size_t(Index)].Topic; }
    int Count() const { return int(m_records.size()); }
    // Where the topic's top is now, shifts not yet applied included.
    int CurrentTop(int Index) const;
    // Sets branches apart, folds, and applies the pending shifts. Call once,
    // after the last Add. The open's pulse runs meanwhile: a cancel throws.
    void Finish();
    // The same after a failure, so that what was made stands where it
    // belongs: without the pulse (a cancel would only throw again) and
    // throwing nothing, so that the failure being handled is the one that
    // goes on. For a handler of the failure before it rethrows.
    void FinishAfterFailure() noexcept;

private:
    // Lets the open's pulse run, unless the import already failed.
    void Breathe() const;

    struct TRecord
    {
        TORBGraphicNode *Topic;
        int Parent;
        int FirstChild = -1;
        int LastChild = -1;
        int PrevSibling = -1;
        int NextSibling = -1;
        // Vertical shift of this topic and its subtree not applied yet.
        int Pending = 0;
        // The topic arrived folded: it folds at the end, once it has children.
        bool Folded = false;
        // Shift to the left applied when the topic folds: on the left side
        // the fold sign goes on the outer edge, so the topic moves over by
        // that much to keep its right edge aligned with its siblings'.
        int Leftward = 0;
    };

    // A record's top in its parent's coordinates: its Top plus its own
    // pending shift (the ancestors' shifts move the parent's coordinates).
    int RelTop(int Index) const;
    void Place(TORBChildNode *Node, int Parent, bool IsLeft);
    void Link(int Index);
    void Attach(TORBChildNode *Node, int Index, const QString &Expand);
    // Where the highest topic of the record's branch stands, in the
    // record's own frame (its topic at its Top, its own pending shift left
    // out).
    int BranchTop(int Index) const;
    // The record arrived folded and has children to hide.
    bool IsFold(int Index) const;
    // How far a branch reaches above its topic's top and below it (its
    // height at least).
    struct TExtent
    {
        int Above = 0;
        int Below = 0;
    };
    // The record's branch extent from its children's (Extents, each in its
    // child's frame); with FoldsShut, folded children count by their box.
    TExtent ExtentOf(int Index, const std::vector<TExtent> &Extents, bool FoldsShut) const;
    // Moves the same-side siblings of the record: those before it down by
    // Above, those after it up by Below.
    void ShiftSiblings(int Index, int Above, int Below);
    // Closes the room of every fold, inner ones first (Order: PostOrder).
    void CloseUpFolds(const std::vector<int> &Order);
    // Moves the record's branch down by Dy (up when negative).
    void ShiftBranch(int Index, int Dy);
    // Sets same-side branches one below the other: of all topics (before
    // folding), or of the shown ones (after).
    void Separate(bool ShownOnly);
    // Every record, children in order before their parent.
    std::vector<int> PostOrder() const;
    // Moves the hidden branch of each folded topic down to start no higher
    // than the topic (its first child would sit 10 above it), and what
    // follows it on its side as far as the branch grew. Folding a topic
    // moves the earlier siblings at every level above it down by what its
    // branch reaches above it; on a large map with thousands of folds that
    // carried whole branches far down the sheet.
    void LowerFoldedBranches(const std::vector<int> &Order);
    // Moves each record's branch down by its shift (relative to its parent's).
    void ApplyShifts(const std::vector<int> &Shifts);
    void Fold(int Index);
    // Moves each branch left by what its folded ancestors and it grew.
    void ApplyLeftward();

    TORBGraphicFrame *m_frame;
    TCVImportRules m_rules;
    bool m_defer;
    bool m_failed = false; // settling after a failure: no pulse
    std::vector<TRecord> m_records;
};
