/*
 * Loads one topic's shape, pen and brush into the dialog's controls and writes the user's choices
 * back into that topic. FormShow copies the selected topic into the sample lists, the colour boxes
 * and the TShapePreview. After that, the lists' activated signals and the colour boxes'
 * ColorChosen change only the preview. btnOKClick reads the controls and writes them into the
 * topic. DoSetSelectNode records whether the topic is a central one (a TORBMainNode); that enables
 * the shape list and lets the clear pen be picked. Execute runs FormShow before the dialog is
 * shown, so the controls match the topic that is current at that moment.
 */
#include "FNodeAttributes.h"

#include "CVColorBox.h"
#include "CVPrompt.h"
#include "CVSampleItems.h"
#include "ORBGraphicNode.h"
#include "ORBMainNode.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// The preview: a shape drawn with the chosen pen and brush.
class TShapePreview : public QWidget
{
public:
    // The size is fixed at construction, so rect() is already final when lblPreview is sized to
    // cover it.
    explicit TShapePreview(QWidget *parent) : QWidget(parent) { setFixedSize(64, 63); }

    // Uses the same numbers as the cbbNodeStyle items; any value other than 0 or 1 draws the
    // rounded rectangle.
    int Shape = 0; // 0 ellipse, 1 rectangle, 2 rounded rectangle
    TCVPen Pen;
    TColor Brush = CVColors::clWhite;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
        // The pen style's ordinal indexes the table directly, with 5 as no outline. An ordinal
        // outside 0 to 5 draws solid. The width is clamped to 1 to 10 for drawing only; Pen.Width
        // itself is left as it is.
        const int style = int(Pen.Style);
        const int width = qBound(1, Pen.Width, 10);
        painter.setPen(QPen(TColorToQColor(Pen.Color), width,
                            style >= 0 && style <= 5 ? styles[style] : Qt::SolidLine));
        painter.setBrush(TColorToQColor(Brush));
        // The stroke is centred on the outline, so the rectangle is inset by half the width to
        // keep it inside the widget. For example, width 4 on 64x63 gives (2,2) to (62,61).
        const QRectF r = QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0);
        if (Shape == 0)
            painter.drawEllipse(r);
        else if (Shape == 1)
            painter.drawRect(r);
        else
            painter.drawRoundedRect(r, 8, 8);
    }
};

