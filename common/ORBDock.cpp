/*
 * Shares one preview window among all drag objects through a guarded pointer. The first drag
 * object creates the window and adds it to the ownership list. If the window is destroyed, the
 * pointer becomes null, drawing and erasing do nothing, and the next drag object creates a new
 * window.
 */
#include "ORBDock.h"

#include "CVOwnership.h"

namespace {
QPointer<TORBDockTransparentForm> previewForm;
}

TORBTransparentDragDockObject::TORBTransparentDragDockObject(QWidget *control)
    : m_control(control)
{
    if (!previewForm) {
        previewForm = new TORBDockTransparentForm;
        CVOwnership::Add(previewForm);
    }
}

TORBTransparentDragDockObject::~TORBTransparentDragDockObject() = default;

void TORBTransparentDragDockObject::DrawDragDockImage()
{
    if (!previewForm)
        return;
    previewForm->setGeometry(m_dockRect);
    if (!previewForm->isVisible())
        previewForm->show();
    previewForm->raise();
}

void TORBTransparentDragDockObject::EraseDragDockImage()
{
    if (previewForm)
        previewForm->hide();
}

TORBDockTransparentForm *TORBTransparentDragDockObject::PreviewForm()
{
    return previewForm;
}
