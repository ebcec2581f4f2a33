#pragma once
// The drag ghost: while a topic is dragged to move it, a translucent copy of
// its image follows the pointer over the screen, keeping the grabbed point
// under it. There is one ghost per process, NodeDragObject, with one window
// of its own (DragForm), placed in screen coordinates.

#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;
class TCVGraphic;
class TORBNodeDragForm;

class TORBNodeDragObject
{
public:
    TORBNodeDragObject() = default;
    virtual ~TORBNodeDragObject() = default;

    TORBNodeDragObject(const TORBNodeDragObject &) = delete;
    TORBNodeDragObject &operator=(const TORBNodeDragObject &) = delete;

    // The graphic whose image is copied (the dragged topic's own drawing).
    TCVGraphic *SourceCanvas = nullptr;
    // Bounds of the dragged topic; only the width and height are used.
    QRect SourceRect;
    // Where the pointer took hold of the topic, relative to its top-left, so
    // the ghost keeps that offset from the pointer.
    QPoint StartPoint;
    // The sheet view whose drag shows the ghost: its going ends the ghost.
    QPointer<QWidget> Host;

    // Pointer positions are screen coordinates; without one, where the
    // pointer is now.
    void Show();
    void Show(const QPoint &pointer);
    void Hide();
    void Move();
    void Move(const QPoint &pointer);

    // The last pointer position given to Show or Move.
    QPoint Pointer() const { return m_pointer; }

protected:
    virtual void DoShow() = 0;
    virtual void DoHide() = 0;
    virtual void DoMove() = 0;

    QPoint m_pointer;
};

class TORBNodeDragObjectEx : public TORBNodeDragObject
{
public:
    TORBNodeDragObjectEx();
    // Frees the ghost window, but only while the application still exists:
    // a window is never destroyed after it.
    ~TORBNodeDragObjectEx() override;

    bool IsShow() const { return FIsShow; }

protected:
    // Creates the window on first use (only while a QApplication exists),
    // snapshots the topic once per drag, puts the window at the pointer less
    // StartPoint and shows it without stealing activation.
    void DoShow() override;
    void DoHide() override;
    void DoMove() override;

private:
    void AdjustPosition();

    bool FIsShow = false;
};

// The one drag object of the process, made when the engine is loaded.
extern TORBNodeDragObject *const NodeDragObject;

// The ghost window; none before the first drag of a run. The application's
// ownership list frees it when the program ends.
TORBNodeDragForm *DragForm();
