// The notes pane of the document window: its strip of font controls and
// formatting buttons, the notes editor with its menu, the open/close button
// on the splitter above it, and what the pane shows and writes back: it
// holds the topic whose notes it shows and writes only into that topic.
#include "CVNotesCodec.h"
#include "DiagramIcons.h"
#include "FDiagram.h"
#include "FDiagramNotesSplitter.h"
#include "ORBDiagramUI.h"
#include "ORBFuncUtils.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the pane as a column: the 33-pixel font strip, the hidden state label and the editor,
// which takes the rest of the pane's fixed 126 pixels. The splitter and its toggle button are made
// last, because AdjustBottomButton reads pnlRemarks and btnBottom.
void TfrmDiagram::BuildNotesPane()
{
    pnlRemarks = new QWidget(this);
    pnlRemarks->setObjectName(QStringLiteral("pnlRemarks"));
    pnlRemarks->setFixedHeight(126);

    auto *panel2 = new QWidget(pnlRemarks);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(33);
    cbbFont = new QComboBox(panel2);
    cbbFont->setObjectName(QStringLiteral("cbbFont"));
    cbbFont->setEditable(true);
    cbbFont->setInsertPolicy(QComboBox::NoInsert);
    cbbFont->setFixedWidth(105);
    cbbFont->addItems(QFontDatabase::families());
    cbbFont->setEditText(QStringLiteral("宋体"));
    cbbFontSize = new QComboBox(panel2);
    cbbFontSize->setObjectName(QStringLiteral("cbbFontSize"));
    for (const char *size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                             "28", "36", "48", "72"})
        cbbFontSize->addItem(QString::fromLatin1(size));
    // Matches the 9-point font given to the editor below.
    cbbFontSize->setCurrentText(QStringLiteral("9"));
    // Only the user's choice acts on the selection (not every keystroke of
    // a font name being typed).
    connect(cbbFont, &QComboBox::textActivated, this, &TfrmDiagram::cbbFontChange);
    connect(cbbFontSize, &QComboBox::textActivated, this, &TfrmDiagram::cbbFontSizeChange);
    tb = new QToolBar(panel2);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setIconSize(QSize(16, 16));
    btnSave = new QToolButton(panel2);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Without DMUI the toolbar stays empty and btnSave has no action.
    if (DMUI) {
        for (QAction *a : {DMUI->actBold, DMUI->actItalic, DMUI->actUnderLine, DMUI->actFontColor,
                           DMUI->actInsertObject, DMUI->actInsertPic})
            tb->addAction(a);
        btnSave->setDefaultAction(DMUI->actNodeSave);
        // The hidden save command keeps its button hidden.
        btnSave->setVisible(DMUI->actNodeSave->isVisible());
        // Follows every later change of the action, so hiding or showing the save command also
        // hides or shows its button.
        connect(DMUI->actNodeSave, &QAction::changed, btnSave,
                [this] { btnSave->setVisible(DMUI->actNodeSave->isVisible()); });
    }
    auto *strip = new QHBoxLayout(panel2);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->addWidget(cbbFont);
    strip->addWidget(cbbFontSize);
    strip->addWidget(tb);
    strip->addWidget(btnSave);
    strip->addStretch(1);

    lblNotesState = new QLabel(pnlRemarks);
    lblNotesState->setObjectName(QStringLiteral("lblNotesState"));
    lblNotesState->setContentsMargins(6, 2, 6, 2);
    lblNotesState->setStyleSheet(QStringLiteral("background:#FFF4CE;color:#5C4400;"));
    lblNotesState->hide();

    edtMemo = new TORBRichEdit(pnlRemarks);
    // Reads the family from the edit text set above, so the editor starts with the same font the
    // combo box shows.
    QFont memoFont(cbbFont->currentText());
    memoFont.setPointSize(9);
    edtMemo->setFont(memoFont);
    edtMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edtMemo->OnMouseDown = [this](QObject *s, Qt::MouseButton b, const QPoint &at) {
        edtOnMouseDown(s, b, at);
    };
    edtMemo->OnUrlClick = [this](QObject *s, const QString &url) { OnUrlClick(s, url); };
    // This also fires while TextToRtf loads a note; NotesEdited uses FLoadingNotes to tell a load
    // from the user's typing.
    connect(edtMemo->document(), &QTextDocument::contentsChanged, this, &TfrmDiagram::NotesEdited);

    pmEdit = new QMenu(edtMemo);
    pmEdit->setObjectName(QStringLiteral("pmEdit"));
    // Adds one menu item with its caption and handler, gives it its object name, and sets an icon
    // only for an image index of 0 or more.
    const auto item = [this](QAction *&a, const char *name, const QString &caption, int image,
                             auto handler) {
        a = pmEdit->addAction(caption, this, handler);
        a->setObjectName(QLatin1String(name));
        if (image >= 0)
            a->setIcon(DiagramIcons::Command(image));
    };
    item(N10, "N10", QStringLiteral("撤消(&U)"), -1, [this] { edtMemo->undo(); });
    item(R1, "R1", QStringLiteral("恢复(&R)"), -1, [this] { edtMemo->redo(); });
    pmEdit->addSeparator()->setObjectName(QStringLiteral("N11"));
    item(X1, "X1", QStringLiteral("剪切(&X)"), 17, [this] { edtMemo->cut(); });
    item(C1, "C1", QStringLiteral("复制(&C)"), 16, [this] { edtMemo->copy(); });
    item(P1, "P1", QStringLiteral("粘贴(&P)"), 15, [this] { edtMemo->paste(); });
    item(D1, "D1", QStringLiteral("删除(&D)"), -1, [this] { edtMemo->textCursor().removeSelectedText(); });
    pmEdit->addSeparator()->setObjectName(QStringLiteral("N12"));
    item(A1, "A1", QStringLiteral("全选(&A)"), -1, [this] { edtMemo->selectAll(); });
    // A custom request lets pmEditPopup set each item's enabled state just before the menu shows.
    edtMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edtMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        pmEditPopup();
        pmEdit->popup(edtMemo->mapToGlobal(pos));
    });

    auto *pane = new QVBoxLayout(pnlRemarks);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pane->addWidget(panel2);
    pane->addWidget(lblNotesState);
    pane->addWidget(edtMemo, 1);

    Splitter1 = new TDiagramNotesSplitter(pnlRemarks, this);
    connect(Splitter1, &TDiagramNotesSplitter::Moved, this, &TfrmDiagram::AdjustBottomButton);
    btnBottom = new QToolButton(Splitter1);
    btnBottom->setObjectName(QStringLiteral("btnBottom"));
    btnBottom->setAutoRaise(true);
    btnBottom->setFixedSize(50, 15);
    btnBottom->setIconSize(QSize(32, 12));
    btnBottom->setCursor(Qt::ArrowCursor);
    connect(btnBottom, &QToolButton::clicked, this, &TfrmDiagram::btnBottomClick);
    // The first call sets the icon and tooltip, because the button has no icon yet.
    AdjustBottomButton();
}

