/*
 * Holds the colour list's entries as one table, built on first use, and looks names up in it by
 * exact value.
 */
#include "CVColorNames.h"

const QList<TCVNamedColor> &CV_NamedColors()
{
    using namespace CVColors;
    // A function-local static, built once on the first call and shared with every caller through
    // the returned reference; its order is the list's display order.
    static const QList<TCVNamedColor> colors = {
        // standard
        {clBlack, QStringLiteral("黑色")},       {clMaroon, QStringLiteral("栗色")},
        {clGreen, QStringLiteral("绿色")},       {clOlive, QStringLiteral("橄榄色")},
        {clNavy, QStringLiteral("海军蓝")},      {clPurple, QStringLiteral("紫色")},
        {clTeal, QStringLiteral("蓝绿色")},      {clGray, QStringLiteral("灰色")},
        {clSilver, QStringLiteral("银色")},      {clRed, QStringLiteral("红色")},
        {clLime, QStringLiteral("酸橙色")},      {clYellow, QStringLiteral("黄色")},
        {clBlue, QStringLiteral("蓝色")},        {clFuchsia, QStringLiteral("紫红色")},
        {clAqua, QStringLiteral("浅绿色")},      {clWhite, QStringLiteral("白色")},
        // extended
        {clMoneyGreen, QStringLiteral("美元绿")}, {clSkyBlue, QStringLiteral("天蓝色")},
        {clCream, QStringLiteral("乳白色")},     {clMedGray, QStringLiteral("中灰色")},
        // system
        {clWindowText, QStringLiteral("窗口文字")}, {clWindow, QStringLiteral("窗口背景")},
        {clBtnFace, QStringLiteral("按钮表面")},  {clBtnText, QStringLiteral("按钮文字")},
        {clHighlight, QStringLiteral("突出显示")}, {clHighlightText, QStringLiteral("突出显示文字")},
        {clGrayText, QStringLiteral("灰色文字")}, {clInfoBk, QStringLiteral("提示背景")},
        {clInfoText, QStringLiteral("提示文字")},
    };
    return colors;
}

QString CV_ColorName(TColor color)
{
    // A linear search on whole values, so a system colour matches only in its flagged form: the
    // RGB value that ColorToRGB gives for it is not found.
    for (const TCVNamedColor &c : CV_NamedColors())
        if (c.Color == color)
            return c.Name;
    return {};
}
