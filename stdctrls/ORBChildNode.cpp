#include "ORBChildNode.h"

#include <utility>

#include <QDir>
#include <QFileInfo>

#include "CVEngineGDI.h"
#include "CVImageList.h"
#include "CVNodeRef.h"
#include "ORBFuncUtils.h"
#include "ORBGraphicFrame.h"
#include "ORBNormalLine.h"
#include "ORBStdCtrlsRes.h"

#include <QPainter>

#include <typeinfo>
#include <vector>

namespace {

TORBChildNode::TTextMeasure &TextMeasure()
{
    static TORBChildNode::TTextMeasure measure;
    return measure;
}

// The balloon hint sits this far below the marker it belongs to.
constexpr int kBalloonOffset = 50;

QColor ToQColor(TColor color)
{
    return QColor::fromRgba(GPColor(color));
}

} // namespace

TORBChildNode::TORBChildNode()
{
    StoreText(QStringLiteral("新建标题"));
    SetBounds(0, 0, 100, 1);
    SetNoExWidth(100);
    // No resize handles: an ordinary topic sizes itself from its content, so
    // it can only be dragged. TORBMainNode turns the handles back on.
    SetMouseDrags(0);
    SetSelection(false);
    SetBrushColor(CVColors::clWhite);
    SetPenColor(kDefaultPenColor);
    m_icon.Image = TORBStdCtrlsRes::NotesIcon();
    m_icon.OnMouseEnter = [this](TORBIcon *s) { IconMouseEnter(s); };
    m_icon.OnMouseExit = [this](TORBIcon *) { HideMarkerHint(); };
    m_icon.OnClick = [this](TORBIcon *s) { IconClick(s); };
    m_linkIcon.OnMouseEnter = [this](TORBIcon *s) { LinkIconMouseEnter(s); };
    m_linkIcon.OnMouseExit = [this](TORBIcon *) { HideMarkerHint(); };
    m_linkIcon.OnClick = [this](TORBIcon *s) { LinkIconClick(s); };
}

TORBChildNode::~TORBChildNode() = default;

TORBChildNode::TTextMeasure TORBChildNode::SetTextMeasure(TTextMeasure measure)
{
    return std::exchange(TextMeasure(), std::move(measure));
}

QSize TORBChildNode::TextExtent(const QString &text) const
{
    if (const TTextMeasure &measure = TextMeasure())
        return measure(*this, text);
    // Shaping a text is the costly part of a layout and of a repaint.
    if (m_measuredSize.isValid() && text == m_measuredText && Font() == m_measuredFont)
        return m_measuredSize;
    m_measuredText = text;
    m_measuredFont = Font();
    m_measuredSize = QSize(TextWidth(text), TextHeight(text));
    return m_measuredSize;
}

void TORBChildNode::DrawTitle(QPainter *ACanvas, const QRect &rect, int flags) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    ACanvas->setFont(QtFont());
    ACanvas->setPen(ToQColor(Font().Color));
    const TCVLineBox &box = LineBox();
    const QString &text = Text();
    const bool oneLine = !CV_IsMultiLineTitle(text);
    const QStringList lines = oneLine ? QStringList() : CV_TitleLines(text);
    const int count = oneLine ? 1 : int(lines.size());
    for (int i = 0; i < count; ++i) {
        const QString &line = oneLine ? text : lines.at(i);
        // The whole title's extent is measured once; its lines only here.
        const int width = oneLine ? TextExtent(text).width() : TextWidth(line);
        const QString shown = width <= rect.width()
            ? line
            : FontMetrics().elidedText(line, Qt::ElideRight, rect.width());
        const int shownWidth = shown.size() == line.size() ? width : FontMetrics().horizontalAdvance(shown);
        const int x = (flags & Qt::AlignHCenter) ? rect.left() + (rect.width() - shownWidth) / 2 : rect.left();
        // On the line box's baseline, not the taller one Qt would lay out
        // when a line falls back to another face.
        ACanvas->drawText(QPoint(x, rect.top() + box.Ascent + i * box.Height), shown);
    }
}

void TORBChildNode::StoreText(const QString &text)
{
    const bool suspended = m_layoutSuspended;
    m_layoutSuspended = true;
    SetText(text);
    m_layoutSuspended = suspended;
}

TColor TORBChildNode::CurrentBackground() const
{
    if (Selection())
        return m_selectColor;
    if (IsNodeDrag())
        return DragColor();
    return Brush().Color;
}

