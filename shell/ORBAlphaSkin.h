#pragma once
// Plug-in windows join the main window's skin through this service instead
// of holding the TCVSkinManager themselves.

#include "ORBInterface.h"

#include <QPointer>

class TCVSkinManager;

class TORBAlphaSkin : public CVRefCounted, public ICVSkin
{
public:
    explicit TORBAlphaSkin(TCVSkinManager *mainSkin);

    CV_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    // Binds a new skin provider, owned by aOwner, to the main skin.
    void AddSkin(QWidget *aOwner) override;
    void RemoveSkin(QWidget *aOwner) override;
    TColor GetGlobalColor() override;
    TColor GetGlobalFontColor() override;

private:
    QPointer<TCVSkinManager> FMainSkin;
};
