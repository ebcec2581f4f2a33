// The side panels: made with the module (the icon palette loaded), docked
// at start as the window settings ask, shown and closed by their view
// commands, and destroyed with the module; and the hidden node attribute
// command with its dialog.
#include "ORBDiagramUI.h"

#include "CVCategoryButtons.h"
#include "DiagramSettings.h"
#include "FAttrIcon.h"
#include "FAttrTools.h"
#include "FDemo.h"
#include "FExplorer.h"
#include "FNodeAttributes.h"
#include "ORBAttrListBox.h"
#include "ORBDiagramIconXML.h"
#include "ORBDiagramUIForm.h"

#include <QAction>
#include <QMainWindow>

namespace {

// A panel, its home side, its view command and its start-up flag.
struct PanelRow
{
    TORBSidePanel *panel;
    Qt::DockWidgetArea home;
    QAction *action;
    TDiagramPanel flag;
};

} // namespace

void TDMUI::CreateSidePanels()
{
    QMainWindow *main = FIntfApp ? FIntfApp->GetMainForm() : nullptr;
    if (!main)
        return;
    frmExplorer = new TfrmExplorer(main);
    frmAttrTools = new TfrmAttrTools(main);
    frmAttrIcon = new TfrmAttrIcon(main);
    frmDemo = new TfrmDemo(main);
    frmExplorer->SetViewAction(actExplorerView);
    frmAttrTools->SetViewAction(actAttrView);
    frmAttrIcon->SetViewAction(actIconView);
    frmDemo->SetViewAction(actDemoView);
    for (QDockWidget *panel : std::initializer_list<QDockWidget *>{frmExplorer, frmAttrTools,
                                                                  frmAttrIcon, frmDemo})
        panel->hide();
    // A broken list is told once; the palette keeps what was read.
    frmAttrIcon->LoadGroups(LoadDiagramPalette(FIconImages, main), FIconImages);
    // Nothing to edit until a map is open.
    frmAttrTools->lbAttr->setEnabled(false);
    frmAttrIcon->cbTools->setEnabled(false);
}

void TDMUI::DestroySidePanels()
{
    delete frmNodeAttributes;
    frmNodeAttributes = nullptr;
    // The explorer writes its folder as it goes.
    delete frmExplorer;
    delete frmAttrTools;
    frmAttrTools = nullptr;
    delete frmAttrIcon;
    frmAttrIcon = nullptr;
    delete frmDemo;
}

namespace {

// Shows a panel; one never docked yet goes to its home side first.
void ShowSidePanel(TDMUI *module, TORBSidePanel *panel, Qt::DockWidgetArea home)
{
    TfrmUIRes *res = module->UIRes();
    if (!res || !panel)
        return;
    auto *main = qobject_cast<QMainWindow *>(panel->parentWidget());
    if (main && !panel->isFloating() && main->dockWidgetArea(panel) == Qt::NoDockWidgetArea) {
        panel->show();
        res->DockPanel(panel, home);
        return;
    }
    res->ShowDockForm(panel);
}

void TogglePanel(TDMUI *module, TORBSidePanel *panel, Qt::DockWidgetArea home, QAction *action,
                 TDiagramPanel flag)
{
    // The command ticked or unticked itself before it ran.
    const bool ticked = action->isChecked();
    if (panel) {
        if (ticked)
            ShowSidePanel(module, panel, home);
        else
            panel->close();
        // The close button clears the tick; the command sets it again.
        action->setChecked(ticked);
    }
    DiagramSetPanelShown(flag, ticked);
}

} // namespace

void TDMUI::DockSidePanelsAtStart()
{
    if (!frmUIRes)
        return;
    // Explorer over samples on the left, icons over attributes on the right.
    const PanelRow rows[] = {
        {frmExplorer, TfrmUIRes::pnlLeft, actExplorerView, TDiagramPanel::Explorer},
        {frmDemo, TfrmUIRes::pnlLeft, actDemoView, TDiagramPanel::Demo},
        {frmAttrIcon, TfrmUIRes::pnlRight, actIconView, TDiagramPanel::Icon},
        {frmAttrTools, TfrmUIRes::pnlRight, actAttrView, TDiagramPanel::Attr},
    };
    for (const PanelRow &row : rows) {
        const bool shown = DiagramShowPanelAtStart(row.flag);
        if (shown && row.panel) {
            row.panel->show();
            frmUIRes->DockPanel(row.panel, row.home);
        }
        row.action->setChecked(shown);
    }
    // The attribute rows want more room than the palette's first lines.
    if (frmAttrTools && frmAttrTools->isVisible() && frmAttrIcon && frmAttrIcon->isVisible())
        if (auto *main = qobject_cast<QMainWindow *>(frmAttrTools->parentWidget()))
            main->resizeDocks({frmAttrTools}, {330}, Qt::Vertical);
}

void TDMUI::actExplorerViewExecute()
{
    TogglePanel(this, frmExplorer, TfrmUIRes::pnlLeft, actExplorerView, TDiagramPanel::Explorer);
}

void TDMUI::actAttrViewExecute()
{
    TogglePanel(this, frmAttrTools, TfrmUIRes::pnlRight, actAttrView, TDiagramPanel::Attr);
}

void TDMUI::actIconViewExecute()
{
    TogglePanel(this, frmAttrIcon, TfrmUIRes::pnlRight, actIconView, TDiagramPanel::Icon);
}

void TDMUI::actDemoViewExecute()
{
    TogglePanel(this, frmDemo, TfrmUIRes::pnlLeft, actDemoView, TDiagramPanel::Demo);
}

void TDMUI::actNodeAttributesExecute()
{
    TORBGraphicNode *node = SelectNode();
    if (!node) {
        ShowTip(QStringLiteral("请选择要操作的标题"));
        return;
    }
    if (!frmNodeAttributes) {
        // Centred on the main window, whose child it is.
        frmNodeAttributes = new TfrmNodeAttributes(FIntfApp ? FIntfApp->GetMainForm() : nullptr);
    }
    frmNodeAttributes->SetSelectNode(node);
    frmNodeAttributes->Execute();
}
