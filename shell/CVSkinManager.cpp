/*
 * Builds the skin's fixed palette and style sheet once, at construction, and hands them out.
 * Activate switches the application to Fusion and installs the palette. It does not apply the
 * style sheet, which is only returned through StyleSheet for callers to set on each form. Both
 * colour getters read the Window and WindowText roles of this same palette, so they match what
 * Activate installed.
 */
#include "CVSkinManager.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

QPalette buildPalette()
{
    const QColor window(0xEE, 0xF1, 0xF5);
    const QColor text(0x1E, 0x27, 0x33);
    const QColor button(0xE3, 0xE8, 0xEF);
    const QColor highlight(0x2F, 0x6F, 0xB7);
    const QColor disabledText(0x8A, 0x94, 0xA3);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF6, 0xF9));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFB, 0xE6));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xF5, 0xF7, 0xFA));
    p.setColor(QPalette::Mid, QColor(0xB8, 0xC2, 0xCF));
    p.setColor(QPalette::Dark, QColor(0x8E, 0x9A, 0xAA));
    p.setColor(QPalette::Shadow, QColor(0x4A, 0x55, 0x63));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, highlight);
    p.setColor(QPalette::LinkVisited, QColor(0x6A, 0x4C, 0x9C));
    // The calls above without a colour group set every group. This loop then gives only the
    // Disabled group its own text colour for these three roles, so it must come after them or it
    // would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    // This is set after the all-group Highlight call for the same reason: it gives an unfocused
    // window's selection its own colour, while Active and Disabled keep the one above.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x9D, 0xB9, 0xDA));
    return p;
}

// Touches that the palette alone cannot give: the document tabs, the
// status-bar panels and the menu bar.
const char kStyleSheet[] = R"(
QMenuBar { background: #E3E8EF; border-bottom: 1px solid #C5CED9; }
QMenuBar::item { padding: 3px 9px; background: transparent; }
QMenuBar::item:selected { background: #CFDBEA; border-radius: 3px; }
QStatusBar { background: #E3E8EF; border-top: 1px solid #C5CED9; }
QStatusBar::item { border: none; }
QStatusBar QLabel { border: 1px solid #C5CED9; border-radius: 2px; background: #F5F7FA; padding: 0 4px; }
QTabWidget#TabSet::pane { border: none; border-top: 1px solid #B8C2CF; }
QTabWidget#TabSet > QTabBar::tab { height: 22px; padding: 0 12px; margin-right: 1px;
    border: 1px solid #C5CED9; border-bottom: none;
    border-top-left-radius: 4px; border-top-right-radius: 4px; background: #DCE3EC; }
QTabWidget#TabSet > QTabBar::tab:selected { background: #FFFFFF; border-color: #B8C2CF; }
QTabWidget#TabSet > QTabBar::tab:hover:!selected { background: #E9EEF5; }
)";

} // namespace

TCVSkinManager::TCVSkinManager(QObject *owner)
    : QObject(owner), FPalette(buildPalette()), FStyleSheet(QString::fromLatin1(kStyleSheet))
{
    setObjectName(QStringLiteral("Skin"));
}

void TCVSkinManager::Activate()
{
    // The style is replaced only when the current one isn't Fusion already, so a repeated Activate
    // doesn't create it again. If the factory can't create Fusion, the current style stays and the
    // palette is still installed.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
    }
    QApplication::setPalette(FPalette);
}

TColor TCVSkinManager::GlobalColor() const
{
    return QColorToTColor(FPalette.color(QPalette::Window));
}

TColor TCVSkinManager::GlobalFontColor() const
{
    return QColorToTColor(FPalette.color(QPalette::WindowText));
}
