/*
 * Builds a tab bar whose tabs take icons from a caller-set handler as each is inserted. SetColors
 * stores both colours and rewrites the palette and the style sheet, so it can be called again to
 * restyle the bar.
 */
#include "FDiagramSheetTabs.h"

#include "DiagramIcons.h"

TDiagramSheetTabs::TDiagramSheetTabs(QWidget *parent)
    : QTabBar(parent)
{
    setIconSize(QSize(16, 16));
    SetColors(Qt::white, Qt::white);
}

void TDiagramSheetTabs::SetColors(const QColor &back, const QColor &selected)
{
    FBack = back;
    FSelected = selected;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    // The tab borders use the back colour darkened by factor 135, so they follow any skin colour.
    const QString border = back.darker(135).name();
    setStyleSheet(QStringLiteral(
                      "QTabBar { background: %1; }"
                      "QTabBar::tab { background: %1; border: 1px solid %3; border-top: none;"
                      " padding: 0 8px; margin-right: -1px; height: 22px; }"
                      "QTabBar::tab:selected { background: %2; }")
                      .arg(back.name(), selected.name(), border));
}

void TDiagramSheetTabs::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    // A tab inserted before OnGetImageIndex is set gets image -1.
    const int image = OnGetImageIndex ? OnGetImageIndex(index) : -1;
    setTabIcon(index, DiagramIcons::Command(image));
}