bool TfrmDiagram::IsRemarksOpen() const
{
    // isHidden reports only whether the pane itself was hidden, so the answer stays right while
    // the whole window is hidden.
    return !pnlRemarks->isHidden();
}

void TfrmDiagram::btnBottomClick()
{
    pnlRemarks->setVisible(!IsRemarksOpen());
    AdjustBottomButton();
}

void TfrmDiagram::AdjustBottomButton()
{
    // Centres the button on the splitter; for example, a width of 800 and a 50-pixel button give x
    // = 375.
    btnBottom->move((width() - btnBottom->width()) / 2, 0);
    const bool open = IsRemarksOpen();
    // The stored "open" property is first read as false, so the icon, tooltip and property are
    // rebuilt only when the state flips or no icon has been set yet.
    if (btnBottom->property("open").toBool() != open || btnBottom->icon().isNull()) {
        btnBottom->setProperty("open", open);
        btnBottom->setIcon(DiagramIcons::NotesToggle(open));
        btnBottom->setToolTip(open ? QStringLiteral("隐藏内容区域") : QStringLiteral("显示内容区域"));
    }
}

// ---- what the pane shows and writes back ------------------------------------------

void TfrmDiagram::TextToRtf(const QString &Text, TORBRichEdit *Edit)
{
    // The rollback restores the flag on both returns below, including the early one for another
    // editor.
    const QScopedValueRollback<bool> loading(FLoadingNotes, true);
    const TCVNotesLoad load = TCVNotesCodec::Load(Text, Edit->document());
    Edit->NoteLoaded();
    // Only the pane's own editor updates the read-only and keep-stored flags and the state label;
    // any other editor is just loaded.
    if (Edit != edtMemo)
        return;
    FNotesReadOnly = load.ReadOnly();
    FNotesKeepStored = !load.FullyModelled();
    lblNotesState->setText(load.Message);
    // The label shows only for a read-only note that comes with a message.
    lblNotesState->setVisible(FNotesReadOnly && !load.Message.isEmpty());
}

QString TfrmDiagram::RtfToText(TORBRichEdit *Edit) const
{
    return TCVNotesCodec::ToDescription(Edit->document());
}

void TfrmDiagram::ShowNotes(TORBGraphicNode *Node)
{
    // The topic is held from here on even when it is null; CommitNotes treats a null from Get as a
    // topic that is gone.
    FNotesNode = TCVNodeRef(Node);
    if (Node) {
        TextToRtf(Node->Description(), edtMemo);
    } else {
        // Both flags are cleared after the empty load, so nothing carried over from the previous
        // topic keeps the empty pane read-only or kept as stored.
        TextToRtf(QString(), edtMemo);
        FNotesReadOnly = false;
        FNotesKeepStored = false;
    }
    // With no topic there is nothing to write into, so the editor is read-only as well.
    edtMemo->setReadOnly(!Node || FNotesReadOnly);
}

