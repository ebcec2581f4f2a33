#pragma once
// The window of the drag ghost: the image of the topic being moved, in a
// frameless top-level window of its own that stays on top, so it follows the
// pointer over the side panels and beyond the sheet view's edge. It is
// translucent where the window system blends windows (opaque elsewhere),
// mouse input passes through it to whatever lies below, and it never takes
// the focus.

#include <QImage>
#include <QWidget>

class TORBNodeDragForm : public QWidget
{
    Q_OBJECT

public:
    TORBNodeDragForm();

    // Opacity of the ghost, out of 255.
    static constexpr int AlphaBlendValue = 150;

    const QImage &Image() const { return m_image; }
    void SetImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
