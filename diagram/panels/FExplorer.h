#pragma once
// "资源管理器" side panel: a folder tree over a list of the chosen folder's
// maps; double-click opens one. The last folder browsed is remembered as
// ExplorerPath in Corvanta.ini, reloaded whenever the panel is shown and saved
// at exit only if this run chose one. To keep file-system watching cheap,
// only the listed folder is watched, and only while the panel is visible.

#include "ORBSidePanel.h"

class QFileSystemModel;
class QListView;
class QSplitter;
class QTreeView;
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
    // Writes ExplorerPath when this run recorded a folder; a failure throws
    // CVError.
    void WritePath() const;
    // Opens the map at the list's index (a double click).
    void OpenItem(const QModelIndex &index);

    QTreeView *tvList;
    QSplitter *Splitter1;
    QListView *lvList;
    QFileSystemModel *FolderModel;
    TCVMapFolderModel *FileModel;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tvListChange(const QModelIndex &current);
    void lvListDblClick(const QModelIndex &index);

    QString FPath;
    bool FRecorded = false;
    bool FScrollPending = false;
};

extern TfrmExplorer *frmExplorer;
