/*
 * Converts the map files' colour values to RGB and to Qt colours, and back. A plain colour keeps
 * its low three bytes. A system colour's low byte picks a palette role through paletteRole while a
 * GUI application runs; otherwise it picks an entry from the fixed table in defaultSystemColor.
 * TColorToQColor builds on ColorToRGB, and QColorToTColor packs channels in the same byte order,
 * so an opaque RGB value survives the round trip.
 */
#include "CVColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Windows' default system colours (0x00BBGGRR), used when no palette applies.
TColor defaultSystemColor(quint8 index)
{
    static const TColor table[31] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
    };
    // The index is a whole byte, so indexes 31 to 255 can arrive here; they give black (0).
    return index < 31 ? table[index] : 0;
}

// Maps a system colour index to the palette role that stands for it. It returns false for an index
// with no role, and that index then takes the fixed table.
bool paletteRole(quint8 index, QPalette::ColorRole &role)
{
    using namespace CVColors;
    switch (index) {
    case COLOR_WINDOW: role = QPalette::Base; return true;
    case COLOR_WINDOWTEXT: role = QPalette::Text; return true;
    case COLOR_BTNFACE: case COLOR_MENU: case COLOR_MENUBAR: role = QPalette::Button; return true;
    case COLOR_BTNTEXT: case COLOR_MENUTEXT: role = QPalette::ButtonText; return true;
    case COLOR_HIGHLIGHT: case COLOR_MENUHILIGHT: role = QPalette::Highlight; return true;
    case COLOR_HIGHLIGHTTEXT: role = QPalette::HighlightedText; return true;
    case COLOR_BTNSHADOW: role = QPalette::Mid; return true;
    case COLOR_3DDKSHADOW: role = QPalette::Shadow; return true;
    case COLOR_BTNHIGHLIGHT: role = QPalette::Light; return true;
    case COLOR_3DLIGHT: role = QPalette::Midlight; return true;
    case COLOR_INFOBK: role = QPalette::ToolTipBase; return true;
    case COLOR_INFOTEXT: role = QPalette::ToolTipText; return true;
    case COLOR_HOTLIGHT: role = QPalette::Link; return true;
    default: return false;
    }
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // A plain colour loses its top byte, so clDefault (0x20000000) gives 0.
    if (!CVColors::isSystemColor(color))
        return color & 0x00FFFFFFu;
    const quint8 index = color & 0xFF;
    QPalette::ColorRole role;
    // Without a GUI application object there is no palette to read, so the fixed table answers.
    // Example: clWindowText is 0xFF000008, index 8, which reads the active palette's Text colour.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && paletteRole(index, role)) {
        if (index == CVColors::COLOR_GRAYTEXT)
            return QColorToTColor(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
        return QColorToTColor(QGuiApplication::palette().color(QPalette::Active, role));
    }
    return defaultSystemColor(index);
}

QColor TColorToQColor(TColor color)
{
    if (color == CVColors::clNone)
        return QColor(0, 0, 0, 0);
    const TColor rgb = ColorToRGB(color);
    // Red sits in the lowest byte: clRed (0x0000FF) gives QColor(255, 0, 0).
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor QColorToTColor(const QColor &color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}
