#pragma once
// One sheet's data, independent of any widget: it owns the topics, knows
// the lines and central topics, and tracks which topic is current and which
// are selected.
// Topics and lines report changes to it through its Do... hooks, and it
// passes them on to the map window as the On... events. Tests, importers and
// tools use it with no view at all; a view registers as a TCVSheetListener,
// paints with PaintArea and finds topics with NodeAt. Positions are sheet
// coordinates throughout.

#include "CVColor.h"
#include "CVEngineTypes.h"
#include "CVGraphicStyle.h"
#include "CVRefList.h"
#include "CVSpatialIndex.h"

#include <QImage>
#include <QMenu>
#include <QWidget>
#include <QList>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TCVBandPainter;
class TCVGraphic;
class TORBGraphicFrame;
class TCVImageList;
class TCVSheetListener;
class TORBGraphicNode;
class TORBNodeLinkLine;

using TOnNodeClick = std::function<void(TORBGraphicNode *Sender)>;
using TOnNodeDeactivate = std::function<void(TORBGraphicNode *Sender)>;
using TOnNodeChanged = std::function<void(TORBGraphicNode *Sender)>;
// Sender is the line itself, except after a delete, when only the source
// topic is left to report.
using TOnLinkLineChanged = std::function<void(TCVGraphic *Sender)>;
using TOnNodeDelete = std::function<void(TORBGraphicNode *Sender)>;
using TOnMouseEnterNode = std::function<void(TORBGraphicNode *Sender)>;
using TOnMouseLeaveNode = std::function<void(TORBGraphicNode *Sender)>;
using TOnFrameClick = std::function<void(TORBGraphicFrame *Sender)>;
using TOnFrameActive = std::function<void(TORBGraphicFrame *Sender)>;
using TOnNodeDrag = std::function<void(TORBGraphicNode *Sender, TORBGraphicNode *DestNode)>;
// Raised by the topic controls when a topic's notes icon is clicked.
using TOnIconClick = std::function<void(TORBGraphicNode *Sender)>;

class TORBGraphicFrame
{
public:
    TORBGraphicFrame();
    // Tells the listeners, then frees every topic still on the sheet
    // (silently: no events).
    virtual ~TORBGraphicFrame();

    TORBGraphicFrame(const TORBGraphicFrame &) = delete;
    TORBGraphicFrame &operator=(const TORBGraphicFrame &) = delete;

    // The widget that shows the sheet; the frame manager frees it with the frame.
    QWidget *Owner() const { return m_owner; }
    void SetOwner(QWidget *owner) { m_owner = owner; }

    QString Caption;
    QString FileName;
    int Tag = 0;
    QPointer<QMenu> PopupMenu;
    QPointer<QMenu> ChildPopupMenu;
    TCVImageList *ImageLsit = nullptr;

    // --- central topics -------------------------------------------------------
    int Count() const { return m_roots.Count(); }
    TORBGraphicNode *GetItem(int index) const { return m_roots.At(index); }
    void AddNode(TORBGraphicNode *node);
    void DeleteNode(TORBGraphicNode *node);

    // --- current topic and selection ------------------------------------------
    TORBGraphicNode *SelNode() const { return m_selNode; }
    void SetSelNode(TORBGraphicNode *value);
    int SelCount() const { return m_selection.Count(); }
    TORBGraphicNode *GetSelItem(int index) const { return m_selection.At(index); }
    int SelItemIndex() const { return m_selection.IndexOf(m_selNode); }
    QList<TORBGraphicNode *> SelList() const { return m_selection.Snapshot(); }
    void SelAdd(TORBGraphicNode *node);
    void SelRemove(TORBGraphicNode *node);
    void SelClear();
    void SelDeleteAll();

