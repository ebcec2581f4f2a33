#pragma once
// The concrete sheet frame of the node controls: the in-place editor edits
// in the topic's own font and sits centred vertically on a central topic,
// and the frame keeps a record of the balloon hint the topic markers show.

#include "ORBGraphicFrame.h"

#include <QPoint>
#include <QString>

class TORBFrameEx : public TORBGraphicFrame
{
public:
    TORBFrameEx();
    ~TORBFrameEx() override;

    // The in-place editor is opening: copy the current topic's font into
    // EditFont so typing looks like the topic.
    void DoShowEdit() override;
    // On a central topic the editor is centred vertically on it; elsewhere
    // it sits at the topic's top. Sheet coordinates; 0 when closed.
    int EditTop(int editorHeight) const override;

    // The balloon hint now shown by the topic markers (a title and a
    // description at a sheet point); the views show it.
    struct TBalloonHint
    {
        bool Visible = false;
        QString Title;
        QString Description;
        QPoint At;
    };
    const TBalloonHint &BalloonHint() const { return m_balloon; }
    void ShowBalloonHint(const QString &Title, const QString &Description,
                         const QPoint &sheetPoint) override;
    void HideBalloonHint() override;
    // Leaving a topic also takes its balloon hint away.
    void DoMouseLeaveNode(TORBGraphicNode *Sender) override;

private:
    TBalloonHint m_balloon;
};
