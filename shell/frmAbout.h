#pragma once
// The about box "关于 Corvanta": the program's icon, name and file version,
// and the loaded plug-in modules with their descriptions from the list.

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TORBPluginManager;

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    // plugins: the main window's plug-in manager (may be nullptr).
    TfrmAbout(const TORBPluginManager *plugins, QWidget *mainWindow);

    QTreeWidget *PluginList() const { return lvPlugin; }
    QString VersionText() const;

private:
    QLabel *imgIcon;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QTreeWidget *lvPlugin;
    QPushButton *btnOk;
};
