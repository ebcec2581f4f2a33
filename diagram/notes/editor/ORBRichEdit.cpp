/*
 * A rich-text editor for notes that stores pictures and embedded files as kept groups, lets a
 * selected picture or object be resized by eight handles, opens embedded files, animates GIFs and
 * follows links. After loading a note, NoteLoaded must be called; after storing one, NoteStored.
 * Between them, resizes are recorded as group replacements so StoredWithResizes can patch the last
 * stored text; any other edit makes it return empty. Clipboard data carries the selection as notes
 * RTF so its pictures reach another note.
 */
#include "ORBRichEdit.h"

#include "CVError.h"
#include "CVNotesCodec.h"
#include "CVNotesFormat.h"
#include "CVNotesImageHandler.h"
#include "CVNotesLimits.h"
#include "CVNotesLinkHighlighter.h"
#include "CVNotesPackage.h"
#include "CVNotesPictureSize.h"
#include "CVNotesPictures.h"
#include "CVPrompt.h"
#include "ORBFuncUtils.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QMovie>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextLayout>

namespace {

// What the editor puts on the clipboard beside Qt's own formats: the
// selection as stored notes, so that its pictures reach another note.
const QString kNotesMime = QStringLiteral("application/x-corvanta-notes-rtf");

// An empty result means failure or an empty file; tooLarge is set only when the size bound was
// passed, and then nothing is read.
QByteArray ReadFile(const QString &fileName, qint64 maxSize, bool *tooLarge)
{
    *tooLarge = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    if (file.size() > maxSize) {
        *tooLarge = true;
        return QByteArray();
    }
    return file.readAll();
}

// About what the document takes as stored notes: the room a new picture or
// file must leave below the bound on notes read back.
qint64 StoredSizeEstimate(const QTextDocument *doc)
{
    // Pictures count as their kept group plus their data twice (hex) plus 64; other text as 8
    // bytes a character, so 100 characters count 800.
    qint64 size = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                size += format.property(kCVNotesGroupProperty).toByteArray().size();
                size += format.property(kCVNotesPictureDataProperty).toByteArray().size() * 2 + 64;
            } else {
                size += it.fragment().length() * 8;
            }
        }
    }
    return size;
}

void CheckRoom(const QTextDocument *doc, qint64 bytes)
{
    // New bytes count twice as hex, plus bytes / 32 for the CR LF after every 128 hex digits (64
    // source bytes), plus 1024 spare. A 1 MB file adds about 2 MB + 32 KB + 1 KB to the estimate.
    if (StoredSizeEstimate(doc) + bytes * 2 + bytes / 32 + 1024 > kCVNotesMaxLength)
        throw CVError(QStringLiteral("插入后备注将超过 %1 MB，无法插入").arg(kCVNotesMaxLength >> 20));
}

// The picture or object at a document position; an invalid format when
// none stands there.
QTextImageFormat ObjectFormat(const QTextDocument *doc, int position)
{
    // The last character is the final paragraph separator, so it is excluded; only U+FFFC marks a
    // picture or object.
    if (position < 0 || position >= doc->characterCount() - 1
        || doc->characterAt(position) != QChar::ObjectReplacementCharacter)
        return QTextImageFormat();
    QTextCursor cursor(const_cast<QTextDocument *>(doc));
    // A cursor's char format is that of the character before it, so the cursor goes just past the
    // object.
    cursor.setPosition(position + 1);
    return cursor.charFormat().toImageFormat();
}

QTemporaryDir &PrivateCopies()
{
    // Created on first use and shared by every editor; QTemporaryDir removes it on destruction by
    // default.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/corvanta-objects-XXXXXX"));
    return dir;
}

} // namespace

TORBRichEdit::TORBRichEdit(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("edtMemo"));
    setAcceptRichText(true);
    m_images = new TCVNotesImageHandler(this);
    // Replaces the layout's own drawing of image objects with the handler's.
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, m_images);
    viewport()->setMouseTracking(true);
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        // Resizes set m_resizing around their edit, so only other edits (undo included) mark the
        // note as changed otherwise.
        if (!m_resizing)
            m_otherChanges = true;
    });
    // The handles follow the selection.
    connect(this, &QTextEdit::selectionChanged, this, &TORBRichEdit::FollowSelection);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TORBRichEdit::FollowSelection);
}

TORBRichEdit::~TORBRichEdit()
{
    StopAnimations();
}

