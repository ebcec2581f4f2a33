#pragma once
// Each map window's notes box (edtMemo): a QTextEdit holding a topic's
// notes with pictures and embedded files. It underlines web addresses and
// reports a click on one (press and release on the same address), has the
// rich edit's own keys (Ctrl+B, Ctrl+I, Ctrl+U, undo, redo) and carries its
// pictures through the clipboard. The editor's focus test knows it by its
// class name.
//
//   edit->OnUrlClick = [](QObject *, const QString &url) { Shell(url); };
//   edit->SetAutoCheckLink(true);
//   edit->InsertImage(QStringLiteral("/home/me/a.png"));

#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QTextEdit>

#include <functional>

class QMovie;
class TCVNotesImageHandler;
class TCVNotesLinkHighlighter;

using TOnUrlClick = std::function<void(QObject *Sender, const QString &Url)>;
using TOnEditMouseDown = std::function<void(QObject *Sender, Qt::MouseButton Button, const QPoint &At)>;

class TORBRichEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit TORBRichEdit(QWidget *parent = nullptr);
    ~TORBRichEdit() override;

    // Raised when a press and the release that follows meet the same address.
    TOnUrlClick OnUrlClick;
    // Raised for every button press, before the editor handles it.
    TOnEditMouseDown OnMouseDown;

    bool AutoCheckLink() const { return FAutoCheckLink; }
    void SetAutoCheckLink(bool Value);
    // The text between two positions of the document.
    QString GetTextRange(int StartPos, int EndPos) const;
    // Marks the selection as a link: it is drawn as one, and with
    // AutoCheckLink a click reports its text through OnUrlClick. Value is
    // ignored, and an empty selection does nothing. The mark is not saved,
    // since RTF can only store a hyperlink field with a target address.
    void SetLink(const QString &Value);

    // A picture file at the selection: .bmp, .jpg and .png (by the lower-
    // cased extension) as pictures, .gif as an animated picture; a missing
    // file or another extension inserts nothing. Raises CVError for a file
    // that is no picture this editor can show.
    void InsertImage(const QString &FileName);
    // A file chosen by the user, embedded at the selection and shown as an
    // icon with its name (no larger than TCVNotesPackages::kMaxFileSize).
    void InsertObject();
    // The file given embedded as InsertObject embeds it; raises CVError
    // when it cannot be read or is too large.
    void InsertFileObject(const QString &FileName);

    // Bold, italic, underline: a selection that has the style throughout
    // loses it, any other gains it; the other formats stay. Without a
    // selection, the text typed next.
    enum TStyle { stBold, stItalic, stUnderline };
    bool SelectionHas(TStyle style) const;
    void ToggleStyle(TStyle style);
    // The colour of the selection (or of the text typed next).
    QColor SelectionColor() const;
    void SetSelectionColor(const QColor &color);

    // Called after a note was loaded into the document: starts its
    // animated pictures; the note as loaded is what StoredWithResizes
    // starts from.
    void NoteLoaded();
    // A note kept as stored (it holds what the editor does not model) whose
    // only changes since it was loaded or last stored are resized pictures:
    // the stored note with just their size words changed, so nothing else
    // of it is lost. A null string when anything else changed, or a
    // picture's group cannot be found once in the stored note; the
    // editor's own form is then what to store.
    QString StoredWithResizes(const QString &stored) const;
    // The note was stored as StoredWithResizes gave it.
    void NoteStored();

    // Pictures and objects are resized by dragging the handles shown around
    // the selected one (Shift keeps the ratio of its sides; a picture grows
    // past its own pixels only while Ctrl is held), as one undo step. The
    // note stores the shown size; the picture's bytes never change.
    // The position of the selected picture or object that can be resized
    // (the selection is exactly that one), -1 when none.
    int SelectedObject() const;
    // Where the picture or object at a document position is shown, in
    // viewport coordinates; empty when none stands there.
    QRectF ObjectRect(int position) const;
    // The handle under a viewport point around the selected object: 0 top
    // left, then clockwise to 7 left; -1 when none.
    int HandleAt(const QPointF &viewportPos) const;
    // Shows the picture or object at `position` at `size` pixels, as one
    // undo step, changing nothing else. False when nothing that can be
    // resized stands there, or the notes are read-only.
    bool ResizeObject(int position, const QSize &size);

    // The document position of the character under a viewport point, -1
    // when there is none.
    int CharAt(const QPoint &viewportPos) const;
    // The address under a viewport point as [first, last) document
    // positions, (-1, -1) when none.
    QPair<int, int> LinkAt(const QPoint &viewportPos) const;
    // Asks, then opens a private copy of the embedded file at a document
    // position; false when no embedded file stands there.
    bool OpenObject(int position);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    bool InsertRtf(const QByteArray &rtf);
    void AnimatePictures();
    int ObjectAt(const QPointF &viewportPos) const;
    void FollowSelection();
    QRectF DraggedRect(const QPointF &viewportPos, Qt::KeyboardModifiers modifiers) const;
    static QRect Handle(const QRectF &object, int index);

    // A handle being dragged: the object, the handle, where the drag began
    // and the outline shown now (viewport coordinates).
    struct TResize
    {
        int Position = -1;
        int Handle = -1;
        QPointF Press;
        QRectF Start;
        QRectF Current;
        QSizeF Limit; // the largest size without Ctrl
    };
    TResize m_resize;
    // While a picture is selected its handles show the selection: the
    // selection colour, which would cover the picture's whole line, is made
    // transparent; the palette before is kept to put back.
    bool m_objectSelected = false;
    QPalette m_paletteBefore;
    // What changed since the note was loaded or stored: resized groups (old
    // and new bytes, in order), and whether anything else changed.
    QList<QPair<QByteArray, QByteArray>> m_resizedGroups;
    bool m_resizing = false;
    bool m_otherChanges = false;
    void Animate(const QString &name, const QByteArray &gif);
    void StopAnimations();

    QPair<int, int> FClickRange{0, 0};
    bool FAutoCheckLink = false;
    TCVNotesImageHandler *m_images = nullptr;
    QPointer<TCVNotesLinkHighlighter> m_links;
    QHash<QString, QMovie *> m_movies;
};