int TORBChildNode::TextLeft() const
{
    return m_images.isEmpty() ? 0 : kIconSize * int(m_images.size()) + 2;
}

bool TORBChildNode::UsesExpandMargin() const
{
    return typeid(*this) == typeid(TORBChildNode);
}

// --- layout ----------------------------------------------------------------------

void TORBChildNode::AdjustAll()
{
    if (Tag() == -1 || m_layoutSuspended)
        return;
    const int right = Left() + Width();
    const QSize text = TextExtent(Text());
    NoteLayoutPenWidth();
    // The text starts 2 pixels after the icons (see DoDraw) and ends inside.
    int w = TextLeft() + text.width() + 1;
    // A thick pen's underline takes its width below the text.
    const int h = text.height() + 1 + qMax(1, DrawPenWidth());
    const int iconTop = (h - kIconSize) / 2;
    if (!Link().isEmpty() || m_isDescription)
        w += kMarkerGap;
    if (!Link().isEmpty()) {
        m_linkIcon.SetRect(w, iconTop, w + kIconSize, iconTop + kIconSize);
        w += kIconSize;
    }
    if (m_isDescription) {
        m_icon.SetRect(w, iconTop, w + kIconSize, iconTop + kIconSize);
        w += kIconSize;
    }
    SetNoExWidth(w);
    if (ChildCount() > 0)
        w += kExpandMargin;
    if (m_keepLoadedWidth)
        w = qMax(w, Width());
    SetHeight(h);
    if (w == Width())
        return;
    const int dW = w - Width();
    if (IsLeft()) {
        // Grow outwards: the right edge stays next to the parent and the
        // children shift with the left edge.
        SetBounds(right - w, Top(), w, Height());
        if (ChildCount() > 0)
            ResizeChildNode(this, QPoint(Left() + dW, Top()), true, true);
    } else {
        SetWidth(w);
        if (ChildCount() > 0)
            ResizeChildNode(this, QPoint(Left() - dW, Top()), false, true);
    }
}

void TORBChildNode::SetLoadedText(const QString &text)
{
    m_keepLoadedWidth = true;
    try {
        SetText(text);
    } catch (...) {
        m_keepLoadedWidth = false;
        throw;
    }
    m_keepLoadedWidth = false;
}

// --- icons -------------------------------------------------------------------------

void TORBChildNode::InsertIcon(int Id)
{
    if (m_images.contains(Id))
        return;
    m_images.append(Id);
    AdjustAll();
    RedrawSelf();
}

void TORBChildNode::RemoveIcon(int Id)
{
    const int at = int(m_images.lastIndexOf(Id));
    if (at < 0)
        return;
    m_images.removeAt(at);
    AdjustAll();
    RedrawSelf();
}

void TORBChildNode::RemoveLastIcon()
{
    if (m_images.isEmpty())
        return;
    m_images.removeLast();
    AdjustAll();
    RedrawSelf();
}

void TORBChildNode::ClearIcon()
{
    if (m_images.isEmpty())
        return;
    m_images.clear();
    AdjustAll();
    RedrawSelf();
}

void TORBChildNode::RedrawSelf()
{
    DoChanged();
    if (NodeLine())
        NodeLine()->Invalidate();
    Invalidate();
}

bool TORBChildNode::IsClickIcon() const
{
    return (m_isLink && m_linkIcon.IsSel()) || (m_isDescription && m_icon.IsSel());
}

// --- reports ---------------------------------------------------------------------------

void TORBChildNode::DoSetText()
{
    AdjustAll();
    TORBNodeBase::DoSetText();
}

void TORBChildNode::DoSetLink()
{
    const bool isLink = !Link().isEmpty();
    if (isLink != m_isLink) {
        m_isLink = isLink;
        AdjustAll();
    }
    if (NodeLine())
        NodeLine()->Invalidate();
    TORBNodeBase::DoSetLink();
}

void TORBChildNode::DoSetDescription()
{
    const bool isDescription = !Description().isEmpty();
    if (isDescription != m_isDescription) {
        m_isDescription = isDescription;
        AdjustAll();
    }
    if (NodeLine())
        NodeLine()->Invalidate();
    TORBNodeBase::DoSetDescription();
}

void TORBChildNode::DoPenStyleChanged()
{
    if (m_layoutPenWidth >= 0 && m_layoutPenWidth != DrawPenWidth())
        AdjustAll();
    TORBNodeBase::DoPenStyleChanged();
}

