#pragma once
// The explorer list's filter: in the folder the list shows, only entries
// whose name ends in ".cv" in any mix of capitals, files and folders alike
// (other folders are reached through the tree). Everything outside that
// folder passes, so the folder itself stays reachable as the list's root.

#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>

class QFileSystemModel;

class TCVMapFileFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TCVMapFileFilter(QObject *parent = nullptr);

    static bool IsMapName(const QString &name);

    // The folder whose entries are filtered.
    // Set the source model first.
    void SetFolder(const QString &path);
    QString Folder() const { return FFolder; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString FFolder;
    QPersistentModelIndex FFolderIndex;
};
