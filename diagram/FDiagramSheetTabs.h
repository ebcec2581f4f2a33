#pragma once
// The sheet tab bar at the foot of a map window. Every tab shows the image
// that its window's image-index handler names (image 0 of the editor's
// command pictures); unselected tabs and the bar's background take the
// skin's global colour, the selected tab white.
#include <QTabBar>

#include <functional>

class TDiagramSheetTabs : public QTabBar
{
    Q_OBJECT

public:
    explicit TDiagramSheetTabs(QWidget *parent = nullptr);

    // Answers a tab's image index; -1 for none.
    std::function<int(int tabIndex)> OnGetImageIndex;
    // Colours of the unselected tabs and the background, and of the selected tab.
    void SetColors(const QColor &back, const QColor &selected);
    QColor BackColor() const { return FBack; }
    QColor SelectedColor() const { return FSelected; }

protected:
    void tabInserted(int index) override;

private:
    QColor FBack = Qt::white;
    QColor FSelected = Qt::white;
};
