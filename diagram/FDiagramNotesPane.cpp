// The notes pane of the document window: its strip of font controls and
// formatting buttons, the notes editor and the open/close button on the
// splitter above it. What the pane shows and stores comes with the notes
// editor.
#include "DiagramIcons.h"
#include "FDiagram.h"
#include "FDiagramNotesSplitter.h"
#include "ORBDiagramUI.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
    cbbFont->setFixedWidth(105);
    cbbFont->addItems(QFontDatabase::families());
    cbbFont->setEditText(QStringLiteral("宋体"));
    cbbFontSize = new QComboBox(panel2);
    cbbFontSize->setObjectName(QStringLiteral("cbbFontSize"));
    for (const char *size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                             "28", "36", "48", "72"})
        cbbFontSize->addItem(QString::fromLatin1(size));
    cbbFontSize->setCurrentText(QStringLiteral("9"));
    tb = new QToolBar(panel2);
    tb->setObjectName(QStringLiteral("tb"));
    tb->setIconSize(QSize(16, 16));
    btnSave = new QToolButton(panel2);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    if (DMUI) {
        for (QAction *a : {DMUI->actBold, DMUI->actItalic, DMUI->actUnderLine, DMUI->actFontColor,
                           DMUI->actInsertObject, DMUI->actInsertPic})
            tb->addAction(a);
        btnSave->setDefaultAction(DMUI->actNodeSave);
        // The hidden save command keeps its button hidden.
        btnSave->setVisible(DMUI->actNodeSave->isVisible());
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

    edtMemo = new QTextEdit(pnlRemarks);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    QFont memoFont(cbbFont->currentText());
    memoFont.setPointSize(9);
    edtMemo->setFont(memoFont);
    edtMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pane = new QVBoxLayout(pnlRemarks);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pane->addWidget(panel2);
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
    AdjustBottomButton();
}

bool TfrmDiagram::IsRemarksOpen() const
{
    return !pnlRemarks->isHidden();
}

void TfrmDiagram::btnBottomClick()
{
    pnlRemarks->setVisible(!IsRemarksOpen());
    AdjustBottomButton();
}

void TfrmDiagram::AdjustBottomButton()
{
    btnBottom->move((width() - btnBottom->width()) / 2, 0);
    const bool open = IsRemarksOpen();
    if (btnBottom->property("open").toBool() != open || btnBottom->icon().isNull()) {
        btnBottom->setProperty("open", open);
        btnBottom->setIcon(DiagramIcons::NotesToggle(open));
        btnBottom->setToolTip(open ? QStringLiteral("隐藏内容区域") : QStringLiteral("显示内容区域"));
    }
}
