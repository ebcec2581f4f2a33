#pragma once
// Shows the translucent dock preview for the QDockWidgets of a main window.
// While a dock widget is dragged, QMainWindow shows the drop target with a
// rubber band of its own ("qt_rubberband"); this follows that
// marker with a TORBTransparentDragDockObject and keeps Qt's own marker
// invisible, so the user sees only the translucent preview.

#include <QObject>
#include <QPointer>

#include <memory>

class QMainWindow;
class QWidget;
class TORBTransparentDragDockObject;

class TORBDockDragPreview : public QObject
{
    Q_OBJECT

public:
    // Once per main window; owned by it. Answers the existing one on a
    // second call.
    static TORBDockDragPreview *Install(QMainWindow *mainWindow);
    ~TORBDockDragPreview() override;

    // The drag in progress, nullptr between drags.
    TORBTransparentDragDockObject *DragObject() const { return m_drag.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TORBDockDragPreview(QMainWindow *mainWindow);
    void watchMarker(QObject *child);
    void follow();
    void finish();

    QPointer<QMainWindow> m_mainWindow;
    QPointer<QWidget> m_marker;
    std::unique_ptr<TORBTransparentDragDockObject> m_drag;
};
