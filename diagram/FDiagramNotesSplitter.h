#pragma once
// The 15-pixel bar above a document window's notes pane: dragging it sets
// the pane's height while the pane is open; the pane's open/close button
// sits in its middle.
#include <QPointer>
#include <QWidget>

class TDiagramNotesSplitter : public QWidget
{
    Q_OBJECT

public:
    TDiagramNotesSplitter(QWidget *pane, QWidget *parent);

signals:
    void Moved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> FPane;
    int FPressY = -1;
    int FPressHeight = 0;
};
