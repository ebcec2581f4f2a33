#include "ORBNodeDragForm.h"

#include <QPainter>

// A tool tip's window type keeps the window manager out of the way: no frame,
// no placement of its own, no taking the focus, and it stays above the rest.
TORBNodeDragForm::TORBNodeDragForm()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("DragForm"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // The window system blends the whole window when it can; without a
    // compositor the image shows opaque.
    setWindowOpacity(AlphaBlendValue / 255.0);
    hide();
}

void TORBNodeDragForm::SetImage(const QImage &image)
{
    m_image = image;
    update();
}

void TORBNodeDragForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(0, 0, m_image);
}
