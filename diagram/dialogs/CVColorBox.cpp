#include "CVColorBox.h"

#include "CVPrompt.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct TNamedColor
{
    TColor Color;
    const char *Name;
};

// Standard, extended and system colours, in the order the list shows them.
const TNamedColor kColors[] = {
    {CVColors::clBlack, "黑色"},       {CVColors::clMaroon, "栗色"},
    {CVColors::clGreen, "绿色"},       {CVColors::clOlive, "橄榄色"},
    {CVColors::clNavy, "海军蓝"},      {CVColors::clPurple, "紫色"},
    {CVColors::clTeal, "蓝绿色"},      {CVColors::clGray, "灰色"},
    {CVColors::clSilver, "银色"},      {CVColors::clRed, "红色"},
    {CVColors::clLime, "酸橙色"},      {CVColors::clYellow, "黄色"},
    {CVColors::clBlue, "蓝色"},        {CVColors::clFuchsia, "紫红色"},
    {CVColors::clAqua, "浅绿色"},      {CVColors::clWhite, "白色"},
    {CVColors::clMoneyGreen, "美元绿"}, {CVColors::clSkyBlue, "天蓝色"},
    {CVColors::clCream, "乳白色"},     {CVColors::clMedGray, "中灰色"},
    {CVColors::clWindowText, "窗口文字"}, {CVColors::clWindow, "窗口背景"},
    {CVColors::clBtnFace, "按钮表面"},  {CVColors::clBtnText, "按钮文字"},
    {CVColors::clHighlight, "突出显示"}, {CVColors::clHighlightText, "突出显示文字"},
    {CVColors::clGrayText, "灰色文字"}, {CVColors::clInfoBk, "提示背景"},
    {CVColors::clInfoText, "提示文字"},
};

constexpr int kCustomRow = 0;

QIcon Swatch(TColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(TColorToQColor(color));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

QString OwnName(TColor color)
{
    const QColor c = TColorToQColor(color);
    return QStringLiteral("RGB(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

TCVColorBox::TCVColorBox(QWidget *parent)
    : QComboBox(parent)
{
    addItem(QStringLiteral("自定义..."));
    for (const TNamedColor &c : kColors)
        AddColor(c.Color, QString::fromUtf8(c.Name));
    setMaxVisibleItems(16);
    SetColor(CVColors::clBlack);
    connect(this, &QComboBox::activated, this, &TCVColorBox::Chosen);
}

int TCVColorBox::AddColor(TColor color, const QString &name)
{
    addItem(Swatch(color), name, QVariant::fromValue<uint>(color));
    return count() - 1;
}

TColor TCVColorBox::Color() const
{
    return m_color;
}

void TCVColorBox::SetColor(TColor color)
{
    m_color = color;
    int row = findData(QVariant::fromValue<uint>(color));
    if (row < 0)
        row = AddColor(color, OwnName(color));
    setCurrentIndex(row);
}

void TCVColorBox::Chosen(int index)
{
    if (index == kCustomRow) {
        TColor color = m_color;
        const bool chosen = CVPrompt::GetColor(this, color);
        SetColor(chosen ? color : m_color); // cancelled: back to the colour shown
        if (chosen)
            emit ColorChosen(color);
        return;
    }
    m_color = itemData(index).toUInt();
    emit ColorChosen(m_color);
}
