/*
 * Builds the topics the tests use: AddMain registers a central topic with the frame, AddTopic
 * attaches a child, and both keep the node's own measured width and height.
 */
#include "TopicBuilders.h"

TORBMainNode *AddMain(TORBGraphicFrame &frame, const QString &text, int left, int top)
{
    auto *n = new TORBMainNode;
    n->SetFrame(&frame);
    frame.AddNode(n);
    n->SetText(text);
    n->SetBounds(left, top, n->Width(), n->Height());
    return n;
}

TORBChildNode *AddTopic(TORBGraphicNode *parent, const QString &text, int left, int top)
{
    auto *n = new TORBChildNode;
    n->SetText(text);
    n->SetBounds(left, top, n->Width(), n->Height());
    parent->AddChild(n);
    return n;
}
