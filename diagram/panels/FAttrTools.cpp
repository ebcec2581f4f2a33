#include "FAttrTools.h"

#include "CVColorBox.h"
#include "CVNodeRef.h"
#include "CVPrompt.h"
#include "CVRemarkEdit.h"
#include "CVSampleItems.h"
#include "FDiagram.h"
#include "ORBAttrListBox.h"
#include "ORBDiagramUI.h"
#include "ORBGraphicFrame.h"
#include "ORBGraphicNode.h"
#include "ORBMainNode.h"
#include "ORBNodeLine.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

TfrmAttrTools *frmAttrTools = nullptr;

namespace {

// Shape list items: 圆形, 矩形, 圆角矩形.
const TORBMainNodeShape kShapes[] = {mnsEllipse, mnsRectangle, mnsRoundRect};

QIcon FontGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont f(QStringLiteral("Serif"));
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 160));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("A"));
    return QIcon(pixmap);
}

// The face the topic is drawn in: its stored family when installed here,
// else the stand-in that draws it (a map made on another machine).
QString DrawnFamily(const TCVFont &font)
{
    return QFontInfo(font.ToQFont()).family();
}

// The dialog opens on the face the topic is drawn in, a family it lists.
QFont ToDialogFont(const TCVFont &font)
{
    QFont f(DrawnFamily(font));
    f.setPointSize(qBound(1, qAbs(font.Size), 1000));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    return f;
}

// The stored family stays unless the user picked another one than the
// dialog opened on: the stand-in face is only for drawing, and the map keeps
// the name it was made with.
void FromDialogFont(const QFont &f, const QString &openedFamily, TCVFont &font)
{
    if (f.family().compare(openedFamily, Qt::CaseInsensitive) != 0)
        font.Name = f.family();
    font.Size = f.pointSize() > 0 ? f.pointSize() : qMax(1, qRound(f.pixelSize() * 72.0 / 96.0));
    font.Bold = f.bold();
    font.Italic = f.italic();
    font.Underline = f.underline();
    font.StrikeOut = f.strikeOut();
}

TORBGraphicNode *Selected()
{
    return DMUI ? DMUI->SelectNode() : nullptr;
}

} // namespace

TfrmAttrTools::TfrmAttrTools(QWidget *parent)
    : TORBSidePanel(QStringLiteral("属性"), parent)
{
    setObjectName(QStringLiteral("frmAttrTools"));
    resize(175, 474);

    lbAttr = new TORBAttrListBox(this);
    lbAttr->setObjectName(QStringLiteral("lbAttr"));
    lbAttr->SetSplitterWidth(80);
    lbAttr->SetItemHeight(25);
    setWidget(lbAttr);

    btnFontAttr = new QToolButton;
    btnFontAttr->setObjectName(QStringLiteral("btnFontAttr"));
    btnFontAttr->setAutoRaise(true);
    btnFontAttr->setText(QStringLiteral("设置"));
    btnFontAttr->setIcon(FontGlyph());
    btnFontAttr->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    cbbLineType = new QComboBox;
    cbbLineType->setObjectName(QStringLiteral("cbbLineType"));
    cbbLineType->addItems({QStringLiteral("普通直线"), QStringLiteral("贝塞尔曲线")});
    cbbLineType->setCurrentIndex(1);

    // The panel draws its samples in the system highlight colour.
    TCVSampleLook look;
    look.Line = look.Text = TColorToQColor(CVColors::clHighlight);
    cbbLineWidth = new TCVSampleComboBox(TCVSampleList::LineWidth, look, 20);
    cbbLineWidth->setObjectName(QStringLiteral("cbbLineWidth"));
    cbbLineWidth->setMaxVisibleItems(10);
    cbbLineStyle = new TCVSampleComboBox(TCVSampleList::LineStyle, look, 20);
    cbbLineStyle->setObjectName(QStringLiteral("cbbLineStyle"));
    cbbLineColor = new TCVColorBox;
    cbbLineColor->setObjectName(QStringLiteral("cbbLineColor"));
    cbbBackColor = new TCVColorBox;
    cbbBackColor->setObjectName(QStringLiteral("cbbBackColor"));
    cbbBackColor->SetColor(CVColors::clWhite);
    TCVSampleLook shapes;
    shapes.Text = look.Line;
    cbbNodeStyle = new TCVSampleComboBox(TCVSampleList::NodeStyle, shapes, 32);
    cbbNodeStyle->setObjectName(QStringLiteral("cbbNodeStyle"));
    cbbNodeStyle->setMaxVisibleItems(10);
    cbbNodeStyle->setFixedHeight(38);

    edtVersion = new QLineEdit;
    edtVersion->setObjectName(QStringLiteral("edtVersion"));
    edtVersion->setFixedHeight(21);
    edtRemark = new TCVRemarkEdit;
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    edtRemark->SetMaxLength(200);
    edtRemark->setFixedHeight(64);

    lbAttr->Add(QStringLiteral("字体"), btnFontAttr, 0);
    lbAttr->Add(QStringLiteral("线条类型"), cbbLineType, 0);
    lbAttr->Add(QStringLiteral("线条宽度"), cbbLineWidth, 0);
    lbAttr->Add(QStringLiteral("线条样式"), cbbLineStyle, 0);
    lbAttr->Add(QStringLiteral("线条颜色"), cbbLineColor, 0);
    lbAttr->Add(QStringLiteral("背景颜色"), cbbBackColor, 0);
    lbAttr->Add(QStringLiteral("图形样式"), cbbNodeStyle, 32);
    lbAttr->Add(QStringLiteral("-"), nullptr, 15);
    lbAttr->Add(QStringLiteral("版本号"), edtVersion, 0);
    lbAttr->Add(QStringLiteral("备注"), edtRemark, 0);

    // Only the user's choices reach the handlers; LoadNode sets values quietly.
    connect(cbbLineType, &QComboBox::activated, this, &TfrmAttrTools::cbbLineTypeChange);
    connect(cbbLineWidth, &QComboBox::activated, this, &TfrmAttrTools::cbbLineWidthChange);
    connect(cbbLineStyle, &QComboBox::activated, this, &TfrmAttrTools::cbbLineStyleChange);
    connect(cbbNodeStyle, &QComboBox::activated, this, &TfrmAttrTools::cbbNodeStyleChange);
    connect(cbbLineColor, &TCVColorBox::ColorChosen, this, &TfrmAttrTools::cbbLineColorChange);
    connect(cbbBackColor, &TCVColorBox::ColorChosen, this, &TfrmAttrTools::cbbBackColorChange);
    connect(btnFontAttr, &QToolButton::clicked, this, &TfrmAttrTools::btnFontAttrClick);
    connect(edtVersion, &QLineEdit::returnPressed, this, &TfrmAttrTools::edtVersionKeyPress);
    connect(edtRemark, &TCVRemarkEdit::Stored, this, &TfrmAttrTools::edtRemarkKeyPress);
}

