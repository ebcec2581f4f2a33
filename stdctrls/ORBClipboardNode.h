#pragma once
// Copy, cut and paste of topics inside the editor; the system clipboard is
// not involved. Only a reference to one topic is kept. A cut topic stays in
// its tree, hidden with its subtree, and is deleted once the cut is settled:
// after its paste, when another copy or cut takes its place, or on Clear and
// destruction. Paste gives the target's sheet a deep copy, which the sheet
// attaches through its ordinary drop handling.

#include "CVNodeRef.h"
#include "ORBNodeBase.h"

#include <functional>

class TORBClipboardNode
{
public:
    TORBClipboardNode();
    // A pending cut is settled by deleting its topic; a copy's original stays.
    ~TORBClipboardNode();

    TORBClipboardNode(const TORBClipboardNode &) = delete;
    TORBClipboardNode &operator=(const TORBClipboardNode &) = delete;

    // The held topic, or none. A topic destroyed elsewhere (deleted by the
    // user, or with its sheet or document) is forgotten.
    TORBGraphicNode *Node() const;
    // True while the held topic is a pending cut, still hidden in its tree.
    bool IsCut() const { return m_isCut && Node(); }

    void Clear();
    // The class of a topic the clipboard can hold: exactly TORBChildNode or
    // TORBMainNode; an empty reference for anything else.
    static TCVNodeManagerClasses GetClass(const TORBGraphicNode *Node);
    void Copy(TORBGraphicNode *ANode);
    void Cut(TORBGraphicNode *ANode);
    // Deletes a topic with its subtree (failures ignored); forgets it when
    // it is the held one.
    void Delete(TORBGraphicNode *Node);
    // Sets the visibility of a topic and of all its descendants.
    static void HideNode(TORBGraphicNode *Node, bool Visible);
    // Whether a paste onto toNode can attach a copy: something is held and
    // still on a sheet, and toNode is a visible topic on a sheet that is not
    // the cut topic or inside it. A held topic that left its sheet is
    // deleted and forgotten.
    bool GetIsPaste(TORBGraphicNode *toNode);
    // Puts a deep copy under toNode and returns it, or nullptr if nothing was
    // attached (a pending cut is then untouched). Pasting a cut deletes the
    // original and the clipboard holds the pasted copy from then on.
    TORBGraphicNode *Paste(TORBGraphicNode *toNode);

    // Runs when a paste completes a cut, after the copy is attached and
    // before the cut topic is deleted: the editor hands what a move keeps
    // (identifiers, link lines) from the cut branch to its copy.
    std::function<void(TORBGraphicNode *Cut, TORBGraphicNode *Copy)> OnCutPasted;

private:
    void Hold(TORBGraphicNode *node, bool cut);
    // Whether a topic is the cut topic or lies inside it (it would go when
    // the cut completes).
    bool InsideCut(const TORBGraphicNode *node) const;

    TCVNodeManagerClasses Aclassnode;
    // A destroyed topic is never found again.
    TCVNodeRef m_node;
    bool m_isCut = false;
};