    // Drag-and-drop state: the topic being dragged and the one it is over.
    TORBGraphicNode *DragDestNode() const { return m_dragDestNode; }
    void SetDragDestNode(TORBGraphicNode *node) { m_dragDestNode = node; }
    TORBGraphicNode *DragSourceNode() const { return m_dragSourceNode; }
    void SetDragSourceNode(TORBGraphicNode *node) { m_dragSourceNode = node; }
    // Finds the drop target under a sheet point for the dragged topic (one hit
    // test: hidden, selected and the dragged topic itself never qualify) and
    // moves the highlight.
    void UpdateDragTarget(TORBGraphicNode *dragged, const QPoint &sheetPoint);
    // Drops the highlight of the current drop target, if any.
    void ClearDragTarget();
    // The ghost of a moved topic: shown from the first pointer move of a
    // drag until the release.
    void ShowDragGhost(TORBGraphicNode *node);
    void HideDragGhost();
    TORBGraphicNode *DragGhostNode() const { return m_ghostNode; }

    // Where the last press on the sheet background happened.
    QPoint AddPoint() const { return m_addPoint; }
    bool IsBackgroundButtonDown() const { return m_backgroundButton; }
    bool IsCtrl() const;
    bool IsShift() const;
    void Active();
    void Open();
    void Open(const QString &FileName);
    void Save();

    // --- events -----------------------------------------------------------------
    TOnNodeClick OnNodeClick;
    TOnNodeDeactivate OnNodeDeactivate;
    TOnNodeChanged OnNodeChanged;
    TOnLinkLineChanged OnLinkLineChanged;
    TOnNodeDelete OnNodeDelete;
    TOnMouseEnterNode OnMouseEnterNode;
    TOnMouseLeaveNode OnMouseLeaveNode;
    TOnFrameClick OnFrameClick;
    TOnFrameActive OnFrameActive;
    TOnNodeDrag OnNodeDrag;
    TOnIconClick OnIconClick;

    // --- hooks for topics, lines and subclasses ----------------------------------
    virtual void DoOpen();
    virtual void DoOpen(const QString &FileName);
    virtual void DoSave();
    virtual void DoNodeDblClick(TORBGraphicNode *Sender);
    virtual void DoNodeClick(TORBGraphicNode *Sender);
    virtual void DoMouseEnterNode(TORBGraphicNode *Sender);
    virtual void DoMouseLeaveNode(TORBGraphicNode *Sender);
    virtual void DoNodeDelete(TORBGraphicNode *Sender);
    virtual void DoNodeChanged(TORBGraphicNode *Sender);
    virtual void DoLinkLineChanged(TCVGraphic *Sender);
    virtual void DoShowEdit();
    virtual void DoNodeDrag(TORBGraphicNode *Sender, TORBGraphicNode *DestNode);

    // --- sheet background -------------------------------------------------------
    // A click on the background (released on it).
    void OnFormClick();
    void OnFormMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnFormMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

    // --- in-place editor state ---------------------------------------------------
    // The view shows an editor while IsEditing; it keeps EditText current.
    void ShowEdit();
    void HideEdit();
    // Commits EditText to the topic the editor was opened on (when it still
    // exists) as Enter does, and closes the editor.
    void EnterEdit();
    bool IsEditing() const { return m_editNode != nullptr; }
    TORBGraphicNode *EditNode() const { return m_editNode; }
    const QString &EditText() const { return m_editText; }
    void SetEditText(const QString &text) { m_editText = text; }
    // Where the views place the editor, in sheet coordinates: at the topic's
    // Left and EditTop, as wide as the topic plus 20 when it opens (a view
    // fits the width to the text while typing), as high as a one-line edit
    // in EditFont. Both hooks are asked when the editor opens, after
    // DoShowEdit.
    QRect EditRect() const;
    void SetEditWidth(int width);
    // The editor's font: the default one unless DoShowEdit sets another.
    virtual const TCVFont &EditFont() const { return m_editFont; }
    void SetEditFont(const TCVFont &font);
    // The editor's top for an editor that high: the topic's top here.
    virtual int EditTop(int editorHeight) const;
    // Height of a one-line edit in font: the line height plus its frame.
    static int EditHeightFor(const TCVFont &font);
    static constexpr int kEditExtraWidth = 20;
    static constexpr int kEditMaxWidth = 500;

