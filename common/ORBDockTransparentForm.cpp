/*
 * Makes the preview a frameless tool window that stays on top, takes neither focus nor input, and
 * shows without activating. It is filled with the highlight colour at a window opacity of 100/255,
 * about 0.39.
 */
#include "ORBDockTransparentForm.h"

#include "CVColor.h"

TORBDockTransparentForm::TORBDockTransparentForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                              | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                              | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("ORBDockTransparentForm"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowOpacity(AlphaBlendValue / 255.0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TColorToQColor(CVColors::clHighlight));
    setPalette(pal);
    setAutoFillBackground(true);
}