void TORBRichEdit::SetAutoCheckLink(bool Value)
{
    if (Value == FAutoCheckLink)
        return;
    // The highlighter attaches to the document and is deleted when turned off.
    FAutoCheckLink = Value;
    if (Value)
        m_links = new TCVNotesLinkHighlighter(document());
    else
        delete m_links;
}

QString TORBRichEdit::GetTextRange(int StartPos, int EndPos) const
{
    QTextCursor cursor(document());
    // Both ends are clamped into the text, so out-of-range positions give a shorter range rather
    // than failing.
    cursor.setPosition(qBound(0, StartPos, document()->characterCount() - 1));
    cursor.setPosition(qBound(0, EndPos, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

void TORBRichEdit::SetLink(const QString &Value)
{
    // Only the anchor attribute is set; no address is stored with it.
    Q_UNUSED(Value); // the attribute only, as the rich edit control sets it
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat link;
    link.setAnchor(true);
    cursor.mergeCharFormat(link);
    // The highlighter is rerun so the new anchor shows at once.
    if (m_links)
        m_links->rehighlight();
}

// ---- pictures and objects --------------------------------------------------------

void TORBRichEdit::InsertImage(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.isFile())
        return;
    const QString ext = info.suffix().toLower();
    // Other extensions are ignored without an error.
    if (ext != QLatin1String("bmp") && ext != QLatin1String("jpg") && ext != QLatin1String("png")
        && ext != QLatin1String("gif"))
        return;
    bool tooLarge = false;
    const QByteArray bytes = ReadFile(FileName, kCVNotesMaxLength / 2, &tooLarge);
    const QString unreadable = QStringLiteral("无法读取图片文件 [ %1 ]").arg(info.fileName());
    // CheckRoom with the maximum always throws, so a file over half the bound reports the size
    // message.
    if (tooLarge)
        CheckRoom(document(), kCVNotesMaxLength);
    if (bytes.isEmpty())
        throw CVError(unreadable);
    CheckRoom(document(), bytes.size());
    QTextCursor cursor = textCursor();
    if (ext == QLatin1String("gif")) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        // The allocation limit and the pixel bound keep a huge GIF from being decoded; the size
        // comes from the header before reading a frame.
        reader.setAllocationLimit(kCVNotesImageAllocationMB);
        const QSize size = reader.size();
        QImage first;
        if (!size.isValid() || qint64(size.width()) * size.height() > kCVNotesMaxPicturePixels
            || !reader.read(&first))
            throw CVError(unreadable);
        // Stored as an embedded file whose shown picture is the first frame.
        const QByteArray group = TCVNotesPackages::Group({info.fileName(), bytes}, first);
        const QTextImageFormat format = TCVNotesCodec::KeptGroup(document(), group);
        if (format.name().isEmpty())
            throw CVError(unreadable);
        cursor.insertImage(format);
        // Inserted first, then animated under the same name.
        Animate(format.name(), bytes);
        return;
    }
    const QTextImageFormat format = TCVNotesCodec::NewPicture(document(), bytes);
    if (format.name().isEmpty())
        throw CVError(unreadable);
    cursor.insertImage(format);
}

void TORBRichEdit::InsertObject()
{
    const QString file = CVPrompt::GetOpenFileName(this, QStringLiteral("插入对象"), QString(),
                                                   QStringLiteral("所有文件 (*)"));
    if (!file.isEmpty())
        InsertFileObject(file);
}

void TORBRichEdit::InsertFileObject(const QString &FileName)
{
    const QFileInfo info(FileName);
    bool tooLarge = false;
    // A file over the package bound is refused before anything is read from it.
    const QByteArray bytes = ReadFile(FileName, TCVNotesPackages::kMaxFileSize, &tooLarge);
    if (tooLarge)
        throw CVError(QStringLiteral("文件 [ %1 ] 超过 %2 MB，无法插入")
                          .arg(info.fileName())
                          .arg(TCVNotesPackages::kMaxFileSize >> 20));
    // An empty file is accepted; an empty read of a non-empty file is not.
    if (!info.isFile() || (bytes.isEmpty() && info.size() > 0))
        throw CVError(QStringLiteral("无法读取文件 [ %1 ]").arg(info.fileName()));
    CheckRoom(document(), bytes.size());
    // The system's 32 by 32 file icon stands for the object, or the generic icon when there is
    // none.
    QImage icon = QFileIconProvider().icon(info).pixmap(32, 32).toImage();
    if (icon.isNull())
        icon = TCVNotesPictures::ObjectIcon();
    const QByteArray group = TCVNotesPackages::Group(
        {info.fileName(), bytes}, TCVNotesPackages::Shown(icon, info.fileName()));
    const QTextImageFormat format = TCVNotesCodec::KeptGroup(document(), group);
    // An empty name from the codec inserts nothing and raises no error.
    if (!format.name().isEmpty())
        textCursor().insertImage(format);
}

// False only when no embedded file stands there, so the caller falls back to the default double
// click; every other outcome, declined or failed, returns true.
bool TORBRichEdit::OpenObject(int position)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != QString(QChar::ObjectReplacementCharacter))
        return false;
    const QTextCharFormat format = cursor.charFormat();
    TCVNotesPackage file;
    if (!TCVNotesPackages::Read(format.property(kCVNotesGroupProperty).toByteArray(), &file))
        return false;
    if (CVPrompt::MessageBox(this, QStringLiteral("是否打开嵌入的文件“%1”？").arg(file.FileName),
                             QStringLiteral("打开对象"), CVPrompt::MB_YESNO, CVPrompt::MB_ICONQUESTION)
        != CVPrompt::IDYES)
        return true;
    // A private copy: a folder of its own each time, readable by the user only.
    QTemporaryDir &copies = PrivateCopies();
    if (!copies.isValid())
        return true;
    // Each opening gets a new numbered folder (1, 2, ...) for the life of the program, so earlier
    // copies are not overwritten.
    static int opened = 0;
    const QString folder = copies.filePath(QString::number(++opened));
    if (!QDir().mkpath(folder))
        return true;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = folder + QLatin1Char('/') + file.FileName;
    QFile out(path);
    // A failed or short write stops before the file is opened.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.Data) != file.Data.size())
        return true;
    out.close();
    // The copy is left readable and writable by the owner only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Shell(path);
    return true;
}

