#pragma once
// The editor's own settings, kept in Diagram.ini beside the program: the
// "图形" and "窗口" pages it adds to the host's settings dialog, and the
// accessors the rest of the editor calls instead of reaching into the pages.

#include "CVGraphicStyle.h"

#include <QString>

class QWidget;

// "Diagram.ini" in the program folder (AppPath()).
QString DiagramSettingsFileName();

// Creates the graphics page, then the window page, hidden on owner (the
// host's main window), each registered with the host's settings registry
// and given its skin when CVServices offers them, and installs the fallback
// for the default font. Call once at plug-in start, after CVServices is set.
void CreateDiagramSettingsPages(QWidget *owner);
// Takes both pages out of the settings registry and destroys them (the
// window page writes its values). Call at plug-in exit while CVServices is
// still set; harmless when there are no pages.
void DestroyDiagramSettingsPages();

// When no installed font answers to the default font name "宋体", Qt is
// told to draw it with an installed Chinese font; the name itself stays
// what the settings and the maps store.
void InstallDefaultFontFallback();

// font with the name and size a new topic gets (the graphics page's values,
// its defaults without the page); colour and style stay as given.
TCVFont DiagramNewTopicFont(TCVFont font = TCVFont());

// The side panels whose start-up visibility the window page keeps.
enum class TDiagramPanel { Explorer, Icon, Attr, Demo };
// Whether to dock and show the panel when the editor starts (true if the
// window page does not exist).
bool DiagramShowPanelAtStart(TDiagramPanel panel);
// The panel's view command toggled it: kept for the next start (written
// when the editor exits). Nothing without the page.
void DiagramSetPanelShown(TDiagramPanel panel, bool shown);
// Whether a map window's notes pane stays open when the window is first
// shown (true without the page).
bool DiagramExpandRemark();
