#pragma once
// TColor keeps the layout the map files use: 0x00BBGGRR (red lowest), or
// 0xFF0000nn for system colour nn. Files write it as a signed decimal, which is
// why system colours appear there as negative numbers.

#include <QColor>
#include <QtGlobal>

using TColor = quint32;

namespace CVColors {
constexpr TColor SystemColorFlag = 0xFF000000u;

// System colour indexes as the map files number them (the low byte of a
// colour carrying SystemColorFlag).
enum SystemColorIndex : quint8 {
    COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
};

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                 clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                 clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                 clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF,
                 clMoneyGreen = 0xC0DCC0, clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

constexpr TColor systemColor(quint8 index) { return SystemColorFlag | index; }
constexpr TColor clWindowText = systemColor(COLOR_WINDOWTEXT);
constexpr TColor clWindow = systemColor(COLOR_WINDOW);
constexpr TColor clBtnFace = systemColor(COLOR_BTNFACE);
constexpr TColor clBtnText = systemColor(COLOR_BTNTEXT);
constexpr TColor clHighlight = systemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = systemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clGrayText = systemColor(COLOR_GRAYTEXT);
constexpr TColor clInfoBk = systemColor(COLOR_INFOBK);
constexpr TColor clInfoText = systemColor(COLOR_INFOTEXT);
constexpr TColor clHotLight = systemColor(COLOR_HOTLIGHT);
constexpr TColor clMenu = systemColor(COLOR_MENU);
constexpr TColor clMenuText = systemColor(COLOR_MENUTEXT);
constexpr TColor clAppWorkSpace = systemColor(COLOR_APPWORKSPACE);
constexpr TColor clBtnShadow = systemColor(COLOR_BTNSHADOW);

constexpr bool isSystemColor(TColor c) { return (c & 0xFF000000u) == SystemColorFlag; }
} // namespace CVColors

// The RGB value of a colour; a system colour takes the running palette's role
// for it (fixed Windows defaults without an application palette).
TColor ColorToRGB(TColor color);
// The Qt colour of a colour value (clNone gives a transparent colour).
QColor TColorToQColor(TColor color);
// The colour value of a Qt colour (alpha dropped).
TColor QColorToTColor(const QColor &color);

// Signed decimal form used by files ("-16777208" for clWindowText) and back.
inline qint32 TColorToInt(TColor c) { return static_cast<qint32>(c); }
inline TColor IntToTColor(qint32 v) { return static_cast<TColor>(v); }
