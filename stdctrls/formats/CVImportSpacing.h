#pragma once
// Keeps the topics of an imported tree off each other. The importers place
// each topic by a local rule (below its previous sibling and that sibling's
// chain of last children, or at an offset stored in the file), which cannot
// see what the rest of a branch does: a first child sits a little above its
// parent, so a deep chain of first children climbs into the branch above
// it, and stored offsets may put whole branches on top of others.
//
// The spacing walks the tree from the leaves up. At each topic, its
// children's branches are taken in order. When stacking, a branch that reaches up above
// the bottom of an earlier branch on its side moves down, whole, to the gap
// below it: placing below a previous sibling's chain of last children does
// not see the rest of that branch, nor the new branch's own first children
// climbing above it; and folding a topic by hand shifts its siblings by the
// whole height of its branch, which keeps them clear only when same-side
// branches do not reach into each other. A branch that overlaps the topic
// itself or a branch of the other side moves down until its topics clear
// them by the gap. A branch that meets none of this keeps its place, so a
// layout without such overlaps comes out unchanged. Moves are vertical only
// and returned as offsets of whole branches, the way the tree builder keeps
// its pending shifts.
//
// Cost: one pass over the tree to gather the branches' boxes; a branch is
// looked into topic by topic only where its box meets another's.

#include <QRect>

#include <vector>

struct TCVSpacedTopic
{
    // Index of the parent among the topics given before this one; -1 for a
    // central topic. Topics come parent first, children in order.
    int Parent = -1;
    // Where the topic is now, in sheet coordinates.
    QRect Box;
    // The side of its parent it stands on.
    bool IsLeft = false;
    // Whether the topic takes part (a hidden topic neither moves nor is in
    // the way; its children are not looked at either).
    bool Counted = true;
};

class TCVImportSpacing
{
public:
    // For each topic, how far down its branch (the topic and everything
    // below it) must move, on top of its ancestors' moves. Without Stack,
    // same-side branches are set apart only where their topics overlap.
    static std::vector<int> Separate(const std::vector<TCVSpacedTopic> &Topics, int Gap,
                                     bool Stack = true);

    // Whether any two counted topics overlap (their boxes share a pixel).
    static bool AnyOverlap(const std::vector<TCVSpacedTopic> &Topics);
};
