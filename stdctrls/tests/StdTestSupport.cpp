/*
 * Support for the node-control tests: one shared icon list, a drop handler that reattaches and
 * places a topic, two renderers, and a main that hands RunTests a setup installing the fixed text
 * measure.
 */
#include "StdTestSupport.h"

#include "ORBGraphicFrame.h"

#include <QPainter>

TCVImageList &TestIcons()
{
    // Built on the first call and kept, so every caller gets the same list, in the order red,
    // green, blue, black.
    static TCVImageList list = [] {
        TCVImageList l;
        for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)}) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(c);
            l.Add(image);
        }
        return l;
    }();
    return list;
}

void AttachDropped(TORBGraphicNode *Sender, TORBGraphicNode *DestNode)
{
    TORBGraphicNode *node = Sender;
    // Dropping a topic on its own parent, on itself or on one of its descendants changes nothing.
    if (DestNode == node->ParentNode() || node == DestNode || node->IsAncestorOf(DestNode))
        return;
    // A main node cannot be attached as it is, so a child-node copy takes its place and the
    // original is deleted.
    if (TORBNodeBase::IsMainNodeClass(node)) {
        auto *copy = new TORBChildNode;
        copy->SetFrame(node->Frame());
        copy->Assign(static_cast<TORBChildNode *>(node));
        node->Delete();
        node = copy;
    }
    int left, top;
    // Placed 10 below the target's last child at that child's left edge; with no children, 50
    // beside the target on its side and 10 above its top.
    if (TORBGraphicNode *last = DestNode->LastChild()) {
        top = last->Top() + last->Height() + 10;
        left = last->Left();
    } else {
        left = DestNode->IsLeft() ? DestNode->Left() - node->Width() - 50
                                  : DestNode->Left() + DestNode->Width() + 50;
        top = DestNode->Top() - 10;
    }
    DestNode->AddChild(node);
    node->Move(0, left, top);
}

QImage Render(TCVGraphic *graphic, int width, int height)
{
    QImage image = WhiteImage(width, height);
    QPainter painter(&image);
    graphic->Draw(painter);
    return image;
}

QImage RenderOnView(TCVGraphic *graphic, int width, int height)
{
    QImage image = WhiteImage(width, height);
    QPainter painter(&image);
    painter.translate(graphic->Left(), graphic->Top());
    graphic->Paint(painter);
    return image;
}

int main(int argc, char **argv)
{
    return RunTests(argc, argv, [] {
        TORBChildNode::SetTextMeasure([](const TORBChildNode &, const QString &text) {
            return QSize(kCharWidth * int(text.size()), kTextHeight);
        });
    });
}
