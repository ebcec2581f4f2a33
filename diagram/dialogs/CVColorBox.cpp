/*
 * Fills a combo box with a custom row at index 0 followed by the named colours. Each colour row
 * stores its colour as a uint in its item data, and the current colour is kept in m_color.
 * SetColor looks the colour up by that data and otherwise uses one reusable extra row. The
 * activated signal goes to Chosen, which either asks the colour dialog or reads the row's data,
 * and then emits ColorChosen.
 */
#include "CVColorBox.h"

#include "CVColorNames.h"
#include "CVPrompt.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Row 0 has no item data, so findData never matches it.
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
    for (const TCVNamedColor &c : CV_NamedColors())
        AddColor(c.Color, c.Name);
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
    // findData returns the first row with this colour, so of two names sharing a colour the first
    // one is shown.
    int row = findData(QVariant::fromValue<uint>(color));
    if (row < 0) {
        // One entry of its own, reused: topics of many colours do not grow the list.
        if (m_ownRow < 0) {
            m_ownRow = AddColor(color, OwnName(color));
        } else {
            setItemIcon(m_ownRow, Swatch(color));
            setItemText(m_ownRow, OwnName(color));
            setItemData(m_ownRow, QVariant::fromValue<uint>(color));
        }
        row = m_ownRow;
    }
    setCurrentIndex(row);
}

void TCVColorBox::Chosen(int index)
{
    if (index == kCustomRow) {
        TColor color = m_color;
        const bool chosen = CVPrompt::GetColor(this, color);
        // Choosing the custom row had made it current, so SetColor is needed in both cases to
        // select a colour row again.
        SetColor(chosen ? color : m_color); // cancelled: back to the colour shown
        if (chosen)
            emit ColorChosen(color);
        return;
    }
    m_color = itemData(index).toUInt();
    emit ColorChosen(m_color);
}
