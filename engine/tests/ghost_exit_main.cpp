// A program that ends while a sheet view and its drag ghost are still on
// screen, without tearing them down: the engine must not destroy the ghost
// window after the application is gone. Exit code 0 is a pass.

#include "TestNode.h"

#include "ORBFrameBox.h"
#include "ORBNodeDragForm.h"
#include "ORBNodeDragObject.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdio>

namespace {
void Send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons held)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto *app = new QApplication(argc, argv);
    // Left alive on purpose, as a careless plug-in might leave them.
    auto *frame = new TORBGraphicFrame;
    auto *box = new TORBFrameBox;
    box->resize(300, 200);
    box->SetFrame(frame);
    frame->SetHorzRange(1000);
    frame->SetVertRange(1000);
    AddRoot(*frame, "A", 50, 50, 80, 30);
    box->show();
    QWidget *vp = box->viewport();
    Send(vp, QEvent::MouseButtonPress, QPoint(60, 60), Qt::LeftButton);
    Send(vp, QEvent::MouseMove, QPoint(120, 110), Qt::LeftButton);
    if (!DragForm() || !DragForm()->isVisible()) {
        std::fprintf(stderr, "the ghost did not show\n");
        return 1;
    }
    delete app;
    return 0;
}