void TORBRichEdit::NoteLoaded()
{
    // The resize record is cleared first, then the handles and palette follow the cursor, then
    // animations restart for the loaded pictures.
    NoteStored();
    FollowSelection();
    AnimatePictures();
}

void TORBRichEdit::NoteStored()
{
    m_resizedGroups.clear();
    m_otherChanges = false;
}

QString TORBRichEdit::StoredWithResizes(const QString &stored) const
{
    // An empty result tells the caller to write the document in full.
    if (m_otherChanges)
        return QString();
    QString out = stored;
    for (const auto &change : m_resizedGroups) {
        const QString before = QString::fromLatin1(change.first);
        const qsizetype at = out.indexOf(before);
        // Each old group must occur exactly once in the stored text; if any is missing or
        // repeated, the patch is abandoned.
        if (before.isEmpty() || at < 0 || out.indexOf(before, at + 1) >= 0)
            return QString();
        // Replacements apply in the order the resizes happened, so a group written by an earlier
        // entry can be matched by a later one.
        out.replace(at, before.size(), QString::fromLatin1(change.second));
    }
    return out;
}

void TORBRichEdit::AnimatePictures()
{
    // Every animation is stopped first, so pictures removed from the document lose theirs.
    StopAnimations();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            TCVNotesPackage file;
            // Only pictures kept as packages named .gif are animated, with the package's bytes.
            if (TCVNotesPackages::Read(format.property(kCVNotesGroupProperty).toByteArray(), &file)
                && file.FileName.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive))
                Animate(format.toImageFormat().name(), file.Data);
        }
    }
}

void TORBRichEdit::Animate(const QString &name, const QByteArray &gif)
{
    // One movie per picture name; a second call for the same name does nothing.
    if (m_movies.contains(name))
        return;
    auto *movie = new QMovie(this);
    // The buffer is a child of the movie and goes when the movie is deleted.
    auto *buffer = new QBuffer(movie);
    buffer->setData(gif);
    buffer->open(QIODevice::ReadOnly);
    {
        QImageReader probe(buffer, "gif");
        const QSize size = probe.size();
        // The probe moved the buffer; the movie must read it from the start.
        buffer->seek(0);
        if (!size.isValid() || qint64(size.width()) * size.height() > kCVNotesMaxPicturePixels) {
            delete movie;
            return;
        }
    }
    movie->setDevice(buffer);
    movie->setFormat("gif");
    movie->setCacheMode(QMovie::CacheNone);
    // A one-frame GIF stays a still picture.
    if (!movie->isValid() || movie->frameCount() == 1) {
        delete movie;
        return;
    }
    const QUrl url(name);
    connect(movie, &QMovie::frameChanged, this, [this, movie, url] {
        // Each frame replaces the document's resource under the picture's name; its new cacheKey
        // makes the handler rescale a large picture.
        document()->addResource(QTextDocument::ImageResource, url, movie->currentImage());
        viewport()->update();
    });
    m_movies.insert(name, movie);
    movie->start();
}