    // --- keyboard navigation and centring -------------------------------------------
    // The arrow keys of the view (37 left, 38 up, 39 right, 40 down): the
    // topic the key leads to becomes current as a click would make it.
    void OnOwnerKey(int Key);
    // Where Key leads from the current topic; none when it leads nowhere.
    // Hidden topics (inside a collapsed branch, a cut topic) are skipped.
    TORBGraphicNode *NavigationTarget(int Key) const;
    // "Show central topic": selects the root of the first tree on the sheet
    // and has the views centre it.
    void ViewMainNode();

    // --- balloon hint ------------------------------------------------------------------
    // The hint the topic controls show over their icons: a title and a
    // description at a sheet point, after the views' show delay.
    // A subclass that keeps its own record calls these to reach the views.
    virtual void ShowBalloonHint(const QString &Title, const QString &Description,
                                 const QPoint &sheetPoint);
    virtual void HideBalloonHint();

    // --- drag rectangle of a resize (drawn by the view) ----------------------------
    QRect DragRect() const { return m_dragRect; }
    bool DragRectShown() const { return m_dragRectShown; }
    // Toggles the rectangle, as drawing it twice in XOR mode would.
    void ToggleDragRect(const QRect &rect);

    // --- link-line commands ----------------------------------------------------------
    bool CheckSelLinkLine() const;
    void AddLinkLine();
    void SetLinkLine(int Tag);
    // The lines between selected topics, in selection and list order.
    QList<TORBNodeLinkLine *> SelectedLinkLines() const;

    // --- drawing and export ----------------------------------------------------------
    // Draws every shown graphic onto painter (sheet coordinates, export
    // style: no handles), lines first, and gives the bounds of the shown
    // topics and link lines (empty when there are none).
    void GetBitmap(QPainter &painter, QRect &rect);
    QRect DrawingBounds() const;
    // The sheet's drawing with a 50-pixel margin on white. Raises CVError
    // when the image would be too large to make.
    QImage ExportBitmap();
    // The same, scaled down when it would exceed maxPixels; never fails for
    // size. An empty sheet gives a small blank image. threads > 1 paints it
    // in bands, in up to that many threads, with the same pixels.
    QImage ExportPreview(qint64 maxPixels = kPreviewMaxPixels, int threads = 1);
    // The same preview made ready to be painted in up to bands bands by
    // whichever threads take them (see TCVBandPainter). The sheet must not
    // change until the painter is done.
    std::unique_ptr<TCVBandPainter> PreviewPainter(qint64 maxPixels, int bands);
    static constexpr int kExportMargin = 50;
    static constexpr qint64 kExportMaxPixels = 120'000'000;
    static constexpr int kExportMaxSide = 65535; // the largest side a JPEG file can hold
    static constexpr qint64 kPreviewMaxPixels = 4'000'000;

    // Repaints the whole sheet.
    void Invalidate();
    // Asks the views to take the keyboard focus.
    void RequestFocus();
    // Asks the views to open menu at a sheet point.
    void RequestPopup(QMenu *menu, const QPoint &sheetPoint);
    // Asks the views to scroll so that the topic is in the middle.
    void CenterOn(TORBGraphicNode *node);
    // The sheet's background colour (topics that match it leave it unpainted).
    TColor BackgroundColor() const { return CVColors::clWhite; }

    // --- scroll ranges (grown by change reports) ---------------------------------------
    int HorzRange() const { return m_horzRange; }
    int VertRange() const { return m_vertRange; }
    void SetHorzRange(int value);
    void SetVertRange(int value);

