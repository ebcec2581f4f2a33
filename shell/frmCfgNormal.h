#pragma once
// The shell's own page of the settings dialog ("常规"): ask before quitting,
// look for updates at start, and let ".cv" files open with this program.
// Values live in Corvanta.ini next to the executable.

#include "ORBInterface.h"

#include <QWidget>

class QCheckBox;

class TfrmCfgNormal : public QWidget, public ICVConfigItem
{
    Q_OBJECT

public:
    // Registers the page with configs and gives it the main skin, then reads
    // the stored values.
    TfrmCfgNormal(ICVConfigManager *configs, ICVSkin *skin, QWidget *owner);

    CV_NOT_REFCOUNTED_IMPL
    bool QueryInterface(const QUuid &iid, void **obj) override;

    QString GetName() override;
    QString GetDescription() override;
    QWidget *GetConfigForm() override;
    // Loads the three keys (missing or non-numeric means on) into fields and
    // boxes. Runs each time the settings dialog opens, so a cancelled change
    // never lingers in the boxes.
    void ReadConfig() override;
    // Check boxes into the fields, the fields into the file, then the
    // association. Throws CVError when a value cannot be stored.
    void SaveConfig() override;

    // Writes the ".cv" association with true; removes our entries with false.
    void AssignORBExt(bool isAssign);

    static QString SettingsFileName();

    bool CloseAppTip = true;
    bool ORBExt = true;
    bool ORBUpdate = true;

private:
    void FieldsToControls();

    QCheckBox *chkCloseTip;
    QCheckBox *chkORBUpdate;
    QCheckBox *chkORBExt;
};

// The one general page, owned by the main window; empty after its destruction handler.
extern TfrmCfgNormal *frmCfgNormal;
