#pragma once
// "图标": the icon palette. Its buttons show the icons of the editor's icon
// image list by group; a click adds that icon to the selected topic (once).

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
