/*
 * Places items left to right and starts a new line when the next item's size hint would pass the
 * right edge. DoLayout serves both placing the items and measuring the height for a width, and it
 * owns and finally deletes the items it holds.
 */
#include "CVFlowLayout.h"

#include <QWidget>

TCVFlowLayout::TCVFlowLayout(QWidget *parent, int spacing)
    : QLayout(parent), FSpacing(spacing)
{
    setContentsMargins(2, 2, 2, 2);
}

TCVFlowLayout::~TCVFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TCVFlowLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
}

QLayoutItem *TCVFlowLayout::takeAt(int index)
{
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

QSize TCVFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : FItems)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TCVFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, false);
}

int TCVFlowLayout::DoLayout(const QRect &rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : FItems) {
        const QSize hint = item->sizeHint();
        // QRect::right() is x + width - 1, hence the + 1. A new line starts only after something
        // was placed on this one, so an item wider than the area sits alone instead of leaving an
        // empty line.
        if (x + hint.width() > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + FSpacing;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + FSpacing;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // Example: margins 2, spacing 2, two lines of 22-pixel buttons give a second line at y 26, and
    // 26 + 22 - 0 + 2 = 50.
    return y + lineHeight - rect.y() + m.bottom();
}
