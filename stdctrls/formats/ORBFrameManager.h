#pragma once
// The frame manager of the own map format (".cv"): it writes a document's
// sheets with their topics, link lines and previews (DoSave) and reads them
// back (DoOpen), joining link lines and topic links across the sheets of the
// file. The five importers derive from it: they read their own inputs and
// save through this writer, and they share the sheet request, the topic
// building and the placement of CVImportBuilder.h.

#include "ORBBaseFrameManager.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QTabBar;
class TORBFrameManager;
class TORBGraphicFrame;
class TORBGraphicNode;

// Called by a reader or importer each time it needs another sheet. The
// window adds a tab called SheetName, creates the sheet, Add()s it to the
// manager and hands it back in Frame, with TabSet set to its tab bar. Frame
// comes in as the frame that was passed to the open.
using TOnInitFrame = std::function<void(TORBFrameManager *Sender, const QString &SheetName,
                                        QTabBar *&TabSet, TORBGraphicFrame *&Frame)>;

class TORBFrameManager : public TORBBaseFrameManager
{
public:
    // The preview stored with each sheet is scaled down to at most this
    // many pixels; it is a thumbnail, and no sheet may make a save fail.
    static constexpr qint64 kPreviewMaxPixels = 1'000'000;

    TORBFrameManager();
    ~TORBFrameManager() override;

    // DoOpen(FileName, Frame()).
    void DoOpen() override;
    // Reads one of our own map files. Nothing happens for a missing file or
    // a root not named "corvanta". Malformed XML throws CVError before any
    // sheet exists; a bad value throws CVConvertError part way, leaving the
    // sheets and topics built until then.
    void DoOpen(const QString &FileName, TORBGraphicFrame *Frame) override;
    // Writes the whole map to FileName through a QSaveFile: the file on disk
    // changes only when everything was written. Raises CVError on failure.
    void DoSave() override;

    // The Base64 text (76 characters a line, CR LF) of the PNG of an image.
    static QByteArray ImageToHex(const QImage &Bitmap);

    // Below the last child of Node, that child's last child and so on, Top
    // goes at least 20 pixels under every bottom that reaches below it.
    static void GetLevelMaxTop(TORBGraphicNode *Node, int &Top);

    TOnInitFrame OnInitFrame;

    const QString &Version() const { return FVersion; }
    void SetVersion(const QString &value) { FVersion = value; }
    const QString &Remark() const { return FRemark; }
    void SetRemark(const QString &value) { FRemark = value; }

    // The sheet tab bar the host handed back (kept, not used).
    QTabBar *TabSet() const { return FTabSet; }
    // The frame the parameterless DoOpen passes on (normally none).
    TORBGraphicFrame *Frame() const { return FFrame; }
    void SetFrame(TORBGraphicFrame *frame) { FFrame = frame; }

    // Scroll ranges of the sheet last read or imported.
    int VScrollRange() const { return FVScrollRange; }
    int HScrollRange() const { return FHScrollRange; }
    void SetHScrollRange(TORBGraphicFrame *Frame, int Value);
    void SetVScrollRange(TORBGraphicFrame *Frame, int Value);
    // Resizes the widget that shows Frame() (nothing calls it).
    void SetScrollBoxSize(int Width, int Height);

    // Offsets added to stored positions. Topics keep sheet coordinates,
    // whatever a view's scrolling, so these stay 0.
    int ScrollX() const { return FScrollX; }
    int ScrollY() const { return FScrollY; }

    // Asks the host for a sheet as every reader does: through OnInitFrame
    // when set (else the current frame stays), then takes that sheet's
    // scroll ranges. Raises CVError when there is no sheet to fill.
    TORBGraphicFrame *InitFrame(const QString &SheetName, TORBGraphicFrame *Current);

protected:
    QTabBar *FTabSet = nullptr;
    TORBGraphicFrame *FFrame = nullptr;
    int FScrollX = 0;
    int FScrollY = 0;
    int FVScrollRange = 0;
    int FHScrollRange = 0;
    QString FVersion;
    QString FRemark;
};
