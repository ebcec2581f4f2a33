#pragma once
// The window of the drag ghost: the image of the topic being moved, drawn
// translucent over the sheet view it is dragged on. Mouse input passes
// through it to the view below, and it never takes the focus.

#include <QImage>
#include <QWidget>

class TORBNodeDragForm : public QWidget
{
    Q_OBJECT

public:
    explicit TORBNodeDragForm(QWidget *parent = nullptr);

    // Opacity of the ghost, out of 255.
    static constexpr int AlphaBlendValue = 150;

    const QImage &Image() const { return m_image; }
    void SetImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