void TfrmAttrTools::resizeEvent(QResizeEvent *event)
{
    TORBSidePanel::resizeEvent(event);
    lbAttr->AdjustResize();
}

void TfrmAttrTools::LoadNode(TORBGraphicNode *node)
{
    // Only the topic the changes go to (a topic clicked on a sheet or in a
    // window behind is not it).
    if (!node || node != Selected())
        return;
    cbbNodeStyle->setEnabled(TORBNodeBase::IsMainNodeClass(node));
    cbbLineColor->SetColor(node->Pen().Color);
    cbbBackColor->SetColor(node->Brush().Color);
    const int style = int(node->Pen().Style);
    // A value the lists do not hold (a damaged file) selects nothing.
    cbbLineStyle->setCurrentIndex(style >= 0 && style < cbbLineStyle->count() ? style : -1);
    const int width = node->Pen().Width;
    cbbLineWidth->setCurrentIndex(width >= 1 && width <= 10 ? width - 1 : -1);
    if (TORBNodeLine *line = node->NodeLine()) {
        const int type = int(line->LineType());
        cbbLineType->setCurrentIndex(type >= 0 && type < cbbLineType->count() ? type : -1);
    }
}

void TfrmAttrTools::LoadWindow(TfrmDiagram *window)
{
    if (!window)
        return;
    edtVersion->setText(window->Version());
    edtRemark->SetText(window->Remark());
    // The topic the panel edits from now on is this window's selected one:
    // clicking it again raises no click, so it is shown here.
    if (TORBGraphicFrame *frame = window->CurrentFrame())
        LoadNode(frame->SelNode());
}

void TfrmAttrTools::EnabledControls(bool Value)
{
    for (QWidget *w : std::initializer_list<QWidget *>{cbbNodeStyle, cbbLineWidth, cbbLineStyle,
                                                      cbbLineColor, cbbBackColor, btnFontAttr})
        w->setEnabled(Value);
}

void TfrmAttrTools::cbbLineTypeChange(int item)
{
    TORBGraphicNode *node = Selected();
    if (node && node->NodeLine())
        node->NodeLine()->SetLineType(TCVNodeLineType(item));
}

void TfrmAttrTools::cbbLineWidthChange(int item)
{
    if (TORBGraphicNode *node = Selected())
        node->SetPenWidth(item + 1);
}

void TfrmAttrTools::cbbLineStyleChange(int item)
{
    if (TORBGraphicNode *node = Selected())
        node->SetPenStyle(PenStyleFromOrdinal(item));
}

void TfrmAttrTools::cbbLineColorChange(unsigned color)
{
    if (TORBGraphicNode *node = Selected())
        node->SetPenColor(color);
}

void TfrmAttrTools::cbbBackColorChange(unsigned color)
{
    if (TORBGraphicNode *node = Selected())
        node->SetBrushColor(color);
}

void TfrmAttrTools::cbbNodeStyleChange(int item)
{
    auto *main = dynamic_cast<TORBMainNode *>(Selected());
    if (main && item >= 0 && item < 3)
        main->SetShape(kShapes[item]);
}

void TfrmAttrTools::btnFontAttrClick()
{
    TORBGraphicNode *node = Selected();
    if (!node)
        return;
    const TCVNodeRef topic(node);
    TCVFont font = node->Font();
    QFont chosen = ToDialogFont(font);
    const QString openedFamily = chosen.family();
    if (!CVPrompt::GetFont(this, chosen, font.Color))
        return;
    FromDialogFont(chosen, openedFamily, font);
    // The topic may have gone while the dialog was open.
    if (TORBGraphicNode *alive = topic.Get())
        alive->SetFont(font);
}

void TfrmAttrTools::edtVersionKeyPress()
{
    if (TfrmDiagram *w = DMUI ? DMUI->CurrentWindow() : nullptr)
        w->SetVersion(edtVersion->text());
}

void TfrmAttrTools::edtRemarkKeyPress()
{
    if (TfrmDiagram *w = DMUI ? DMUI->CurrentWindow() : nullptr)
        w->SetRemark(edtRemark->Text());
}