namespace {

// cbbLineStyle item indices equal pen style ordinals, and the extra "无" item added after the
// samples lands on index 5, the ordinal the preview draws with no outline.
constexpr int kClearItem = 5; // "无": the clear pen

// Returns -1 for any other shape; setCurrentIndex(-1) then shows no selection.
int ShapeItem(TORBMainNodeShape shape)
{
    switch (shape) {
    case mnsEllipse: return 0;
    case mnsRectangle: return 1;
    case mnsRoundRect: return 2;
    }
    return -1;
}

// Precondition: item is 0, 1 or 2, because the array is indexed directly; btnOKClick only calls it
// with a selected index.
TORBMainNodeShape ShapeOfItem(int item)
{
    static const TORBMainNodeShape shapes[] = {mnsEllipse, mnsRectangle, mnsRoundRect};
    return shapes[item];
}

QLabel *Caption(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfrmNodeAttributes::TfrmNodeAttributes(QWidget *parent)
    : TORBDiagramForm(parent)
{
    setObjectName(QStringLiteral("frmNodeAttributes"));
    setWindowTitle(QStringLiteral("属性"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(468, 410);

    const TCVSampleLook look; // black samples and text on white, light blue when selected

    GroupBox1 = new QGroupBox(QStringLiteral("主节点："), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    cbbNodeStyle = new TCVSampleComboBox(TCVSampleList::NodeStyle, look, 32, {}, GroupBox1);
    cbbNodeStyle->setObjectName(QStringLiteral("cbbNodeStyle"));
    auto *form1 = new QFormLayout(GroupBox1);
    form1->addRow(Caption(QStringLiteral("边框样式："), "Label1", GroupBox1), cbbNodeStyle);

    GroupBox2 = new QGroupBox(QStringLiteral("连线："), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    cbbLineWidth = new TCVSampleComboBox(TCVSampleList::LineWidth, look, 20, {}, GroupBox2);
    cbbLineWidth->setObjectName(QStringLiteral("cbbLineWidth"));
    // The "无" item is appended after the style samples, which puts it at kClearItem.
    cbbLineStyle = new TCVSampleComboBox(TCVSampleList::LineStyle, look, 20, {QStringLiteral("无")}, GroupBox2);
    cbbLineStyle->setObjectName(QStringLiteral("cbbLineStyle"));
    // The list starts on the clear pen until FormShow loads the topic's own style.
    cbbLineStyle->setCurrentIndex(kClearItem);
    auto *form2 = new QFormLayout(GroupBox2);
    form2->addRow(Caption(QStringLiteral("线条宽度："), "Label2", GroupBox2), cbbLineWidth);
    form2->addRow(Caption(QStringLiteral("线条样式："), "Label3", GroupBox2), cbbLineStyle);

    GroupBox3 = new QGroupBox(QStringLiteral("颜色："), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    cbbLineColor = new TCVColorBox(GroupBox3);
    cbbLineColor->setObjectName(QStringLiteral("cbbLineColor"));
    cbbBackColor = new TCVColorBox(GroupBox3);
    cbbBackColor->setObjectName(QStringLiteral("cbbBackColor"));
    auto *form3 = new QFormLayout(GroupBox3);
    form3->addRow(Caption(QStringLiteral("线条颜色："), "Label4", GroupBox3), cbbLineColor);
    form3->addRow(Caption(QStringLiteral("背景颜色："), "Label5", GroupBox3), cbbBackColor);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    GroupBox4 = new QGroupBox(QStringLiteral("预览："), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    shpPreview = new TShapePreview(GroupBox4);
    shpPreview->setObjectName(QStringLiteral("shpPreview"));
    // The caption is a child of the preview, centred over the drawn shape.
    lblPreview = Caption(QStringLiteral("Preview"), "lblPreview", shpPreview);
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setGeometry(shpPreview->rect());
    auto *previewLayout = new QVBoxLayout(GroupBox4);
    previewLayout->addWidget(shpPreview, 0, Qt::AlignCenter);

    auto *groups = new QVBoxLayout;
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    groups->addWidget(GroupBox3);
    groups->addStretch();
    auto *side = new QVBoxLayout;
    side->addWidget(btnOK);
    side->addWidget(btnCancel);
    side->addStretch();
    side->addWidget(GroupBox4);
    auto *layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the spare width to the column of groups, not the button column.
    layout->addLayout(groups, 1);
    layout->addWidget(Bevel1);
    layout->addLayout(side);

    // Only the user's choices reach the handlers; loading from the topic does not.
    connect(cbbNodeStyle, &QComboBox::activated, this, &TfrmNodeAttributes::cbbNodeStyleChange);
    connect(cbbLineWidth, &QComboBox::activated, this, &TfrmNodeAttributes::cbbLineWidthChange);
    connect(cbbLineStyle, &QComboBox::activated, this, &TfrmNodeAttributes::cbbLineStyleChange);
    // A chosen colour changes only the preview; the topic is written only in btnOKClick.
    connect(cbbLineColor, &TCVColorBox::ColorChosen, this, [this](TColor color) {
        shpPreview->Pen.Color = color;
        shpPreview->update();
    });
    connect(cbbBackColor, &TCVColorBox::ColorChosen, this, [this](TColor color) {
        shpPreview->Brush = color;
        shpPreview->update();
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmNodeAttributes::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNodeAttributes::DoSetSelectNode(TORBGraphicNode *Node)
{
    // The central-topic flag follows the node's dynamic type; a null node counts as not central.
    SetIsMainNode(dynamic_cast<TORBMainNode *>(Node) != nullptr);
}

void TfrmNodeAttributes::SetIsMainNode(bool Value)
{
    FIsMainNode = Value;
    cbbNodeStyle->setEnabled(Value);
}

int TfrmNodeAttributes::Execute()
{
    // The controls are loaded first, so the modal loop starts with the topic's current values.
    FormShow();
    return CVPrompt::Exec(this);
}

int TfrmNodeAttributes::PreviewShape() const
{
    return shpPreview->Shape;
}

TCVPen TfrmNodeAttributes::PreviewPen() const
{
    return shpPreview->Pen;
}

TColor TfrmNodeAttributes::PreviewBrush() const
{
    return shpPreview->Brush;
}

void TfrmNodeAttributes::FormShow()
{
    // With no selected topic, the controls keep whatever they held before.
    TORBGraphicNode *node = SelectNode();
    if (!node)
        return;
    if (FIsMainNode) {
        // A shape no build knows (a damaged file) selects nothing and is kept.
        const int item = ShapeItem(static_cast<TORBMainNode *>(node)->Shape());
        // An item of -1 clears the selection, and the preview keeps its previous shape.
        cbbNodeStyle->setCurrentIndex(item);
        if (item >= 0)
            shpPreview->Shape = item;
    }
    const TCVPen &pen = node->Pen();
    // A width or style the lists do not hold selects nothing; OK then keeps it.
    cbbLineWidth->setCurrentIndex(pen.Width >= 1 && pen.Width <= 10 ? pen.Width - 1 : -1);
    const int style = int(pen.Style);
    cbbLineStyle->setCurrentIndex(style >= 0 && style <= kClearItem ? style : -1);
    cbbLineColor->SetColor(pen.Color);
    cbbBackColor->SetColor(node->Brush().Color);
    shpPreview->Pen = pen;
    shpPreview->Brush = node->Brush().Color;
    shpPreview->update();
}

// The item index is the preview's shape number as is (0 ellipse, 1 rectangle, 2 rounded).
void TfrmNodeAttributes::cbbNodeStyleChange(int item)
{
    shpPreview->Shape = item;
    shpPreview->update();
}

void TfrmNodeAttributes::cbbLineWidthChange(int item)
{
    // Item 0 is width 1, so the width is the index plus one.
    shpPreview->Pen.Width = item + 1;
    shpPreview->update();
}

void TfrmNodeAttributes::cbbLineStyleChange(int item)
{
    // Only central topics may use the clear pen. For a sub-topic the list goes back to its first
    // item and a warning shows, while the preview keeps its old style. setCurrentIndex does not
    // emit activated, so this does not call the handler again.
    if (!FIsMainNode && item == kClearItem) {
        cbbLineStyle->setCurrentIndex(0);
        CVPrompt::ShowException(QStringLiteral("子节点不能使用该项"));
        return;
    }
    shpPreview->Pen.Style = PenStyleFromOrdinal(item);
    shpPreview->update();
}

void TfrmNodeAttributes::btnOKClick()
{
    TORBGraphicNode *node = SelectNode();
    if (node) {
        // The shape is written only for a central topic with a selected item; otherwise the stored
        // shape stays.
        if (FIsMainNode && cbbNodeStyle->currentIndex() >= 0)
            static_cast<TORBMainNode *>(node)->SetShape(ShapeOfItem(cbbNodeStyle->currentIndex()));
        // Starting from the topic's own pen means a width or style with nothing selected keeps its
        // stored value. The colour is always taken from the colour box.
        TCVPen pen = node->Pen();
        if (cbbLineWidth->currentIndex() >= 0)
            pen.Width = cbbLineWidth->currentIndex() + 1;
        if (cbbLineStyle->currentIndex() >= 0)
            pen.Style = PenStyleFromOrdinal(cbbLineStyle->currentIndex());
        pen.Color = cbbLineColor->Color();
        node->SetPen(pen);
        node->SetBrushColor(cbbBackColor->Color());
    }
    // The dialog is accepted even when there was no topic to write.
    accept();
}
