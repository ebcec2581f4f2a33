#include "ORBEngineRes.h"

#include <QPainter>
#include <QPainterPath>

#include <memory>

TORBEngineRes *EngineRes = nullptr;

namespace {
// Used when a sheet is drawn without the module entry having run (tests,
// tools, a plug-in list without the engine); freed at unload.
std::unique_ptr<TORBEngineRes> g_fallback;
} // namespace

TORBEngineRes::TORBEngineRes()
    : MouseMovePoint(MakeMouseMovePoint()), ExpandedPoint(MakeExpandedPoint())
{
}

QImage TORBEngineRes::MakeMouseMovePoint()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // A blue square with a darker rim: readable on white and on selection grey.
    p.fillRect(QRect(0, 0, 16, 16), QColor(0x1F, 0x4E, 0x9A));
    p.fillRect(QRect(2, 2, 12, 12), QColor(0x4F, 0x8F, 0xE8));
    return image;
}

QImage TORBEngineRes::MakeExpandedPoint()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A white disc with a blue ring and a plus: "there is more inside".
    p.setPen(QPen(QColor(0x3A, 0x6E, 0xB5), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(0.8, 0.8, 14.4, 14.4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x5A, 0x9E));
    p.drawRect(QRectF(4, 7, 8, 2));
    p.drawRect(QRectF(7, 4, 2, 8));
    return image;
}

TORBEngineRes *EngineResources()
{
    if (EngineRes)
        return EngineRes;
    if (!g_fallback)
        g_fallback = std::make_unique<TORBEngineRes>();
    return g_fallback.get();
}
