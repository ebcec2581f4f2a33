#pragma once
// The depth-first walk the XML importers share over a topic tree: topics in
// document order, each one's children (in a container element) before its
// next sibling, without recursion so that deep files are safe. Group
// elements met among the topics are read through, their topics going under
// the same parent; other elements are skipped.

#include "CVXmlTree.h"

#include <QByteArrayView>

#include <vector>

// Visit(topic, parent, depth) makes the topic under parent (depth is the
// parent's depth below the central topic) and returns what its own children
// go under. First is the first element under Root.
template <typename TParent, typename TVisit>
void CVWalkXmlTopics(const TCVXmlTree &Xml, TCVXmlTree::TElement First, TParent Root,
                     QByteArrayView GroupName, QByteArrayView TopicName,
                     QByteArrayView ChildrenName, TVisit &&Visit)
{
    using TElement = TCVXmlTree::TElement;
    struct TPending
    {
        TElement Next; // the next element to look at
        TParent Parent; // what the topics found go under
        int Depth;      // the parent's depth below the central topic
    };
    std::vector<TPending> pending;
    pending.push_back({First, Root, 0});
    while (!pending.empty()) {
        TPending &top = pending.back();
        const TElement c = top.Next;
        if (c == TCVXmlTree::kNone) {
            pending.pop_back();
            continue;
        }
        top.Next = Xml.NextSibling(c);
        const TParent parent = top.Parent;
        const int depth = top.Depth;
        if (Xml.IsNamed(c, GroupName)) {
            pending.push_back({Xml.FirstChild(c), parent, depth});
            continue;
        }
        if (!Xml.IsNamed(c, TopicName))
            continue;
        const TParent node = Visit(c, parent, depth);
        const TElement children = Xml.Child(c, ChildrenName);
        if (children != TCVXmlTree::kNone)
            pending.push_back({Xml.FirstChild(children), node, depth + 1});
    }
}
