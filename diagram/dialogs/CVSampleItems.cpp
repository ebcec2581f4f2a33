/*
 * Draws sample rows for line widths, pen styles and topic shapes. One routine, CV_DrawSampleItem,
 * paints both the popup rows (through the delegate) and the closed box (through paintEvent), so
 * the two look alike. The delegate and the combo box each keep their own copies of the list kind,
 * look and item height. The row number is what picks the drawn sample, so the constructor must add
 * items in the order the drawing expects.
 */
#include "CVSampleItems.h"

#include "CVColor.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// Must equal the number of entries in the styles table and the line-style rows the constructor
// adds. Higher rows draw their caption instead.
constexpr int kPenStyles = 5;

Qt::PenStyle QtPenStyle(int ordinal)
{
    static const Qt::PenStyle styles[kPenStyles] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                    Qt::DashDotLine, Qt::DashDotDotLine};
    // No bounds check is done here. The only caller checks 0 to kPenStyles - 1 first.
    return styles[ordinal];
}

} // namespace

void CV_DrawSampleItem(QPainter *painter, const QRect &rect, TCVSampleList list, int index,
                       const QString &caption, bool selected, bool enabled, int itemHeight,
                       const TCVSampleLook &look)
{
    // save and restore leave the caller's pen, brush and render hints as they were.
    painter->save();
    painter->fillRect(rect, selected ? look.Selected : look.Background);
    const QColor grey = TColorToQColor(CVColors::clGrayText);
    const QColor lineColor = enabled ? look.Line : grey;
    const QColor textColor = enabled ? look.Text : grey;
    // The sample line is centred on itemHeight, not on the rect's height. A rect at top 40 with
    // itemHeight 24 draws at y 52.
    const int y = rect.top() + itemHeight / 2;
    switch (list) {
    case TCVSampleList::LineWidth:
        // Row 0 draws width 1 and row 9 draws width 10. FlatCap keeps the thick lines from running
        // past their end points.
        painter->setPen(QPen(lineColor, index + 1, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(rect.left() + 2, y, rect.right() - 2, y);
        break;
    case TCVSampleList::LineStyle:
        if (index >= 0 && index < kPenStyles) {
            painter->setPen(QPen(lineColor, 1, QtPenStyle(index)));
            painter->drawLine(rect.left() + 2, y, rect.right() - 2, y);
        } else {
            painter->setPen(textColor);
            painter->drawText(QRect(rect.left() + 2, rect.top() + 2, rect.width() - 4, rect.height() - 4),
                              Qt::AlignLeft | Qt::AlignTop, caption);
        }
        break;
    case TCVSampleList::NodeStyle: {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(lineColor);
        painter->setBrush(Qt::NoBrush);
        const QRect shape(rect.left() + 4, rect.top() + 4, 24, 24);
        if (index == 0)
            painter->drawEllipse(shape);
        else if (index == 1)
            painter->drawRect(shape);
        else
            painter->drawRoundedRect(shape, 4, 4); // 8 x 8 corner ellipses
        painter->setPen(textColor);
        const QFontMetrics metrics(painter->font());
        // With a font height of 17 and an ascent of 13, the baseline sits 26 pixels below the top
        // of the row.
        painter->drawText(QPoint(rect.left() + 40, rect.top() + metrics.height() - 4 + metrics.ascent()),
                          caption);
        break;
    }
    }
    painter->restore();
}

TCVSampleDelegate::TCVSampleDelegate(TCVSampleList list, const TCVSampleLook &look, int itemHeight,
                                     QObject *parent)
    : QStyledItemDelegate(parent), m_list(list), m_look(look), m_itemHeight(itemHeight)
{
}

void TCVSampleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // The row number is the sample index. The selected and enabled flags come from the view's
    // option state.
    CV_DrawSampleItem(painter, option.rect, m_list, index.row(), index.data().toString(),
                      option.state & QStyle::State_Selected, option.state & QStyle::State_Enabled,
                      m_itemHeight, m_look);
}

QSize TCVSampleDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the height is fixed. The width stays what the base delegate computes.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_itemHeight);
}

TCVSampleComboBox::TCVSampleComboBox(TCVSampleList list, const TCVSampleLook &look, int itemHeight,
                                     const QStringList &extraItems, QWidget *parent)
    : QComboBox(parent), m_list(list), m_look(look), m_itemHeight(itemHeight)
{
    // The delegate has the combo box as its parent, so it is deleted along with it.
    setItemDelegate(new TCVSampleDelegate(list, look, itemHeight, this));
    switch (list) {
    case TCVSampleList::LineWidth:
        for (int i = 1; i <= 10; ++i)
            addItem(QString::number(i));
        break;
    case TCVSampleList::LineStyle:
        // The pen-style rows carry only a blank text, because they are drawn as lines and their
        // caption is never shown.
        for (int i = 0; i < kPenStyles; ++i)
            addItem(QStringLiteral(" "));
        break;
    case TCVSampleList::NodeStyle:
        addItems({QStringLiteral("圆形"), QStringLiteral("矩形"), QStringLiteral("圆角矩形")});
        break;
    }
    // Extra items come after the built-in ones, so for line styles they start at index 5 and take
    // the caption branch.
    addItems(extraItems);
    setMaxVisibleItems(10);
    // 38 leaves room for the 24-pixel shape drawn 4 pixels in from the top.
    setMinimumHeight(list == TCVSampleList::NodeStyle ? 38 : 24);
}

void TCVSampleComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Clearing the text and icon makes the style draw only the frame and arrow. The sample is
    // painted over them afterwards.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                QStyle::SC_ComboBoxEditField, this);
    // The closed box shows the sample as an unselected row, centred in the field.
    const int height = qMin(m_itemHeight, field.height());
    const QRect row(field.left(), field.top() + (field.height() - height) / 2, field.width(), height);
    CV_DrawSampleItem(&painter, row, m_list, currentIndex(), currentText(), false, isEnabled(),
                      height, m_look);
}
