#pragma once
// Builds the topics of an imported tree under its central topic, one topic
// at a time in depth-first order, with the shared importer rules
// (CVImportBuilder.h): place below the previous sibling on the same side,
// attach, apply the parent's expansion.
//
// Collapsing a topic when its first child attaches makes the engine shift
// the same-side siblings at every level above it, each with its whole
// subtree. Done at once that costs a walk of most of the map per folded
// topic, quadratic on large maps. With DeferShifts, the builder keeps each
// shift as an offset on the moved subtree's root instead, reads every
// position the rules need through those offsets, and moves each topic once
// at the end (Finish): the topics end where the immediate shifts put them.

#include <QString>

#include <vector>

class TORBChildNode;
class TORBGraphicFrame;
class TORBGraphicNode;

class TCVFreemindTreeBuilder
{
public:
    // Root: the central topic, record 0.
    TCVFreemindTreeBuilder(TORBGraphicFrame *Frame, TORBGraphicNode *Root, bool DeferShifts);

    // Makes the next topic under the record Parent (an index returned
    // earlier, 0 for the central topic) and returns its index. Left: its
    // side; Expand: "true" or "false", applied when its first child attaches.
    int Add(int Parent, const QString &Text, bool Left, const QString &Notes,
            const QString &Hint, const QString &Expand);
    // Settles the deferred shifts.
    void Finish();

    TORBGraphicNode *Topic(int index) const { return m_records[size_t(index)].Topic; }

private:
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
    };

    // Top of a record relative to its parent's coordinates.
    int RelTop(int index) const;
    void Place(TORBChildNode *node, int parent, bool left);
    void Attach(TORBChildNode *node, int index, const QString &expand);
    // What the engine's sibling shift does when the record collapses or expands.
    void ShiftSiblings(int index, bool collapsing);

    TORBGraphicFrame *m_frame;
    bool m_defer;
    std::vector<TRecord> m_records;
};
