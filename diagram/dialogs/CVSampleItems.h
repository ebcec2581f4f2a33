#pragma once
// Combo boxes that draw each choice instead of naming it: line widths 1-10,
// the five Qt pen styles (optionally followed by text rows such as "无") and
// the three central-topic shapes (圆形, 矩形, 圆角矩形). Both the attribute
// panel and the topic attributes dialog use them; the caller supplies the
// colours and any extra text rows, the drawing is shared.

#include <QColor>
#include <QComboBox>
#include <QStyledItemDelegate>

class QPainter;

enum class TCVSampleList { LineWidth, LineStyle, NodeStyle };

struct TCVSampleLook
{
    QColor Line = Qt::black;       // pen of the samples
    QColor Text = Qt::black;       // captions
    QColor Selected = QColor(166, 202, 240);
    QColor Background = Qt::white;
};

// Draws item index (caption as listed) into rect. A line style past the
// five pen styles is drawn as its caption. Disabled items draw pen and text
// in the system's grey-text colour. itemHeight places the sample line.
void CV_DrawSampleItem(QPainter *painter, const QRect &rect, TCVSampleList list, int index,
                       const QString &caption, bool selected, bool enabled, int itemHeight,
                       const TCVSampleLook &look);

// Draws the popup rows of a sample list.
class TCVSampleDelegate : public QStyledItemDelegate
{
public:
    TCVSampleDelegate(TCVSampleList list, const TCVSampleLook &look, int itemHeight, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TCVSampleList m_list;
    TCVSampleLook m_look;
    int m_itemHeight;
};

// A drop-down list of samples: the rows and the closed box both show the
// drawn sample of their item.
class TCVSampleComboBox : public QComboBox
{
    Q_OBJECT

public:
    // extraItems follow the built-in ones (line styles only, e.g. "无").
    TCVSampleComboBox(TCVSampleList list, const TCVSampleLook &look, int itemHeight,
                      const QStringList &extraItems = {}, QWidget *parent = nullptr);
    TCVSampleList List() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TCVSampleList m_list;
    TCVSampleLook m_look;
    int m_itemHeight;
};