    // --- views ------------------------------------------------------------------------
    void AddListener(TCVSheetListener *listener);
    void RemoveListener(TCVSheetListener *listener);
    // The frontmost shown topic containing the sheet point.
    TORBGraphicNode *NodeAt(const QPoint &sheetPoint) const;
    // The frontmost shown link line whose drawn curve passes through the
    // sheet point or close beside it (see TORBNodeLinkLine::HitTest).
    // Topics are not looked at: callers ask NodeAt first.
    TORBNodeLinkLine *LinkLineAt(const QPoint &sheetPoint) const;
    // Shown topics meeting the area, back to front.
    QList<TORBGraphicNode *> NodesIn(const QRect &sheetRect) const;
    // Shown connector and link lines meeting the area, back to front.
    QList<TCVGraphic *> LinesIn(const QRect &sheetRect) const;
    // A view's paint of one area: the lines whose drawing comes into it
    // first, then topics back to front, each clipped to its bounds. The
    // painter maps sheet coordinates.
    void PaintArea(QPainter &painter, const QRect &sheetRect);
    // Every topic placed on the sheet, in placing order.
    int NodeTotal() const { return m_nodes.Count(); }
    QList<TORBGraphicNode *> AllNodes() const { return m_nodes.Snapshot(); }

private:
    friend class TCVSheetRef;
    friend class TCVGraphic;
    friend class TORBGraphicNode;

    void GraphicAttached(TCVGraphic *graphic);
    void GraphicDetached(TCVGraphic *graphic);
    void GraphicGeometryChanged(TCVGraphic *graphic);
    void RequestRepaint(const QRect &rect);
    void FlushIndex() const;
    void NodeGone(TORBGraphicNode *node);
    void BringToFront(TORBGraphicNode *node);
    void MarkDirty(TCVGraphic *graphic) const;
    void DeactivateCurrent();
    // One step of an export's drawing: a line, or a topic clipped to its bounds.
    struct TDrawStep
    {
        TCVGraphic *Graphic;
        bool ClipToBounds;
    };
    // Every shown graphic in drawing order: lines, then topics, back to front.
    std::vector<TDrawStep> DrawSteps() const;
    static void DrawStep(QPainter &painter, const TDrawStep &step);
    // The sheet area a step's drawing stays in (empty: not known).
    static QRect DrawingReach(const TDrawStep &step);
    void DrawAll(QPainter &painter);
    // The frontmost shown topic containing the point that accept takes.
    template <typename Accept>
    TORBGraphicNode *TopNodeAt(const QPoint &sheetPoint, Accept &&accept) const;
    // The drawing at scale with the export margin, ready to paint; none when
    // the image cannot be had.
    std::unique_ptr<TCVBandPainter> ImagePainter(const QRect &bounds, qreal scale, int bands) const;
    QImage RenderImage(const QRect &bounds, qreal scale) const;
    // Tells every view. A view may leave (or make another leave) while
    // being told; one that has left hears nothing more.
    template <typename F> void Notify(F &&f)
    {
        if (m_listeners.size() == 1) {
            f(m_listeners.front());
            return;
        }
        const std::vector<TCVSheetListener *> listeners = m_listeners;
        for (TCVSheetListener *l : listeners)
            if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
                f(l);
    }

    QPointer<QWidget> m_owner;
    TCVRefList<TORBGraphicNode> m_roots;
    TCVRefList<TORBGraphicNode> m_selection;
    TCVRefList<TORBGraphicNode> m_nodes;
    TCVRefList<TCVGraphic> m_lines;
    TORBGraphicNode *m_selNode = nullptr;
    TORBGraphicNode *m_dragDestNode = nullptr;
    TORBGraphicNode *m_dragSourceNode = nullptr;
    TORBGraphicNode *m_editNode = nullptr;
    TORBGraphicNode *m_ghostNode = nullptr;
    QString m_editText;
    QPoint m_editPos;
    int m_editWidth = 0;
    TCVFont m_editFont;
    QPoint m_addPoint;
    bool m_backgroundButton = false;
    QRect m_dragRect;
    bool m_dragRectShown = false;
    int m_horzRange = 0;
    int m_vertRange = 0;
    bool m_destroying = false;
    // Lives exactly as long as the sheet (TCVSheetRef watches it).
    std::shared_ptr<const char> m_life = std::make_shared<const char>('\0');

    mutable TCVSpatialIndex m_nodeIndex{256};
    mutable TCVSpatialIndex m_lineIndex{512};
    mutable std::vector<TCVGraphic *> m_dirty;
    qint64 m_nodeZ = 0;
    qint64 m_lineZ = 0;
    std::vector<TCVSheetListener *> m_listeners;
};