void TORBChildNode::DoFontStyleChanged()
{
    AdjustAll();
    TORBNodeBase::DoFontStyleChanged();
}

// --- drawing -----------------------------------------------------------------------------

void TORBChildNode::DrawImageIcon(QPainter *ACanvas, int index, const QPoint &at) const
{
    const TCVImageList *list = Frame() ? Frame()->ImageLsit : nullptr;
    if (!list)
        return;
    // A position the list does not have (a damaged file) draws nothing.
    const QImage image = list->GetImage(index);
    if (!image.isNull())
        ACanvas->drawImage(QRect(at, QSize(kIconSize, kIconSize)), image);
}

void TORBChildNode::DrawLinkIcon(QPainter *ACanvas, const QPoint *P)
{
    // A link kind no build knows (a damaged file) keeps its place but shows nothing.
    m_linkIcon.Image = TORBStdCtrlsRes::LinkIcon(LinkType());
    if (!m_linkIcon.Image.isNull())
        m_linkIcon.DoDraw(this, ACanvas, P);
}

void TORBChildNode::DoDraw(QPainter *ACanvas, const QPoint *P)
{
    if (!ACanvas || !Visible())
        return;
    if (IsMainNodeClass(this)) {
        // The central topic has drawn its body already.
        TORBNodeBase::DoDraw(ACanvas, P);
        return;
    }
    const QPoint o = P ? *P : QPoint();
    const int W = Width(), H = Height();
    ACanvas->save();
    ACanvas->setRenderHint(QPainter::Antialiasing, false);
    ACanvas->setBackgroundMode(Qt::TransparentMode);

    const TColor background = BackgroundFor(P);
    const TColor sheetBackground = Frame() ? Frame()->BackgroundColor() : kSheetBackground;
    if (background != sheetBackground)
        ACanvas->fillRect(QRect(o, QSize(W, H)), TColorToQColor(background));

    if (IsFocus() && !P) {
        QPen dots(Qt::black, 0, Qt::CustomDashLine);
        dots.setDashPattern({1, 1});
        ACanvas->setPen(dots);
        ACanvas->setBrush(Qt::NoBrush);
        ACanvas->drawRect(QRect(o, QSize(W, H)).adjusted(0, 0, -1, -1));
    }

    const int iconTop = (H - kIconSize) / 2;
    for (int i = 0; i < m_images.size(); ++i)
        DrawImageIcon(ACanvas, m_images.at(i), o + QPoint(i * kIconSize, iconTop));

    const int textLeft = TextLeft();
    const QSize text = TextExtent(Text());
    // The text ends where the markers begin (or the collapsed sign's room).
    int textRight = NoExWidth();
    if (m_isLink)
        textRight = m_linkIcon.Rect().left() - kMarkerGap;
    else if (m_isDescription)
        textRight = m_icon.Rect().left() - kMarkerGap;
    const QRect textRect(o.x() + textLeft, o.y(), qMax(0, textRight - textLeft - 1), qMax(1, text.height()));
    DrawTitle(ACanvas, textRect, Qt::AlignLeft | Qt::AlignTop);

    if (m_isLink)
        DrawLinkIcon(ACanvas, P);
    if (m_isDescription)
        m_icon.DoDraw(this, ACanvas, P);

    const TCVPen &pen = Pen();
    // A thick underline stays inside the topic, below its text.
    const int underline = H - 1 - (qMax(1, DrawPenWidth()) - 1) / 2;
    CV_DrawLine(ACanvas, o.x(), o.y() + underline, o.x() + W, o.y() + underline, DrawPenWidth(), pen.Style,
                pen.Color);
    ACanvas->restore();
    TORBNodeBase::DoDraw(ACanvas, P);
}

// --- pointer -------------------------------------------------------------------------------

void TORBChildNode::MouseMove(TShiftState Shift, int X, int Y)
{
    if (Shift == 0) {
        bool hot = false;
        if (m_isLink) {
            hot = m_linkIcon.IsEnter(this, QPoint(X, Y));
            SetCursor(hot ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
        if (m_isDescription) {
            const bool overNotes = m_icon.IsEnter(this, QPoint(X, Y));
            if (!hot)
                hot = overNotes;
        }
        if (hot)
            return;
    }
    TORBNodeBase::MouseMove(Shift, X, Y);
}

void TORBChildNode::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press on a marker neither selects nor drags the topic.
    if (IsClickIcon())
        return;
    TORBNodeBase::MouseDown(Button, Shift, X, Y);
}

void TORBChildNode::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (IsClickIcon())
        return;
    TORBNodeBase::MouseUp(Button, Shift, X, Y);
}

