/*
 * Creates and destroys the two settings pages held in the globals frmCfgNode and frmCfgWin, and
 * lets the rest of the editor read and change their fields, with fixed defaults when a page is
 * absent. Creation and destruction both fetch the config manager and skin through CVServices, so
 * pages are registered and unregistered only while it is set. A page is made only while its global
 * is null. Destruction unregisters each page, nulls the globals and then deletes the pages. The
 * font fallback maps the default font name onto installed Simplified Chinese families when nothing
 * answers to that name.
 */
#include "DiagramSettings.h"

#include "ORBFuncUtils.h"
#include "ORBInterface.h"
#include "frmCfgNode.h"
#include "frmCfgWin.h"

#include <QFont>
#include <QFontDatabase>

QString DiagramSettingsFileName()
{
    return AppPath() + QStringLiteral("Diagram.ini");
}

void CreateDiagramSettingsPages(QWidget *owner)
{
    // Safe to repeat: once a substitute exists, the early return in InstallDefaultFontFallback
    // makes later calls add nothing.
    InstallDefaultFontFallback();
    CVPtr<ICVConfigManager> configs;
    CVPtr<ICVSkin> skin;
    if (CVServices) {
        configs = CVServices->getService<ICVConfigManager>();
        skin = CVServices->getService<ICVSkin>();
    }
    // The graphics page first: the dialog lists "常规", "图形", "窗口".
    if (!frmCfgNode)
        frmCfgNode = new TfrmCfgNode(configs.get(), skin.get(), owner);
    if (!frmCfgWin)
        frmCfgWin = new TfrmCfgWin(configs.get(), skin.get(), owner);
}

void DestroyDiagramSettingsPages()
{
    CVPtr<ICVConfigManager> configs;
    CVPtr<ICVSkin> skin;
    if (CVServices) {
        configs = CVServices->getService<ICVConfigManager>();
        skin = CVServices->getService<ICVSkin>();
    }
    // The window page goes first, the reverse of creation order; a page that was never made, or
    // whose destructor already cleared its global, is skipped.
    for (ICVConfigItem *page : {static_cast<ICVConfigItem *>(frmCfgWin),
                                static_cast<ICVConfigItem *>(frmCfgNode)}) {
        if (!page)
            continue;
        if (configs)
            configs->RemoveConfigItem(page);
        if (skin)
            skin->RemoveSkin(page->GetConfigForm());
    }
    // Cleared before deletion: nothing reads a page while it goes.
    delete std::exchange(frmCfgWin, nullptr);
    delete std::exchange(frmCfgNode, nullptr);
}

void InstallDefaultFontFallback()
{
    const QString name = QStringLiteral("宋体");
    if (QFontDatabase::hasFamily(name) || !QFont::substitutes(name).isEmpty())
        return;
    // A serif face first, as the name asks for one, then any Chinese face.
    QStringList fallbacks;
    // Example: with "Noto Serif CJK SC" and "Noto Sans CJK SC" installed, the first pass lists the
    // serif face and the second appends the sans face.
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString &family : chinese)
        if (family.contains(QLatin1String("Serif")) && family.contains(QLatin1String("SC")))
            fallbacks << family;
    for (const QString &family : chinese)
        if (!fallbacks.contains(family) && !QFontDatabase::isPrivateFamily(family))
            fallbacks << family;
    if (!fallbacks.isEmpty())
        QFont::insertSubstitutions(name, fallbacks);
}

TCVFont DiagramNewTopicFont(TCVFont font)
{
    // Without the page these literals match the page's own initial field values, so new topics get
    // the same font either way.
    font.Name = frmCfgNode ? frmCfgNode->DefaultFontName : QStringLiteral("宋体");
    font.Size = frmCfgNode ? frmCfgNode->DefaultFontSize : 12;
    return font;
}

namespace {
// Returns the window page's flag for panel, or null without the page; the trailing return covers a
// value outside the enum.
bool *panelField(TDiagramPanel panel)
{
    if (!frmCfgWin)
        return nullptr;
    switch (panel) {
    case TDiagramPanel::Explorer: return &frmCfgWin->IsShowExplorerView;
    case TDiagramPanel::Icon: return &frmCfgWin->IsShowIconView;
    case TDiagramPanel::Attr: return &frmCfgWin->IsShowAttrView;
    case TDiagramPanel::Demo: return &frmCfgWin->IsShowDemoView;
    }
    return nullptr;
}
} // namespace

bool DiagramShowPanelAtStart(TDiagramPanel panel)
{
    const bool *field = panelField(panel);
    return field ? *field : true;
}

void DiagramSetPanelShown(TDiagramPanel panel, bool shown)
{
    // Only the field changes: the file gets it when the page saves or is destroyed, and a
    // ReadConfig before that replaces it with the file's value.
    if (bool *field = panelField(panel))
        *field = shown;
}

bool DiagramExpandRemark()
{
    return frmCfgWin ? frmCfgWin->IsExpandRemark : true;
}
