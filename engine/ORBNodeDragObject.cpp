#include "ORBNodeDragObject.h"

#include "CVGraphic.h"
#include "ORBNodeDragForm.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>

namespace {

QPointer<TORBNodeDragForm> g_dragForm;

// The window lives on a view: it goes with that view, and so with the
// application that owns the views, and is never destroyed after it.
TORBNodeDragForm *EnsureDragForm(QWidget *host)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !host)
        return g_dragForm;
    if (!g_dragForm)
        g_dragForm = new TORBNodeDragForm(host);
    else if (g_dragForm->parentWidget() != host)
        g_dragForm->setParent(host);
    return g_dragForm;
}

TORBNodeDragObjectEx g_nodeDragObject;

} // namespace

TORBNodeDragObject *const NodeDragObject = &g_nodeDragObject;

TORBNodeDragForm *DragForm()
{
    return g_dragForm;
}

void TORBNodeDragObject::Show()
{
    Show(QCursor::pos());
}

void TORBNodeDragObject::Show(const QPoint &pointer)
{
    m_pointer = pointer;
    DoShow();
}

void TORBNodeDragObject::Hide()
{
    DoHide();
}

void TORBNodeDragObject::Move()
{
    Move(QCursor::pos());
}

void TORBNodeDragObject::Move(const QPoint &pointer)
{
    m_pointer = pointer;
    DoMove();
}

TORBNodeDragObjectEx::TORBNodeDragObjectEx() = default;

TORBNodeDragObjectEx::~TORBNodeDragObjectEx()
{
    if (g_dragForm && QCoreApplication::instance())
        delete g_dragForm.data();
    g_dragForm.clear();
}

void TORBNodeDragObjectEx::DoShow()
{
    if (FIsShow)
        return;
    TORBNodeDragForm *form = EnsureDragForm(Host);
    if (!form)
        return;
    FIsShow = true;
    const int W = SourceRect.width(), H = SourceRect.height();
    QImage image(qMax(1, W), qMax(1, H), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (SourceCanvas && W > 0 && H > 0) {
        QPainter painter(&image);
        SourceCanvas->Paint(painter);
    }
    form->resize(image.size());
    form->SetImage(image);
    AdjustPosition();
    form->raise();
    form->show();
}

void TORBNodeDragObjectEx::DoMove()
{
    if (g_dragForm && FIsShow)
        AdjustPosition();
}

void TORBNodeDragObjectEx::AdjustPosition()
{
    QWidget *host = g_dragForm ? g_dragForm->parentWidget() : nullptr;
    if (!host)
        return;
    g_dragForm->move(host->mapFromGlobal(m_pointer) - StartPoint);
}

void TORBNodeDragObjectEx::DoHide()
{
    if (g_dragForm)
        g_dragForm->hide();
    FIsShow = false;
    // The graphic may not outlive the drag; the next drag names its own.
    SourceCanvas = nullptr;
}
