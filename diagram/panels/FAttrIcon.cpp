/*
 * Builds the panel's categories of buttons from the editor's icon groups. It then hands each
 * clicked button's image index to the topic selected in the editor. Nothing happens when there is
 * no editor or the selection is not a topic control.
 */
#include "FAttrIcon.h"

#include "CVCategoryButtons.h"
#include "ORBChildNode.h"
#include "ORBDiagramIconXML.h"
#include "ORBDiagramUI.h"

TfrmAttrIcon *frmAttrIcon = nullptr;

TfrmAttrIcon::TfrmAttrIcon(QWidget *parent)
    : TORBSidePanel(QStringLiteral("图标"), parent)
{
    setObjectName(QStringLiteral("frmAttrIcon"));
    resize(215, 464);
    cbTools = new TCVCategoryButtons(this);
    cbTools->setObjectName(QStringLiteral("cbTools"));
    setWidget(cbTools);
    connect(cbTools, &TCVCategoryButtons::ButtonClicked, this, &TfrmAttrIcon::cbToolsButtonClicked);
}

void TfrmAttrIcon::LoadGroups(const QList<TDiagramIconGroup> &groups, const TCVImageList &images)
{
    // Cleared first, so loading again replaces the categories instead of adding to them.
    cbTools->Clear();
    cbTools->SetImages(&images);
    for (const TDiagramIconGroup &group : groups) {
        const int category = cbTools->AddCategory(group.Caption);
        for (int i = 0; i < group.Positions.size(); ++i)
            cbTools->AddButton(category, group.Positions.at(i), group.Captions.value(i));
    }
}

void TfrmAttrIcon::cbToolsButtonClicked(int imageIndex)
{
    // Central topics are topic controls too.
    if (auto *node = dynamic_cast<TORBChildNode *>(DMUI ? DMUI->SelectNode() : nullptr))
        node->InsertIcon(imageIndex);
}
