#pragma once
// The computer's folders as a tree, from "/" down: every folder's sub-folders
// (hidden ones left out), sorted by name as the explorer's list sorts, read
// when the tree first asks for them. Only the folders named with SetWatched
// are watched; when one of them changes on disk it is read again, and its
// rows come and go without disturbing the rest of the tree (expanded
// branches, the current folder). A folder that was not watched for a while
// is read again as soon as it is watched, since what changed meanwhile went
// unheard.

#include <QAbstractItemModel>
#include <QCollator>
#include <QIcon>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QTimer;

class TCVFolderTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TCVFolderTreeModel(QObject *parent = nullptr);
    ~TCVFolderTreeModel() override;

    // The row of folder (an absolute path), reading the folders on the way
    // as needed; invalid for "/", a folder that does not exist or a hidden
    // one.
    QModelIndex index(const QString &folder);
    QString FilePath(const QModelIndex &index) const;

    // The folders to watch, and nothing else; an empty list watches nothing.
    void SetWatched(const QStringList &folders);
    QStringList Watched() const;
    // Reads folder again now (a folder not in the tree is let be).
    void Reread(const QString &folder);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Node
    {
        QString Name;
        Node *Parent = nullptr;
        int Row = 0; // place among its parent's children
        std::vector<std::unique_ptr<Node>> Children;
        bool Read = false;
        // Read while nobody listened to its changes: read again when watched.
        bool Stale = false;
    };

    Node *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(Node *node) const;
    QString PathOf(const Node *node) const;
    Node *ChildNamed(const Node *node, const QString &name) const;
    // The node of an absolute folder path among the folders read so far.
    Node *Find(const QString &folder) const;
    // Lists node's folder and brings its children in line with the disk.
    void ReadNode(Node *node);
    // folder's sub-folders in the tree's order.
    QStringList SubFolders(const QString &folder) const;
    bool Before(const QString &a, const QString &b) const;
    void RereadPending();

    Node FRoot; // "/"
    QFileSystemWatcher *FWatcher;
    QTimer *FSettle;
    QSet<QString> FWatched;
    QSet<QString> FPending;
    QIcon FFolderIcon;
    QCollator FOrder;
};
