#pragma once
// The explorer's file list: everything in one folder named *.cv, ignoring
// case, including folders that happen to be named that way (other folders
// are in the tree above), folders first, then by name. The folder is
// read and sorted on a worker thread, so that a folder of many thousand
// files never holds up the window; the list follows changes of the folder.
// Names are edited in place (a rename on disk).

#include <QAbstractListModel>
#include <QCollator>
#include <QIcon>
#include <QVector>

class QFileSystemWatcher;
class QTimer;

class TCVMapFolderModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TCVMapFolderModel(QObject *parent = nullptr);
    ~TCVMapFolderModel() override;

    // Whether the list shows an entry of this name.
    static bool IsMapName(const QString &name);
    // The order of names in the explorer: numbers by value, capitals alike.
    static QCollator NameOrder();

    // Lists folder (read in the background; Loaded follows).
    void SetFolder(const QString &folder);
    // Whether the folder listed is watched for changes (the only folder
    // watched); turning it on reads the folder again, as changes made
    // meanwhile went unheard. On from creation.
    void SetWatching(bool on);
    bool IsWatching() const { return FWatching; }
    QString Folder() const { return FFolder; }
    QString FilePath(const QModelIndex &index) const;
    bool IsFolder(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // The entries of the folder are in the list.
    void Loaded();

private:
    struct Entry
    {
        QString Name;
        bool IsDir = false;
    };
    static QVector<Entry> Scan(const QString &folder);
    void Rescan();
    void Apply(quint64 generation, const QVector<Entry> &entries);

    QString FFolder;
    QVector<Entry> FEntries;
    quint64 FGeneration = 0;
    bool FWatching = true;
    QFileSystemWatcher *FWatcher;
    QTimer *FRescan;
    QIcon FFileIcon, FFolderIcon;
};
