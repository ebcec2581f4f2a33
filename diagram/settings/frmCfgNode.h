#pragma once
// The graphics settings page "图形": the font name and size every new topic
// gets, kept in section [Graphics] of "Diagram.ini".

#include "CVConfigPage.h"

class QComboBox;
class QLabel;

class TfrmCfgNode : public TCVConfigPage
{
    Q_OBJECT

public:
    // A hidden page on owner, registered with configs and skinned by skin
    // (either may be null), with its values read from the file.
    TfrmCfgNode(ICVConfigManager *configs, ICVSkin *skin, QWidget *owner);
    // Clears frmCfgNode when it names this page (the owner may free it).
    ~TfrmCfgNode() override;

    // Reads the two keys into the fields and shows them in the combo boxes;
    // the settings dialog calls it each time it opens.
    void ReadConfig() override;
    // The combo boxes into the fields, then the fields into the file. A size
    // the list does not hold (one typed into the file) stays as it is when
    // nothing was chosen. Throws CVError when the file cannot be written;
    // the fields keep the new values.
    void SaveConfig() override;

    // The sizes offered, in points.
    static const QList<int> &FontSizes();

    QString DefaultFontName = QStringLiteral("宋体");
    int DefaultFontSize = 12;

    QComboBox *cbbFonts;
    QComboBox *cbbFontSize;

private:
    void FieldsToControls();

    QLabel *Label1;
    QLabel *Label2;
};

// The one graphics page while the editor runs; null before and after.
extern TfrmCfgNode *frmCfgNode;