void TORBChildNode::DblClick()
{
    if (IsClickIcon())
        return;
    TORBNodeBase::DblClick();
}

void TORBChildNode::Click()
{
    if (m_isLink && m_linkIcon.IsClick())
        return;
    if (m_isDescription && m_icon.IsClick())
        return;
    TORBNodeBase::Click();
}

void TORBChildNode::MouseLeave()
{
    if (m_isLink)
        m_linkIcon.IsExit(this);
    if (m_isDescription)
        m_icon.IsExit(this);
}

// --- balloon hints --------------------------------------------------------------------------

void TORBChildNode::ShowMarkerHint(const TORBIcon &marker, const QString &title,
                                   const QString &description)
{
    TORBGraphicFrame *frame = Frame();
    if (!frame)
        return;
    SetShowHint(false);
    frame->HideBalloonHint();
    const QRect r = marker.Rect();
    frame->ShowBalloonHint(title, description,
                           QPoint(Left() + r.left(), Top() + r.bottom() + kBalloonOffset));
}

void TORBChildNode::HideMarkerHint()
{
    if (TORBGraphicFrame *frame = Frame()) {
        frame->HideBalloonHint();
        SetShowHint(true);
    }
}

void TORBChildNode::IconMouseEnter(TORBIcon *Sender)
{
    ShowMarkerHint(*Sender, Text(), QStringLiteral("点击显示/隐藏内容区域"));
}

void TORBChildNode::LinkIconMouseEnter(TORBIcon *Sender)
{
    if (!Frame())
        return;
    QString title;
    QString description;
    switch (int(LinkType())) {
    case nlURL:
        title = QStringLiteral("打开超链接");
        description = Link().trimmed();
        break;
    case nlFile:
        title = QStringLiteral("打开文件链接");
        description = Link().trimmed();
        break;
    case nlNode:
        title = QStringLiteral("节点定位链接");
        if (TORBGraphicNode *target = LinkTarget())
            description = QStringLiteral("位置: ") + target->Frame()->Caption
                + QStringLiteral("\\...\\") + target->Text();
        else
            description = QStringLiteral("链接已经失效.");
        break;
    default:
        description = Link().trimmed();
        break;
    }
    ShowMarkerHint(*Sender, title, description);
}

// --- following the hyperlink ----------------------------------------------------------------------

TORBGraphicNode *TORBChildNode::LinkTarget() const
{
    TORBGraphicNode *target = TORBGraphicNode::FindByIdentifier(Link().trimmed());
    return target && target->Frame() ? target : nullptr;
}

bool TORBChildNode::IsAbsoluteFileLink(const QString &link)
{
    return link.startsWith(u'/') || link.startsWith(QLatin1String("\\\\"))
           || (link.size() >= 2 && link.at(1) == u':' && link.at(0).isLetter()
               && link.at(0).unicode() < 128);
}