void TfrmDiagram::CommitNotes()
{
    TORBGraphicNode *node = FNotesNode.Get();
    QTextDocument *doc = edtMemo->document();
    if (!node || FNotesReadOnly)
        return; // a topic gone, or a note past a limit: nothing to write
    // Notes only looked at stay as stored, whoever wrote them: the editor's
    // form of another writer's notes differs from them without any change
    // of the user's.
    if (!doc->isModified())
        return;
    if (FNotesKeepStored) {
        // Pictures resized, nothing else: only their size words change.
        const QString resized = edtMemo->StoredWithResizes(node->Description());
        // A null result means the user changed more than picture sizes, so the code falls through
        // to rewrite the whole note.
        if (!resized.isNull()) {
            // Sizes dragged back to what they were leave the description as it is and the map
            // unmarked.
            if (resized != node->Description()) {
                node->SetDescription(resized);
                SetIsChanged(true);
            }
            edtMemo->NoteStored();
            doc->setModified(false);
            return;
        }
    }
    // A pane emptied by the user clears the stored notes and sets the hint from the now-empty
    // editor.
    if (TCVNotesCodec::IsEmpty(doc)) {
        node->SetDescription(QString()); // a change of a topic with notes marks the map
        AddNodeHint(node);
    } else {
        const QString text = RtfToText(edtMemo);
        // Digests of UTF-8: texts that differ only outside an 8-bit code
        // page must not compare equal.
        if (MD5S(node->Description()) != MD5S(text)) {
            node->SetDescription(text);
            AddNodeHint(node);
            SetIsChanged(true);
        }
    }
    // The topic now holds what the pane shows.
    FNotesKeepStored = false;
    // With the document unmodified, the next CommitNotes returns early until the user types again.
    doc->setModified(false);
}

// Skips notes being loaded, read-only notes and a pane with no live topic, so only the user's own
// edits mark the map.
void TfrmDiagram::NotesEdited()
{
    // Typing (or formatting) marks the map, so that saving or closing at
    // once knows there is something to keep.
    if (!FLoadingNotes && !FNotesReadOnly && FNotesNode.Alive() && edtMemo->document()->isModified())
        SetIsChanged(true);
}

void TfrmDiagram::OnNodeDelete(TORBGraphicNode *Sender)
{
    // Empties the pane before its topic goes, so no later commit writes into a deleted topic.
    if (Sender && Sender == FNotesNode.Get())
        ShowNotes(nullptr);
}

// ---- the pane's controls ------------------------------------------------------------

void TfrmDiagram::AddNodeHint(TORBGraphicNode *Node)
{
    // The hint comes from the pane's editor and not from Node, so the pane must be showing Node's
    // notes when this is called, as it is in CommitNotes.
    Node->SetHint(TCVNotesCodec::Hint(TCVNotesCodec::PlainText(edtMemo->document())));
}

void TfrmDiagram::cbbFontChange()
{
    // A blank name or a read-only editor does nothing; otherwise the family is merged into the
    // selection, or into the format for the next typed text when nothing is selected.
    const QString name = cbbFont->currentText().trimmed();
    if (name.isEmpty() || edtMemo->isReadOnly())
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList(name));
    edtMemo->mergeCurrentCharFormat(format);
}

void TfrmDiagram::cbbFontSizeChange()
{
    // Text that is not a number converts to 0 and is ignored, as is any size in a read-only
    // editor.
    const int size = cbbFontSize->currentText().toInt();
    if (size <= 0 || edtMemo->isReadOnly())
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    edtMemo->mergeCurrentCharFormat(format);
}

// A left click refreshes DMUI's paste state; the right button is handled by pmEditPopup instead.
void TfrmDiagram::edtOnMouseDown(QObject *, Qt::MouseButton Button, const QPoint &)
{
    // The right button's menu comes with the context-menu request.
    if (Button != Qt::RightButton && DMUI)
        DMUI->CheckPaste();
}

void TfrmDiagram::OnUrlClick(QObject *, const QString &Url)
{
    OpenWebPage(this, Url);
}

void TfrmDiagram::pmEditPopup()
{
    // A read-only editor disables every item. Otherwise cut, copy and delete need a selection,
    // undo and redo follow the document's history, and paste needs a clipboard with at least one
    // format.
    const bool readOnly = edtMemo->isReadOnly();
    for (QAction *a : {N10, R1, X1, C1, P1, D1, A1})
        a->setEnabled(!readOnly);
    if (readOnly)
        return;
    const bool selected = edtMemo->textCursor().hasSelection();
    X1->setEnabled(selected);
    C1->setEnabled(selected);
    D1->setEnabled(selected);
    N10->setEnabled(edtMemo->document()->isUndoAvailable());
    R1->setEnabled(edtMemo->document()->isRedoAvailable());
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    P1->setEnabled(clip && !clip->formats().isEmpty());
}