void TORBRichEdit::StopAnimations()
{
    // The movies' buffers go with them.
    qDeleteAll(m_movies);
    m_movies.clear();
}

// ---- formats ---------------------------------------------------------------------

namespace {

bool Has(const QTextCharFormat &f, TORBRichEdit::TStyle style)
{
    switch (style) {
    // DemiBold and heavier count as bold.
    case TORBRichEdit::stBold: return f.fontWeight() >= QFont::DemiBold;
    case TORBRichEdit::stItalic: return f.fontItalic();
    case TORBRichEdit::stUnderline: return f.fontUnderline();
    }
    return false;
}

} // namespace

bool TORBRichEdit::SelectionHas(TStyle style) const
{
    const QTextCursor cursor = textCursor();
    // With no selection, the style is that of the text about to be typed.
    if (!cursor.hasSelection())
        return Has(currentCharFormat(), style);
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    bool any = false;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Only fragments overlapping the selection count; those touching it at an end do not.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Pictures neither make nor break the style.
            if (format.isImageFormat())
                continue;
            any = true;
            if (!Has(format, style))
                return false;
        }
    }
    // A selection of pictures only gives false, so toggling turns the style on.
    return any;
}

void TORBRichEdit::ToggleStyle(TStyle style)
{
    // The style goes on unless all selected text already has it; a mixed selection becomes all
    // styled.
    const bool on = !SelectionHas(style);
    QTextCharFormat format;
    switch (style) {
    case stBold: format.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
    case stItalic: format.setFontItalic(on); break;
    case stUnderline: format.setFontUnderline(on); break;
    }
    mergeCurrentCharFormat(format);
}

QColor TORBRichEdit::SelectionColor() const
{
    const QTextCharFormat format = currentCharFormat();
    // Without its own colour, text shows in the palette's text colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        return format.foreground().color();
    return palette().color(QPalette::Text);
}

void TORBRichEdit::SetSelectionColor(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    mergeCurrentCharFormat(format);
}

// ---- mouse and keys ---------------------------------------------------------------

int TORBRichEdit::CharAt(const QPoint &viewportPos) const
{
    // Viewport points are moved by the scroll offsets into document coordinates.
    const QPointF at = QPointF(viewportPos)
                     + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // An exact hit gives -1 away from text, and otherwise the cursor position nearest the point.
    const int pos = layout->hitTest(at, Qt::ExactHit);
    if (pos < 0)
        return -1;
    const QTextBlock block = document()->findBlock(pos);
    if (!block.isValid() || !block.layout())
        return -1;
    int rel = pos - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(rel);
    if (!line.isValid())
        return -1;
    const qreal x = layout->blockBoundingRect(block).left() + line.cursorToX(rel);
    // A point left of that cursor position lies on the character before it: on the right half of
    // "b" in "abc" the position is 2 and the point is left of it, so "b" (1) is taken.
    if (at.x() < x)
        --rel;
    // The paragraph separator and points before the first character give -1.
    if (rel < 0 || rel >= block.length() - 1)
        return -1;
    return block.position() + rel;
}

QPair<int, int> TORBRichEdit::LinkAt(const QPoint &viewportPos) const
{
    const int pos = CharAt(viewportPos);
    if (pos < 0)
        return {-1, -1};
    const QTextBlock block = document()->findBlock(pos);
    const int rel = pos - block.position();
    // Text given the link attribute: the whole run of linked text.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().isAnchor() || pos < fragment.position()
            || pos >= fragment.position() + fragment.length())
            continue;
        // Adjacent anchored fragments join into one link, giving the range [first, last) in
        // document positions.
        int first = fragment.position(), last = first + fragment.length();
        auto before = it;
        while (before != block.begin()) {
            --before;
            if (!before.fragment().charFormat().isAnchor())
                break;
            first = before.fragment().position();
        }
        for (auto after = it; !(++after).atEnd() && after.fragment().charFormat().isAnchor();)
            last = after.fragment().position() + after.fragment().length();
        return {first, last};
    }
    // Without an anchor, the address under the point from Find, converted to document positions.
    for (const auto &link : TCVNotesLinkHighlighter::Find(block.text()))
        if (rel >= link.Start && rel < link.Start + link.Length)
            return {block.position() + link.Start, block.position() + link.Start + link.Length};
    return {-1, -1};
}

