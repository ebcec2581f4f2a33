/*
 * Keeps a caption record for each list item in FList, at the same index as the QListWidget item;
 * Add, Delete and Clear change both together. The delegate reads those records to size and draw
 * each row's caption cell. AdjustResize moves each row's control over the right part of the row's
 * current visual rectangle, and resizing, scrolling and geometry updates all run it again.
 */
#include "ORBAttrListBox.h"

#include "CVError.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

// Draws a row's caption cell (or its separator) and measures rows.
class TORBAttrListBox::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(TORBAttrListBox *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A row with a control is as tall as that control, so the list row follows the control's
        // height.
        return QSize(option.rect.width(), m_list->MeasureItem(index.row()));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_list->RowCount())
            return;
        const QString caption = m_list->Row(row).Caption;
        const bool separator = caption == QLatin1String("-");
        const QRect rect = option.rect;
        const int splitter = m_list->SplitterWidth();

        QColor brush = Qt::white;
        QColor text = Qt::black;
        // Separators never show selection; a disabled row greys only its caption text.
        if ((option.state & QStyle::State_Selected) && !separator)
            brush = QColor(230, 230, 230);
        else if (!(option.state & QStyle::State_Enabled))
            text = option.palette.color(QPalette::Disabled, QPalette::Text);

        painter->save();
        // Only the caption cell is filled, because the control covers the rest. With the default
        // splitter width of 0 the cell is empty and nothing is filled.
        QRect cell = rect;
        cell.setRight(splitter - 1);
        if (cell.width() > 0)
            painter->fillRect(cell, brush);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = rect;
            focus.backgroundColor = brush;
            m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_list);
        }
        if (separator) {
            painter->setPen(TORBAttrListBox::LineColor());
            const int y = rect.top() + rect.height() / 2;
            painter->drawLine(rect.left(), y, rect.right(), y);
        } else {
            // Example: a row starting at x 0 with the splitter at 80 gives a caption box from x 2
            // to 79, 78 pixels wide; longer captions end in an ellipsis.
            const QRect textRect(QPoint(rect.left() + 2, rect.top()), QPoint(splitter - 1, rect.bottom()));
            if (textRect.width() > 0) {
                painter->setClipRect(textRect);
                painter->setFont(option.font);
                painter->setPen(text);
                const QString shown =
                    option.fontMetrics.elidedText(caption, Qt::ElideRight, textRect.width());
                painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            }
        }
        painter->restore();
    }

private:
    TORBAttrListBox *m_list;
};

TORBAttrListBox::TORBAttrListBox(QWidget *owner) : QListWidget(owner)
{
    setItemDelegate(new Delegate(this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

TORBAttrListBox::~TORBAttrListBox() = default;

void TORBAttrListBox::Add(const QString &caption, QWidget *control, int height)
{
    TORBAttrListItem record;
    record.Caption = caption;
    record.Control = control;
    // Height 0 takes the item height at the time of the call, 16 unless changed; later
    // SetItemHeight calls leave rows already added as they are.
    record.Height = height == 0 ? FItemHeight : height;
    if (control) {
        control->setParent(viewport());
        control->show();
    }
    FList.append(record);
    addItem(caption);
    AdjustResize();
}

void TORBAttrListBox::Delete(int index)
{
    if (index < 0 || index >= FList.size())
        throw CVError(QStringLiteral("列表索引越界 (%1)").arg(index));
    FList.removeAt(index);
    // Removing the record and the item at the same index keeps FList and the list's items aligned.
    delete takeItem(index);
    AdjustResize();
}

void TORBAttrListBox::Clear()
{
    FList.clear();
    clear();
}

void TORBAttrListBox::SetSplitterWidth(int value)
{
    if (value != FSplitterWidth)
        FSplitterWidth = value;
}

int TORBAttrListBox::MeasureItem(int index) const
{
    if (index < 0 || index >= FList.size())
        return FItemHeight;
    const TORBAttrListItem &row = FList.at(index);
    // The control pointer becomes null once its widget is deleted, and the row then falls back to
    // its stored height.
    return row.Control ? row.Control->height() : row.Height;
}

void TORBAttrListBox::AdjustResize()
{
    // Laying out delayed items can reach updateGeometries, which calls back here; the flag stops
    // that recursion.
    if (FAdjusting)
        return;
    FAdjusting = true;
    // Row rectangles must reflect the rows added or measured since the last
    // layout.
    executeDelayedItemsLayout();
    // Example: a 200-pixel viewport with the splitter at 80 gives controls 114 pixels wide,
    // starting at x 82. qMax keeps a narrow viewport from producing a negative width.
    const int width = viewport()->width() - FSplitterWidth - 6;
    for (int i = 0; i < FList.size(); ++i) {
        QWidget *control = FList.at(i).Control;
        if (!control)
            continue;
        // The row's place as shown, so a scrolled list keeps each control
        // beside its own caption.
        const QRect rect = visualItemRect(item(i));
        control->setGeometry(FSplitterWidth + 2, rect.top(), qMax(0, width), control->height());
    }
    FAdjusting = false;
}

void TORBAttrListBox::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(LineColor());
    // Drawn after the items, so the splitter line crosses every row, separators included.
    painter.drawLine(FSplitterWidth, 0, FSplitterWidth, viewport()->height());
}

void TORBAttrListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    AdjustResize();
}

void TORBAttrListBox::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    AdjustResize();
}

void TORBAttrListBox::updateGeometries()
{
    QListWidget::updateGeometries();
    AdjustResize();
}
