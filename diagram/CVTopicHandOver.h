#pragma once
// What a move of topics keeps that a copy does not: each topic's identifier
// (topic hyperlinks and map files name topics by it) and its link lines in
// both directions. The editor copies topics where the user moves them (a
// central topic dropped on a topic, a cut branch pasted, a topic made
// central); these hand the identity over from the old topics to the new.

class TORBGraphicNode;

// Makes each topic of copy's branch stand in for the topic of source's
// branch at the same place (both walked as TORBChildNode::AssignTo copies:
// parents before children, children in order, topic controls only). A link
// line that then joins two sheets is deleted.
void CV_HandOverBranch(TORBGraphicNode *source, TORBGraphicNode *copy);

// Turns a central topic (a root of its sheet, or a pasted copy of one) into
// a topic control in its place: the control takes its content, its children
// move to it in their order, and a root's identifier and link lines go with
// them; the central topic is deleted. Answers the control.
TORBGraphicNode *CV_MakeTopicControl(TORBGraphicNode *central);
