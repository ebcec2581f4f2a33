#pragma once
// The concrete sheet frame of the node controls: the in-place editor edits
// in the topic's own font (centred vertically on a central topic), and the
// frame carries the balloon hint that the topic markers show.

#include "ORBGraphicFrame.h"

#include "CVGraphicStyle.h"

#include <QPoint>
#include <QString>

#include <functional>

class TORBFrameEx : public TORBGraphicFrame
{
public:
    TORBFrameEx();
    ~TORBFrameEx() override;

    // Called while the in-place editor opens on the current topic: the
    // editor takes a copy of that topic's font.
    void DoShowEdit() override;
    // The font of the in-place editor (the topic's font when it opened).
    const TCVFont &EditFont() const { return m_editFont; }
    // Where the editor's top goes for an editor of that height: on a central
    // topic centred vertically on it, otherwise the topic's top. Sheet
    // coordinates; 0 when the editor is closed.
    int EditTop(int editorHeight) const;

    // The balloon hint of the topic markers: a title and a description shown
    // at a sheet point (the view turns it into a screen point).
    struct TBalloonHint
    {
        bool Visible = false;
        QString Title;
        QString Description;
        QPoint At;
    };
    const TBalloonHint &BalloonHint() const { return m_balloon; }
    void ShowBalloonHint(const QString &title, const QString &description, const QPoint &sheetPoint);
    void HideBalloonHint();
    // Told whenever the balloon hint appears, changes or goes.
    std::function<void(TORBFrameEx *)> OnBalloonHintChanged;

    // Leaving a topic also takes its balloon hint away.
    void DoMouseLeaveNode(TORBGraphicNode *Sender) override;

private:
    TCVFont m_editFont;
    TBalloonHint m_balloon;
};