void TORBRichEdit::mousePressEvent(QMouseEvent *e)
{
    // The press callback comes before any handling, for every button.
    if (OnMouseDown)
        OnMouseDown(this, e->button(), e->position().toPoint());
    if (e->button() == Qt::LeftButton && !isReadOnly()) {
        const int handle = HandleAt(e->position());
        if (handle >= 0) {
            const int position = SelectedObject();
            const QRectF rect = ObjectRect(position);
            const QTextImageFormat format = ObjectFormat(document(), position);
            const QSize own = TCVNotesPictureSize::OwnSize(document(), format);
            m_resize.Position = position;
            m_resize.Handle = handle;
            m_resize.Press = e->position();
            m_resize.Start = rect;
            m_resize.Current = rect;
            // Never past its own pixels unless asked, nor below what it
            // shows now if it was stored larger.
            m_resize.Limit = QSizeF(qMax<qreal>(own.width(), rect.width()), qMax<qreal>(own.height(), rect.height()));
            e->accept();
            return;
        }
        const int object = ObjectAt(e->position());
        // A press on an unselected picture or object selects exactly that one character, so its
        // handles show.
        if (object >= 0 && object != SelectedObject()) {
            QTextCursor cursor(document());
            cursor.setPosition(object);
            cursor.setPosition(object + 1, QTextCursor::KeepAnchor);
            setTextCursor(cursor);
            e->accept();
            return;
        }
    }
    if (FAutoCheckLink && e->button() == Qt::LeftButton)
        FClickRange = LinkAt(e->position().toPoint());
    QTextEdit::mousePressEvent(e);
}

void TORBRichEdit::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_resize.Position >= 0) {
        const QRectF last = DraggedRect(e->position(), e->modifiers());
        const int position = m_resize.Position;
        // The state is reset before resizing, so painting no longer shows the drag outline. Only a
        // left-button release applies the size.
        m_resize = TResize();
        if (e->button() == Qt::LeftButton)
            ResizeObject(position, last.size().toSize());
        viewport()->update();
        e->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(e);
    if (!FAutoCheckLink || e->button() != Qt::LeftButton)
        return;
    const QPair<int, int> range = LinkAt(e->position().toPoint());
    const QPair<int, int> pressed = FClickRange;
    FClickRange = {-1, -1};
    // The click counts only when press and release fall on the same link, so a drag from a link
    // does not open it.
    if (range.first >= 0 && range == pressed && OnUrlClick)
        OnUrlClick(this, GetTextRange(range.first, range.second));
}

void TORBRichEdit::mouseMoveEvent(QMouseEvent *e)
{
    if (m_resize.Position >= 0) {
        // Only the outline moves: the document changes once, on release.
        const QRectF before = m_resize.Current;
        m_resize.Current = DraggedRect(e->position(), e->modifiers());
        const int margin = 5;
        // The old and new outlines are repainted with a 5-pixel margin, enough for the 7 by 7
        // handles centred on their edges.
        viewport()->update(before.united(m_resize.Current).toAlignedRect().adjusted(-margin, -margin, margin, margin));
        e->accept();
        return;
    }
    QTextEdit::mouseMoveEvent(e);
    if (e->buttons() == Qt::NoButton) {
        // Indexed by handle, clockwise from top left, as Handle numbers them.
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const int handle = isReadOnly() ? -1 : HandleAt(e->position());
        if (handle >= 0) {
            viewport()->setCursor(shapes[handle]);
            return;
        }
        if (!FAutoCheckLink)
            viewport()->setCursor(Qt::IBeamCursor);
    }
    if (FAutoCheckLink && e->buttons() == Qt::NoButton)
        viewport()->setCursor(LinkAt(e->position().toPoint()).first >= 0 ? Qt::PointingHandCursor
                                                                         : Qt::IBeamCursor);
}

void TORBRichEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const int pos = CharAt(e->position().toPoint());
        // A double click on an embedded file opens it; on anything else it selects words as usual.
        if (pos >= 0 && OpenObject(pos))
            return;
    }
    QTextEdit::mouseDoubleClickEvent(e);
}

