#pragma once
// "图标" side panel: the editor's icons in their groups, one button each.
// Clicking adds the icon to the selected topic unless it already has it.

#include "ORBSidePanel.h"

#include <QList>

class TCVCategoryButtons;
class TCVImageList;
struct TDiagramIconGroup;

class TfrmAttrIcon : public TORBSidePanel
{
    Q_OBJECT

public:
    explicit TfrmAttrIcon(QWidget *parent = nullptr);

    // One category per group, one button per icon (image from images).
    void LoadGroups(const QList<TDiagramIconGroup> &groups, const TCVImageList &images);

    TCVCategoryButtons *cbTools;

private:
    void cbToolsButtonClicked(int imageIndex);
};

extern TfrmAttrIcon *frmAttrIcon;
