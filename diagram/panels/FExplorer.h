#pragma once
// "资源管理器": the computer's folders in a tree above a list of the chosen
// folder's maps; a double click opens a map (a failure shows its message).
// The folder last browsed is kept as ExplorerPath in [Normal] of
// "Corvanta.ini" in the program folder: read each time the panel is shown,
// written at exit only when this run recorded a folder. While the panel is
// shown, the tree follows the folders it shows (the top level and every
// open branch) and the list the folder it lists; nothing is watched while
// the panel is hidden, and what is shown is read again when it shows.

#include "ORBSidePanel.h"

class QListView;
class QSplitter;
class QTreeView;
class TCVFolderTreeModel;
class TCVMapFolderModel;

class TfrmExplorer : public TORBSidePanel
{
    Q_OBJECT

public:
    explicit TfrmExplorer(QWidget *parent = nullptr);
    ~TfrmExplorer() override;

    // "Corvanta.ini" in the program folder.
    static QString SettingsFileName();

    // The folder shown in the tree, as recorded for ExplorerPath.
    QString Path() const { return FPath; }
    bool Recorded() const { return FRecorded; }
    // Moves the tree (and the list) to folder; false when it does not exist.
    bool SetFolder(const QString &folder);
    // The folder the list shows.
    QString ListFolder() const;
    // The folders whose sub-folders the tree shows: "/" and every open
    // branch under open branches.
    QStringList ShownFolders() const;
    // Writes ExplorerPath when this run recorded a folder; a failure throws
    // CVError.
    void WritePath() const;
    // Opens the map at the list's index (a double click).
    void OpenItem(const QModelIndex &index);

    QTreeView *tvList;
    QSplitter *Splitter1;
    QListView *lvList;
    TCVFolderTreeModel *FolderModel;
    TCVMapFolderModel *FileModel;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tvListChange(const QModelIndex &current);
    void lvListDblClick(const QModelIndex &index);
    // Watches the folders shown while the panel is, none while hidden.
    void WatchShownFolders();

    QString FPath;
    bool FRecorded = false;
};

extern TfrmExplorer *frmExplorer;
