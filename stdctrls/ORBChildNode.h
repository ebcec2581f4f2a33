#pragma once
// The ordinary topic control, also the base of TORBMainNode. It paints an
// underlined line of text, its icons before it and hyperlink/notes markers
// after it. The width is computed from that content; when it changes, the
// outer edge moves (right for a right-side topic, left for a left-side one)
// and the subtree moves along with that edge.

#include "ORBIcon.h"
#include "ORBNodeBase.h"

#include <QList>
#include <QSize>

#include <functional>

class TORBChildNode : public TORBNodeBase
{
public:
    static constexpr TColor kDefaultSelectColor = 0xD2D2D2;
    static constexpr TColor kDefaultPenColor = 0x808080;
    // The brush colour of every sheet's background.
    static constexpr TColor kSheetBackground = CVColors::clWhite;
    static constexpr int kIconSize = 16;
    // Room kept for the collapsed sign when the topic has children.
    static constexpr int kExpandMargin = kCVExpandMargin;
    // Space between the text and the hyperlink or notes marker behind it.
    static constexpr int kMarkerGap = 3;

    TORBChildNode();
    ~TORBChildNode() override;

    // The topic's icons as positions in the sheet's image list (ImageLsit),
    // left to right. Loaders append directly; a position the list does not
    // have is kept (and saved) but draws nothing.
    QList<int> &Images() { return m_images; }
    const QList<int> &Images() const { return m_images; }
    void InsertIcon(int Id);
    void RemoveIcon(int Id);
    void RemoveLastIcon();
    void ClearIcon();
    // Reports the topic as changed and repaints it and its connector line.
    void RedrawSelf();

    TColor SelectColor() const { return m_selectColor; }
    void SetSelectColor(TColor value) { m_selectColor = value; }
    // Selection wins over the drop-target highlight, which wins over the
    // topic's own brush.
    TColor CurrentBackground() const;
    // The background a drawing shows: on a view (P none) the current one; in
    // an exported picture or a preview (P set) the topic's own brush, as if
    // nothing were selected or dragged over it.
    TColor BackgroundFor(const QPoint *P) const { return P ? Brush().Color : CurrentBackground(); }

    bool IsDescription() const { return m_isDescription; }
    bool IsLink() const { return m_isLink; }
    TORBIcon &NotesIcon() { return m_icon; }
    TORBIcon &LinkIcon() { return m_linkIcon; }
    // The pointer is over the hyperlink or the notes marker.
    bool IsClickIcon() const;

    // Recomputes the size and the marker places from the content.
    virtual void AdjustAll();
    // Sets the title as a map reader does, before the topic's children are
    // read: the layout runs, but a box that holds the content keeps its
    // size and place (the room for the collapsed sign, a width an import
    // gave); a box too small for its content grows.
    void SetLoadedText(const QString &text);

    // Deep copy: Dest takes this topic's content, look, size and position
    // and copies of its whole subtree (each a TORBChildNode on Dest's
    // sheet); link lines, identifier, side and loading mark are not copied.
    virtual void AssignTo(TORBChildNode *Dest) const;
    void Assign(const TORBChildNode *Source);

    // The live topic a topic hyperlink names, or none.
    TORBGraphicNode *LinkTarget() const;
    // Whether a file hyperlink's path is absolute: it begins with "/", or,
    // in maps made on Windows, with a drive letter and ":" or with "\\".
    static bool IsAbsoluteFileLink(const QString &link);
    // The path a file hyperlink names, "\" read as "/": a relative one
    // against the folder of mapFileName, and empty when the map has no file.
    static QString ResolveFileLink(const QString &link, const QString &mapFileName);
    // Follows the hyperlink as a click on its marker does.
    void OpenLink() override;

    void DoSetText() override;
    void DoSetLink() override;
    void DoSetDescription() override;
    void DoFontStyleChanged() override;
    // The pen's width takes room in the topic (underline, outline).
    void DoPenStyleChanged() override;
    bool UsesExpandMargin() const override;
    void DoDraw(QPainter *ACanvas, const QPoint *P) override;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Click() override;
    void DblClick() override;
    void MouseLeave() override;

    // The size of a text in the topic's font. Tests and headless tools
    // replace the measure; an empty function restores the font's own.
    using TTextMeasure = std::function<QSize(const TORBChildNode &, const QString &)>;
    // Answers the measure it replaces.
    static TTextMeasure SetTextMeasure(TTextMeasure measure);
    // Puts measure in place while it lives, then the one before it again.
    class TScopedTextMeasure
    {
    public:
        explicit TScopedTextMeasure(TTextMeasure measure) : m_before(SetTextMeasure(std::move(measure))) {}
        ~TScopedTextMeasure() { SetTextMeasure(std::move(m_before)); }
        TScopedTextMeasure(const TScopedTextMeasure &) = delete;
        TScopedTextMeasure &operator=(const TScopedTextMeasure &) = delete;

    private:
        TTextMeasure m_before;
    };
    // Measured once per text and font: layout and every repaint ask again.
    QSize TextExtent(const QString &text) const;
    // Hands over the extent of text in the topic's current font, measured
    // elsewhere (a map reader measures its topics in worker threads), so
    // the next layout of that text need not shape it again.
    void SeedTextExtent(const QString &text, const QSize &extent) const
    {
        m_measuredText = text;
        m_measuredFont = Font();
        m_measuredSize = extent;
    }

protected:
    // Stores a text without running the layout (constructors).
    void StoreText(const QString &text);
    // Where the text begins: after the icons and a gap of 2 pixels.
    int TextLeft() const;
    // Records the pen width a layout ran with: only a later change of it
    // lays the topic out again (a topic never laid out stays as made).
    void NoteLayoutPenWidth() { m_layoutPenWidth = DrawPenWidth(); }
    // Draws the hyperlink marker with the image of the link's kind.
    void DrawLinkIcon(QPainter *ACanvas, const QPoint *P);
    // Draws icon i of Images at (x, y) when the image list has it.
    void DrawImageIcon(QPainter *ACanvas, int index, const QPoint &at) const;
    // Draws the title from the top of rect, each of its lines on the
    // font's line box (see CV_LineBox), so that every glyph lies inside the
    // height TextExtent gives; flags: Qt::AlignLeft or Qt::AlignHCenter. A
    // line wider than rect is elided at the right.
    void DrawTitle(QPainter *ACanvas, const QRect &rect, int flags) const;

private:
    void IconMouseEnter(TORBIcon *Sender);
    void IconClick(TORBIcon *Sender);
    void LinkIconMouseEnter(TORBIcon *Sender);
    void LinkIconClick(TORBIcon *Sender);
    // The balloon hint of a marker, below it, in place of the topic's tooltip;
    // hiding it gives the tooltip back. Both need a sheet.
    void ShowMarkerHint(const TORBIcon &marker, const QString &title, const QString &description);
    void HideMarkerHint();
    void FollowNodeLink();
    // Copies this topic's own properties (not its children) into Dest.
    void AssignProperties(TORBChildNode *Dest) const;

    QList<int> m_images;
    TColor m_selectColor = kDefaultSelectColor;
    TORBIcon m_icon;     // notes marker
    TORBIcon m_linkIcon; // hyperlink marker
    bool m_isDescription = false;
    bool m_isLink = false;
    bool m_layoutSuspended = false;
    bool m_keepLoadedWidth = false;
    int m_layoutPenWidth = -1;
    // The last measured text, its font and its size.
    mutable QString m_measuredText;
    mutable TCVFont m_measuredFont;
    mutable QSize m_measuredSize;
};
