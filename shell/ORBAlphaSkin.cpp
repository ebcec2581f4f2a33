/*
 * Exposes the main skin to plug-ins through ICVSkin. AddSkin attaches a provider owned by the
 * given form. The colour getters fall back to the application palette once the weakly held skin
 * manager is gone.
 */
#include "ORBAlphaSkin.h"

#include "CVSkinManager.h"
#include "CVSkinProvider.h"

#include <QApplication>
#include <QPalette>

TORBAlphaSkin::TORBAlphaSkin(TCVSkinManager *mainSkin)
    : FMainSkin(mainSkin)
{
}

bool TORBAlphaSkin::QueryInterface(const QUuid &iid, void **obj)
{
    return cvQueryInterfaces<ICVSkin>(this, iid, obj);
}

void TORBAlphaSkin::AddSkin(QWidget *aOwner)
{
    if (aOwner)
        new TCVSkinProvider(aOwner, FMainSkin.data());
}

void TORBAlphaSkin::RemoveSkin(QWidget *)
{
    // Nothing: a form keeps its skin for life.
}

TColor TORBAlphaSkin::GetGlobalColor()
{
    if (FMainSkin)
        return FMainSkin->GlobalColor();
    // The QPointer is null once the manager is destroyed.
    return QColorToTColor(QApplication::palette().color(QPalette::Window));
}

TColor TORBAlphaSkin::GetGlobalFontColor()
{
    if (FMainSkin)
        return FMainSkin->GlobalFontColor();
    return QColorToTColor(QApplication::palette().color(QPalette::WindowText));
}