// ---- resizing pictures and objects -------------------------------------------------

void TORBRichEdit::FollowSelection()
{
    const bool object = SelectedObject() >= 0;
    if (object != m_objectSelected) {
        m_objectSelected = object;
        if (object) {
            // While an object is selected, the highlight is made transparent so the picture is not
            // tinted; the palette from before is restored when it is deselected.
            m_paletteBefore = palette();
            QPalette clear = m_paletteBefore;
            clear.setBrush(QPalette::Highlight, Qt::transparent);
            setPalette(clear);
        } else {
            setPalette(m_paletteBefore);
        }
    }
    // Repainted every time, since the handles move with the object.
    viewport()->update();
}

int TORBRichEdit::SelectedObject() const
{
    const QTextCursor cursor = textCursor();
    // Exactly one character must be selected, and it must be a picture or object whose own size is
    // known.
    if (cursor.selectionEnd() - cursor.selectionStart() != 1)
        return -1;
    const int position = cursor.selectionStart();
    const QTextImageFormat format = ObjectFormat(document(), position);
    return TCVNotesPictureSize::OwnSize(document(), format).isValid() ? position : -1;
}

QRectF TORBRichEdit::ObjectRect(int position) const
{
    const QTextImageFormat format = ObjectFormat(document(), position);
    if (!format.isValid())
        return QRectF();
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout *layout = block.layout();
    if (!layout)
        return QRectF();
    const int rel = position - block.position();
    const QTextLine line = layout->lineForTextPosition(rel);
    if (!line.isValid())
        return QRectF();
    const QSizeF size = TCVNotesImageHandler::ShownSize(document(), format);
    // The rect is in viewport coordinates, moved back by the scroll offsets.
    const QPointF origin = document()->documentLayout()->blockBoundingRect(block).topLeft()
                         - QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Pictures stand on the base line of their line.
    return QRectF(origin + QPointF(line.cursorToX(rel), line.y() + line.ascent() - size.height()), size);
}

QRect TORBRichEdit::Handle(const QRectF &object, int index)
{
    const qreal xs[] = {object.left(), object.center().x(), object.right()};
    const qreal ys[] = {object.top(), object.center().y(), object.bottom()};
    // Indices 0 to 7 run clockwise from the top-left corner: 1 is the top centre, 3 the right
    // centre, 7 the left centre.
    static const int column[] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int row[] = {0, 0, 0, 1, 2, 2, 2, 1};
    const QPoint at(qRound(xs[column[index]]), qRound(ys[row[index]]));
    return QRect(at - QPoint(3, 3), QSize(7, 7));
}

int TORBRichEdit::HandleAt(const QPointF &viewportPos) const
{
    const int position = SelectedObject();
    if (position < 0)
        return -1;
    const QRectF rect = ObjectRect(position);
    for (int i = 0; i < 8; ++i) {
        // Each 7 by 7 handle is hit over 11 by 11 pixels.
        if (Handle(rect, i).adjusted(-2, -2, 2, 2).contains(viewportPos.toPoint()))
            return i;
    }
    return -1;
}

int TORBRichEdit::ObjectAt(const QPointF &viewportPos) const
{
    const int position = CharAt(viewportPos.toPoint());
    if (position < 0 || !ObjectFormat(document(), position).isValid())
        return -1;
    // CharAt can name an object for a point beside it on the same line; the point must lie inside
    // the picture.
    if (!ObjectRect(position).contains(viewportPos))
        return -1;
    return TCVNotesPictureSize::OwnSize(document(), ObjectFormat(document(), position)).isValid() ? position : -1;
}

