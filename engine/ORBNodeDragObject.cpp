/*
 * Keeps one drag-ghost window per process and moves it with the pointer. Show and Move record the
 * pointer first, then call the virtual step that uses it. The first DoShow creates the window,
 * paints the topic's graphic into an image once per drag, and places the window at the pointer
 * less StartPoint. DoHide hides the window and forgets the graphic.
 */
#include "ORBNodeDragObject.h"

#include "CVGraphic.h"
#include "CVOwnership.h"
#include "ORBNodeDragForm.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>

namespace {

// A QPointer goes null if the window is deleted elsewhere, such as by the ownership list, so the
// next EnsureDragForm makes a fresh one.
QPointer<TORBNodeDragForm> g_dragForm;

// One window for the whole process, owned by the application like its
// other forms.
TORBNodeDragForm *EnsureDragForm()
{
    // Only a QApplication can host widgets; under a bare QCoreApplication, or none at all, no
    // window is made and nullptr comes back.
    if (!g_dragForm && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        g_dragForm = new TORBNodeDragForm;
        CVOwnership::Add(g_dragForm);
    }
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
    // A repeated Show during the same drag neither repaints the image nor moves the window.
    if (FIsShow)
        return;
    TORBNodeDragForm *form = EnsureDragForm();
    if (!form)
        return;
    FIsShow = true;
    const int W = SourceRect.width(), H = SourceRect.height();
    // Each side is at least one pixel, because a zero size gives a null image; with W or H zero
    // the ghost is a plain white pixel.
    QImage image(qMax(1, W), qMax(1, H), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (SourceCanvas && W > 0 && H > 0) {
        QPainter painter(&image);
        SourceCanvas->Paint(painter);
    }
    form->resize(image.size());
    form->SetImage(image);
    AdjustPosition();
    // Mapped anew for each drag, it comes above every other window.
    form->show();
}

void TORBNodeDragObjectEx::DoMove()
{
    if (g_dragForm && FIsShow)
        AdjustPosition();
}

void TORBNodeDragObjectEx::AdjustPosition()
{
    // For example, pointer (500, 300) and StartPoint (20, 8) put the window's top-left at (480,
    // 292), so the grabbed point stays under the pointer.
    if (g_dragForm)
        g_dragForm->move(m_pointer - StartPoint);
}

void TORBNodeDragObjectEx::DoHide()
{
    if (g_dragForm)
        g_dragForm->hide();
    FIsShow = false;
    // The graphic may not outlive the drag; the next drag names its own.
    SourceCanvas = nullptr;
}
