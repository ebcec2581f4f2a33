/*
 * Extends the sheet frame so the in-place editor takes the edited topic's font and vertical place.
 * It also copies each balloon hint that is shown or hidden into m_balloon before passing the call
 * on to TORBGraphicFrame.
 */
#include "ORBFrameEx.h"

#include "ORBGraphicNode.h"
#include "ORBNodeBase.h"

TORBFrameEx::TORBFrameEx() = default;

TORBFrameEx::~TORBFrameEx() = default;

void TORBFrameEx::DoShowEdit()
{
    if (TORBGraphicNode *node = EditNode())
        SetEditFont(node->Font());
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

void TORBFrameEx::ShowBalloonHint(const QString &Title, const QString &Description,
                                  const QPoint &sheetPoint)
{
    m_balloon.Visible = true;
    m_balloon.Title = Title;
    m_balloon.Description = Description;
    m_balloon.At = sheetPoint;
    TORBGraphicFrame::ShowBalloonHint(Title, Description, sheetPoint);
}

void TORBFrameEx::HideBalloonHint()
{
    m_balloon.Visible = false;
    TORBGraphicFrame::HideBalloonHint();
}

void TORBFrameEx::DoMouseLeaveNode(TORBGraphicNode *Sender)
{
    // Cleared directly rather than through HideBalloonHint, so here only the record changes.
    m_balloon.Visible = false;
    TORBGraphicFrame::DoMouseLeaveNode(Sender);
}
