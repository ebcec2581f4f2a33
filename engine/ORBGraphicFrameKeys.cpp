// The sheet's side of the view's keyboard and pointer helpers: arrow-key
// navigation, centring on the central topic, the in-place editor's placement
// and the balloon hint of the topic controls.

#include "ORBGraphicFrame.h"

#include "CVNodeRef.h"
#include "CVSheetListener.h"
#include "ORBGraphicNode.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>

namespace {

constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;

// The first visible child, on the left side only when leftOnly is set.
TORBGraphicNode *FirstVisibleChild(const TORBGraphicNode *node, bool leftOnly)
{
    for (TORBGraphicNode *c = node->FirstChild(); c; c = c->NextSibling())
        if (c->Visible() && (!leftOnly || c->IsLeft()))
            return c;
    return nullptr;
}

} // namespace

// --- keyboard navigation ---------------------------------------------------------------

TORBGraphicNode *TORBGraphicFrame::NavigationTarget(int Key) const
{
    const TORBGraphicNode *current = m_selNode;
    if (!current)
        return nullptr;
    TORBGraphicNode *parent = current->ParentNode();
    TORBGraphicNode *target = nullptr;
    switch (Key) {
    case kKeyLeft:
        if (!parent)
            target = FirstVisibleChild(current, true);
        else if (!current->IsLeft())
            target = parent;
        else
            target = FirstVisibleChild(current, false);
        break;
    case kKeyRight:
        if (!parent || !current->IsLeft())
            target = FirstVisibleChild(current, false);
        else
            target = parent;
        break;
    case kKeyUp:
        for (TORBGraphicNode *s = current->GetPreviousNode(); s; s = s->GetPreviousNode())
            if (s->IsLeft() == current->IsLeft() && s->Visible()) {
                target = s;
                break;
            }
        break;
    case kKeyDown:
        for (TORBGraphicNode *s = current->GetNextNode(); s; s = s->GetNextNode())
            if (s->IsLeft() == current->IsLeft() && s->Visible()) {
                target = s;
                break;
            }
        break;
    default:
        break;
    }
    return target && target->Visible() ? target : nullptr;
}

void TORBGraphicFrame::OnOwnerKey(int Key)
{
    if (TORBGraphicNode *target = NavigationTarget(Key))
        target->DoClick();
}

void TORBGraphicFrame::ViewMainNode()
{
    TORBGraphicNode *node = Count() > 0 ? GetItem(0) : nullptr;
    if (!node)
        return;
    while (node->ParentNode())
        node = node->ParentNode();
    const TCVNodeRef central(node);
    SelClear();
    SetSelNode(node);
    // The click handler may have deleted the topic.
    if (central.Alive())
        CenterOn(node);
}

// --- in-place editor placement -----------------------------------------------------------

QRect TORBGraphicFrame::EditRect() const
{
    if (!m_editNode)
        return QRect();
    return QRect(m_editPos, QSize(m_editWidth, EditHeightFor(EditFont())));
}

void TORBGraphicFrame::SetEditWidth(int width)
{
    if (width == m_editWidth)
        return;
    m_editWidth = width;
    if (IsEditing())
        Notify([this](TCVSheetListener *l) { l->SheetEditChanged(this); });
}

void TORBGraphicFrame::SetEditFont(const TCVFont &font)
{
    // An auto-sized edit takes the height its font needs (EditRect).
    m_editFont = font;
    if (IsEditing())
        Notify([this](TCVSheetListener *l) { l->SheetEditChanged(this); });
}

int TORBGraphicFrame::EditTop(int) const
{
    return m_editNode ? m_editNode->Top() : 0;
}

int TORBGraphicFrame::EditHeightFor(const TCVFont &font)
{
    // Line height plus 4 pixels of sunken frame and margin above and below.
    constexpr int kFrame = 8;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QFontMetrics(font.ToQFont()).height() + kFrame;
    // Without a GUI (tools): the usual line height of a font of that size.
    return int(std::lround(qMax(1, font.Size) * 96.0 / 72.0 * 1.2)) + kFrame;
}

// --- balloon hint --------------------------------------------------------------------------

void TORBGraphicFrame::ShowBalloonHint(const QString &Title, const QString &Description,
                                       const QPoint &sheetPoint)
{
    Notify([&](TCVSheetListener *l) { l->SheetShowBalloon(this, Title, Description, sheetPoint); });
}

void TORBGraphicFrame::HideBalloonHint()
{
    Notify([this](TCVSheetListener *l) { l->SheetHideBalloon(this); });
}
