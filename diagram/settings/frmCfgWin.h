#pragma once
// The window settings page "窗口": which side panels are docked at start and
// whether a map window's notes pane starts open, kept in section [Window] of
// "Diagram.ini". The panels' view commands change the fields while the
// editor runs; the page writes them when it is destroyed at exit.

#include "CVConfigPage.h"

class QCheckBox;

class TfrmCfgWin : public TCVConfigPage
{
    Q_OBJECT

public:
    // A hidden page on owner, registered with configs and skinned by skin
    // (either may be null), with its values read from the file.
    TfrmCfgWin(ICVConfigManager *configs, ICVSkin *skin, QWidget *owner);
    // Writes the fields (Save). A write that fails is shown through the
    // application's error handler and never leaves the destructor. Clears
    // frmCfgWin when it names this page (the owner may free it).
    ~TfrmCfgWin() override;

    // Loads the five keys (missing or non-numeric means on) into fields and
    // boxes; runs each time the settings dialog opens.
    void ReadConfig() override;
    // The check boxes into the fields, then Save.
    void SaveConfig() override;
    // Writes the five keys from the fields; throws CVError when the file
    // cannot be written.
    void Save();

    bool IsShowExplorerView = true;
    bool IsShowIconView = true;
    bool IsShowAttrView = true;
    bool IsShowDemoView = true;
    bool IsExpandRemark = true;

    QCheckBox *chkExplorer;
    QCheckBox *chkIcon;
    QCheckBox *chkAttr;
    QCheckBox *chkDemo;
    QCheckBox *chkAutoExpandRemark;
};

// The one window page while the editor runs; null before and after.
extern TfrmCfgWin *frmCfgWin;