QRectF TORBRichEdit::DraggedRect(const QPointF &viewportPos, Qt::KeyboardModifiers modifiers) const
{
    const TResize &r = m_resize;
    const int h = r.Handle;
    // Corner handles move two sides, edge handles one.
    const bool left = h == 0 || h == 6 || h == 7, right = h == 2 || h == 3 || h == 4;
    const bool top = h == 0 || h == 1 || h == 2, bottom = h == 4 || h == 5 || h == 6;
    const QPointF delta = viewportPos - r.Press;
    const qreal startW = qMax<qreal>(1, r.Start.width()), startH = qMax<qreal>(1, r.Start.height());
    // A drag right on a right handle grows the width; on a left handle it shrinks it.
    qreal w = startW + (right ? delta.x() : left ? -delta.x() : 0);
    qreal hgt = startH + (bottom ? delta.y() : top ? -delta.y() : 0);
    const qreal minimum = 4;
    w = qMax(minimum, w);
    hgt = qMax(minimum, hgt);
    const bool keepRatio = modifiers & Qt::ShiftModifier;
    if (keepRatio) {
        // The side dragged furthest leads; an edge handle leads with its own side.
        const bool widthLeads = (left || right) && (!(top || bottom) || qAbs(w / startW - 1) >= qAbs(hgt / startH - 1));
        const qreal scale = widthLeads ? w / startW : hgt / startH;
        w = startW * scale;
        hgt = startH * scale;
    }
    if (!(modifiers & Qt::ControlModifier)) {
        // When the ratio is kept, both sides shrink by one factor: 120 by 60 with limit 110 by 60
        // gives 0.917, so 110 by 55. Otherwise each side is clamped alone.
        const qreal fit = qMin(qMin<qreal>(1, r.Limit.width() / w), r.Limit.height() / hgt);
        if (keepRatio) {
            w *= qMin<qreal>(1, fit);
            hgt *= qMin<qreal>(1, fit);
        } else {
            w = qMin(w, r.Limit.width());
            hgt = qMin(hgt, r.Limit.height());
        }
    }
    // Sizes are whole pixels from 1 to kMaxPixels.
    w = qBound<qreal>(1, qRound(w), TCVNotesPictureSize::kMaxPixels);
    hgt = qBound<qreal>(1, qRound(hgt), TCVNotesPictureSize::kMaxPixels);
    // The side opposite the handle stays where it is.
    const qreal x = left ? r.Start.right() - w : r.Start.left();
    const qreal y = top ? r.Start.bottom() - hgt : r.Start.top();
    return QRectF(x, y, w, hgt);
}

bool TORBRichEdit::ResizeObject(int position, const QSize &size)
{
    if (isReadOnly())
        return false;
    const QTextImageFormat format = ObjectFormat(document(), position);
    // Only pictures and objects with a known own size can be resized.
    if (!TCVNotesPictureSize::OwnSize(document(), format).isValid())
        return false;
    const QTextImageFormat resized = TCVNotesPictureSize::Resized(format, size);
    if (resized == format)
        return true;
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // m_resizing stays true until the function returns, so this edit does not count as another
    // change.
    const QScopedValueRollback<bool> resizing(m_resizing, true);
    // The edit block makes the resize one undo step.
    cursor.beginEditBlock();
    cursor.setCharFormat(resized);
    cursor.endEditBlock();
    const QByteArray before = format.property(kCVNotesGroupProperty).toByteArray();
    const QByteArray after = resized.property(kCVNotesGroupProperty).toByteArray();
    // A picture resized twice in a row keeps one entry: from the group last stored to its newest
    // form.
    if (!m_resizedGroups.isEmpty() && m_resizedGroups.last().second == before)
        m_resizedGroups.last().second = after; // the same picture resized again
    else
        m_resizedGroups.append({before, after});
    return true;
}

void TORBRichEdit::paintEvent(QPaintEvent *e)
{
    QTextEdit::paintEvent(e);
    const int selected = SelectedObject();
    if (selected < 0)
        return;
    const QRectF shown = ObjectRect(selected);
    // While dragging, the outline and handles follow the drag; the picture itself stays at its
    // shown size until release.
    const QRectF outline = m_resize.Position >= 0 ? m_resize.Current : shown;
    if (shown.isEmpty())
        return;
    QPainter painter(viewport());
    // The text layout dims a selected picture: drawn once more as it is.
    painter.save();
    // The picture is drawn again within the repainted region only, over the layout's dimmed
    // selection.
    painter.setClipRegion(e->region());
    m_images->drawObject(&painter, shown, document(), selected, ObjectFormat(document(), selected));
    painter.restore();
    // A dashed line while dragging, dotted otherwise.
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1, m_resize.Position >= 0 ? Qt::DashLine : Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel out on each side puts the 1-pixel line just outside the picture.
    painter.drawRect(outline.adjusted(-0.5, -0.5, 0.5, 0.5));
    if (isReadOnly())
        return;
    painter.setPen(QColor(0x30, 0x30, 0x30));
    painter.setBrush(Qt::white);
    for (int i = 0; i < 8; ++i)
        painter.drawRect(Handle(outline, i));
}

