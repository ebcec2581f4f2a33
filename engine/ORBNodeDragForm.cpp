#include "ORBNodeDragForm.h"

#include <QPainter>

TORBNodeDragForm::TORBNodeDragForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DragForm"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TORBNodeDragForm::SetImage(const QImage &image)
{
    m_image = image;
    update();
}

void TORBNodeDragForm::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(AlphaBlendValue / 255.0);
    painter.drawImage(0, 0, m_image);
}
