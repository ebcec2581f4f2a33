#include "ORBFrameEx.h"

#include "ORBGraphicNode.h"
#include "ORBNodeBase.h"

TORBFrameEx::TORBFrameEx() = default;

TORBFrameEx::~TORBFrameEx() = default;

void TORBFrameEx::DoShowEdit()
{
    if (TORBGraphicNode *node = EditNode())
        m_editFont = node->Font();
    TORBGraphicFrame::DoShowEdit();
}

int TORBFrameEx::EditTop(int editorHeight) const
{
    const TORBGraphicNode *node = EditNode();
    if (!node)
        return 0;
    if (TORBNodeBase::IsMainNodeClass(node))
        return node->Top() + (node->Height() - editorHeight) / 2;
    return node->Top();
}

void TORBFrameEx::ShowBalloonHint(const QString &title, const QString &description,
                                  const QPoint &sheetPoint)
{
    m_balloon.Visible = true;
    m_balloon.Title = title;
    m_balloon.Description = description;
    m_balloon.At = sheetPoint;
    if (OnBalloonHintChanged)
        OnBalloonHintChanged(this);
}

void TORBFrameEx::HideBalloonHint()
{
    if (!m_balloon.Visible)
        return;
    m_balloon.Visible = false;
    if (OnBalloonHintChanged)
        OnBalloonHintChanged(this);
}

void TORBFrameEx::DoMouseLeaveNode(TORBGraphicNode *Sender)
{
    HideBalloonHint();
    TORBGraphicFrame::DoMouseLeaveNode(Sender);
}