QString TORBChildNode::ResolveFileLink(const QString &link, const QString &mapFileName)
{
    if (link.isEmpty())
        return QString();
    const QString path = QString(link).replace(u'\\', u'/');
    if (IsAbsoluteFileLink(link))
        return path;
    if (link.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return link; // an address: the shell reads it
    if (mapFileName.isEmpty())
        return QString();
    return QFileInfo(mapFileName).absoluteDir().filePath(path);
}

void TORBChildNode::OpenLink()
{
    LinkIconClick(&m_linkIcon);
}

void TORBChildNode::LinkIconClick(TORBIcon *)
{
    if (Link().trimmed().isEmpty())
        return;
    switch (int(LinkType())) {
    case nlNode:
        FollowNodeLink();
        break;
    case nlURL:
        // Web addresses open as the desktop opens them; without a browser
        // the user is told the address to copy.
        OpenWebPage(nullptr, Link().trimmed());
        break;
    case nlFile: {
        // Documents too, an executable file only after the user agrees; a
        // relative path names a file beside the map, never one in the
        // program's working folder.
        const QString path = ResolveFileLink(Link().trimmed(), Frame() ? Frame()->FileName : QString());
        if (!path.isEmpty())
            Shell(path);
        break;
    }
    default:
        break;
    }
}

void TORBChildNode::FollowNodeLink()
{
    // Any failure on the way ends the jump quietly, with what was done so far.
    try {
        TORBGraphicNode *target = LinkTarget();
        if (!target)
            return;
        TORBGraphicFrame *sheet = target->Frame();
        // Handlers run on the way may delete the target or move it elsewhere.
        const TCVNodeRef ref(target);
        auto stillThere = [&] { return ref.IsOn(sheet); };
        if (sheet != Frame()) {
            sheet->Active();
            if (!stillThere())
                return;
        }
        if (!target->Visible()) {
            // Open the first visible ancestor; a target deeper inside
            // collapsed branches stays hidden, and the jump stops there.
            for (TORBGraphicNode *p = target->ParentNode(); p; p = p->ParentNode()) {
                if (p->Visible()) {
                    p->SetExpanded(true);
                    break;
                }
            }
            if (!stillThere() || !target->Visible())
                return;
        }
        sheet->SelClear();
        sheet->SetSelNode(target);
        if (!stillThere())
            return;
        // The views scroll the target to their middle and take the focus.
        sheet->CenterOn(target);
        sheet->RequestFocus();
    } catch (const std::exception &) {
    }
}

// --- notes marker ------------------------------------------------------------------------------

void TORBChildNode::IconClick(TORBIcon *)
{
    TORBGraphicFrame *frame = Frame();
    if (!frame || !frame->OnIconClick)
        return;
    if (!frame->IsCtrl())
        frame->SelClear();
    frame->SelAdd(this);
    const TCVNodeRef self(this);
    if (frame->OnNodeClick) {
        frame->OnNodeClick(this);
        // The handler may have deleted the topic.
        if (!self.IsOn(frame))
            return;
    }
    if (frame->OnIconClick)
        frame->OnIconClick(this);
}

// --- deep copy ------------------------------------------------------------------------------------

void TORBChildNode::Assign(const TORBChildNode *Source)
{
    if (Source && Source != this)
        Source->AssignTo(this);
}

void TORBChildNode::AssignProperties(TORBChildNode *Dest) const
{
    for (int id : m_images)
        Dest->m_images.append(id);
    Dest->SetText(Text());
    Dest->SetDescription(Description());
    Dest->SetBounds(Left(), Top(), Width(), Height());
    Dest->m_selectColor = m_selectColor;
    Dest->m_isDescription = m_isDescription;
    Dest->SetMoveState(MovePoint(), TempLeft());
    Dest->SetDragColor(DragColor());
    Dest->SetHint(Hint());
    if (Dest->IsNodeDrag())
        Dest->DoNodeDragOver(false);
    Dest->SetFont(Font());
    Dest->SetExpanded(Expanded());
    Dest->SetSelection(false);
    Dest->SetLinkType(LinkType());
    Dest->SetLink(Link());
    // A connector line of its own, of the source's kind, in the topic's look.
    auto *line = new TORBNormalLine;
    line->SetLineType(NodeLine() ? NodeLine()->LineType() : nltBezier);
    line->SetPen(Dest->Pen());
    line->SetBrush(Dest->Brush());
    line->SetFont(Dest->Font());
    Dest->SetNodeLine(line);
    Dest->SetPen(Pen());
    Dest->SetBrush(Brush());
    Dest->m_icon.Image = m_icon.Image;
}

void TORBChildNode::AssignTo(TORBChildNode *Dest) const
{
    if (!Dest || Dest == this)
        return;
    // The source subtree is listed before anything is made, parents before
    // their children and siblings in order, so the copy never walks what it
    // builds and deep trees stay off the call stack.
    struct Item
    {
        const TORBChildNode *source;
        int parent;
    };
    std::vector<Item> items{{this, -1}};
    for (size_t i = 0; i < items.size(); ++i)
        for (const TORBGraphicNode *c = items[i].source->FirstChild(); c; c = c->NextSibling())
            if (auto *child = dynamic_cast<const TORBChildNode *>(c))
                items.push_back({child, int(i)});

    AssignProperties(Dest);
    std::vector<TORBChildNode *> copies(items.size(), nullptr);
    copies[0] = Dest;
    for (size_t i = 1; i < items.size(); ++i) {
        TORBChildNode *parent = copies[size_t(items[i].parent)];
        auto *copy = new TORBChildNode;
        copy->SetFrame(parent->Frame());
        items[i].source->AssignProperties(copy);
        parent->AddChild(copy);
        copies[i] = copy;
    }
}
