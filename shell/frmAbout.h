#pragma once
// Modal "关于 Corvanta" box: version text plus one row per module the plug-in
// manager took from its list, in load order. A module whose file is missing
// has no row; one that failed to load or whose entry failed still has its
// row, so the list shows what the program tried, not only what is active.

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
