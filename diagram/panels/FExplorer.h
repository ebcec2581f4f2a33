#pragma once
// "资源管理器" side panel: a folder tree over a list of the chosen folder's
// maps; double-click opens one. The last folder browsed is remembered as
// ExplorerPath in Corvanta.ini, reloaded whenever the panel is shown and saved
// at exit only if this run chose one. Watching is limited to what is on
// screen: while the panel is shown, the tree watches the folders it displays
// (top level and open branches) and the list its folder; while hidden nothing
// is watched, and everything is read again when it shows.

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
    // A click or Enter on a folder of the tree.
    void tvListChoose(const QModelIndex &index);
    void lvListDblClick(const QModelIndex &index);
    // Watches the folders shown while the panel is, none while hidden.
    void WatchShownFolders();

    QString FPath;
    bool FRecorded = false;
    // The tree moves by itself (a folder went), not by the user's choice.
    bool FFollowing = false;
};

extern TfrmExplorer *frmExplorer;
