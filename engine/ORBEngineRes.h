#pragma once
// The engine's two icons, drawn in code: the resize handle of the current
// topic (shown 8 x 8) and the sign of a collapsed topic (shown 20 x 20).

#include <QImage>

class TORBEngineRes
{
public:
    TORBEngineRes();

    QImage MouseMovePoint; // 16 x 16 resize handle
    QImage ExpandedPoint;  // 16 x 16 collapsed-branch sign

    static QImage MakeMouseMovePoint();
    static QImage MakeExpandedPoint();
};

// The instance made by the module entry; null outside CVPluginInit/Uninit.
extern TORBEngineRes *EngineRes;

// The icons whenever drawing needs them: EngineRes when the module entry has
// run, otherwise a copy made on first use.
TORBEngineRes *EngineResources();
