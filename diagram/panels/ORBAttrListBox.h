#pragma once
// The grid of the attribute panel: a caption on the left of each row and a
// real widget (combo box, edit, colour box) laid over the right half, with a
// vertical line between the halves. A row captioned "-" draws a separator.
//
// The controls live on the list's viewport. AdjustResize puts each control
// on its own row as the list shows it now, and the list repeats that after
// every scroll and layout, so controls never sit beside another row's
// caption.

#include <QListWidget>
#include <QPointer>

class QStyledItemDelegate;

struct TORBAttrListItem
{
    QString Caption;
    QPointer<QWidget> Control; // none for a caption-only row or a separator
    int Height = 0;            // the row height when there is no control
};

class TORBAttrListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TORBAttrListBox(QWidget *owner = nullptr);
    ~TORBAttrListBox() override;

    // Appends a row. The list becomes the control's parent (on its viewport).
    // A height of 0 takes the current ItemHeight().
    void Add(const QString &caption, QWidget *control = nullptr, int height = 0);
    // Removes row index and its record; the row's control is left alone.
    // Throws CVError for an index outside the rows, before anything changes.
    void Delete(int index);
    // Removes every row and record; the controls are left alone.
    void Clear();
    // Lays the rows' controls over the right column of their rows.
    void AdjustResize();

    // Where the captions end and the controls begin, in pixels.
    int SplitterWidth() const { return FSplitterWidth; }
    void SetSplitterWidth(int value);
    // The height a row added with height 0 gets.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value) { FItemHeight = value; }

    int RowCount() const { return int(FList.size()); }
    const TORBAttrListItem &Row(int index) const { return FList.at(index); }
    // The row's height: its control's current height, otherwise its record's.
    int MeasureItem(int index) const;

    // The colour of every line the list draws: separators and the splitter.
    static QColor LineColor() { return QColor(180, 180, 180); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    class Delegate;

    QList<TORBAttrListItem> FList;
    int FSplitterWidth = 0;
    int FItemHeight = 16;
    bool FAdjusting = false;
};
