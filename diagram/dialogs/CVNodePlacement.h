#pragma once
// Where an attached topic goes: below the last child of its new parent, or,
// for a parent without children, 50 pixels beside it on the parent's side.
// The re-parent dialog uses it, and so does the drop of a dragged topic.

class TORBGraphicNode;

// Takes node out of its present parent's children, appends it to parent's
// children and moves it (with its subtree) to its place. Does nothing when
// parent is node itself or lies in node's subtree.
void CV_AttachBelowLastChild(TORBGraphicNode *node, TORBGraphicNode *parent);