namespace {

bool IsOwnKey(const QKeyEvent *e)
{
    // Only Ctrl alone; Ctrl with Shift or Alt passes on.
    if (e->modifiers() != Qt::ControlModifier)
        return false;
    return e->key() == Qt::Key_B || e->key() == Qt::Key_I || e->key() == Qt::Key_U
        || e->key() == Qt::Key_Y || e->key() == Qt::Key_Z;
}

} // namespace

bool TORBRichEdit::event(QEvent *e)
{
    // The editor's own keys win over shortcuts of the same keys elsewhere.
    if (e->type() == QEvent::ShortcutOverride && IsOwnKey(static_cast<QKeyEvent *>(e))) {
        // Accepting the override sends the key to keyPressEvent instead of a matching shortcut.
        e->accept();
        return true;
    }
    return QTextEdit::event(e);
}

void TORBRichEdit::keyPressEvent(QKeyEvent *e)
{
    if (IsOwnKey(e)) {
        // In a read-only editor these keys do nothing, not even undo.
        if (isReadOnly())
            return;
        switch (e->key()) {
        case Qt::Key_B: ToggleStyle(stBold); return;
        case Qt::Key_I: ToggleStyle(stItalic); return;
        case Qt::Key_U: ToggleStyle(stUnderline); return;
        case Qt::Key_Y: redo(); return;
        case Qt::Key_Z: undo(); return;
        default: break;
        }
    }
    QTextEdit::keyPressEvent(e);
}

// ---- clipboard and drops ----------------------------------------------------------

QMimeData *TORBRichEdit::createMimeDataFromSelection() const
{
    // Qt's own data lists a fixed set of formats; ours is added to a copy.
    auto *data = new QMimeData;
    {
        // Qt's own data is deleted at the end of this block; only its plain text and HTML are
        // copied over.
        const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
        for (const QString &type : {QStringLiteral("text/plain"), QStringLiteral("text/html")})
            if (own->hasFormat(type))
                data->setData(type, own->data(type));
    }
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    // The selection is copied into a scratch document with the same default font.
    QTextCursor(&part).insertFragment(textCursor().selection());
    for (QTextBlock block = part.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QUrl name(it.fragment().charFormat().toImageFormat().name());
                // The fragment carries the pictures' formats but not their images; they are copied
                // by name so the codec can write them.
                part.addResource(QTextDocument::ImageResource, name,
                                 document()->resource(QTextDocument::ImageResource, name));
            }
    data->setData(kNotesMime, TCVNotesCodec::ToRtf(&part));
    return data;
}

bool TORBRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // Plain text alone is enough, since anything else falls back to it.
    return source->hasFormat(kNotesMime) || source->hasFormat(QStringLiteral("text/rtf"))
        || source->hasFormat(QStringLiteral("application/rtf")) || source->hasImage()
        || source->hasText();
}

void TORBRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    // Notes RTF is tried first, then the two common RTF types; an RTF that cannot be inserted
    // falls through to the next.
    for (const QString &type :
         {kNotesMime, QStringLiteral("text/rtf"), QStringLiteral("application/rtf")})
        if (source->hasFormat(type) && InsertRtf(source->data(type)))
            return;
    if (source->hasImage()) {
        const QTextImageFormat format
            = TCVNotesCodec::NewPicture(document(), qvariant_cast<QImage>(source->imageData()));
        // A picture the codec cannot take falls through to the text, if there is any.
        if (!format.name().isEmpty()) {
            textCursor().insertImage(format);
            return;
        }
    }
    // Anything else as plain text: rich text this editor does not store
    // (HTML tables, remote pictures) would be shown but lost on saving.
    if (source->hasText())
        textCursor().insertText(source->text());
}

bool TORBRichEdit::InsertRtf(const QByteArray &rtf)
{
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    const TCVNotesLoad load = TCVNotesCodec::LoadRtf(rtf, &part);
    // RTF that loads as read-only is refused, as is RTF larger than the room left below the bound,
    // so the caller can try another format.
    if (load.ReadOnly() || rtf.size() > kCVNotesMaxLength - StoredSizeEstimate(document()))
        return false;
    for (QTextBlock block = part.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QUrl name(it.fragment().charFormat().toImageFormat().name());
                // The pictures' images move into this document under their names before the
                // fragment is inserted.
                document()->addResource(QTextDocument::ImageResource, name,
                                        part.resource(QTextDocument::ImageResource, name));
            }
    textCursor().insertFragment(QTextDocumentFragment(&part));
    // All animations restart, including those of GIFs just pasted.
    AnimatePictures();
    return true;
}
