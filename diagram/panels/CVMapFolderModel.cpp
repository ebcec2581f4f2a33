/*
 * Rescan runs the static Scan on the global thread pool and posts the result back to the main
 * thread. There Apply replaces all entries in one model reset. A generation counter, raised by
 * each Rescan and by the destructor, makes Apply drop any result that a later scan has superseded.
 * The watcher holds at most the listed folder, and its signals only arm the single-shot timer that
 * calls Rescan. setData renames on disk, then asks for a rescan so the order and the filter come
 * back into line.
 */
#include "CVMapFolderModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

TCVMapFolderModel::TCVMapFolderModel(QObject *parent)
    : QAbstractListModel(parent), FWatcher(new QFileSystemWatcher(this)), FRescan(new QTimer(this))
{
    QFileIconProvider icons;
    FFileIcon = icons.icon(QFileIconProvider::File);
    FFolderIcon = icons.icon(QFileIconProvider::Folder);
    // Changes come in bursts (a copy of many files): one reading 200 ms
    // after the first change serves the burst. Later changes do not start
    // the wait again, or a folder written to all the time would never be
    // read again.
    FRescan->setSingleShot(true);
    FRescan->setInterval(200);
    connect(FRescan, &QTimer::timeout, this, &TCVMapFolderModel::Rescan);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!FRescan->isActive())
            FRescan->start();
    });
}

TCVMapFolderModel::~TCVMapFolderModel()
{
    ++FGeneration; // a scan still running delivers to nobody
}

bool TCVMapFolderModel::IsMapName(const QString &name)
{
    return name.endsWith(QLatin1String(".cv"), Qt::CaseInsensitive);
}

QCollator TCVMapFolderModel::NameOrder()
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void TCVMapFolderModel::SetFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean == FFolder)
        return;
    // Guarded because removePaths warns when handed an empty list.
    if (!FWatcher->directories().isEmpty())
        FWatcher->removePaths(FWatcher->directories());
    FFolder = clean;
    // Emptied at once, so the old folder's names never show under the new folder while its scan
    // runs.
    beginResetModel();
    FEntries.clear();
    endResetModel();
    // Only watched while watching is on; otherwise SetWatching adds the path when it is turned on.
    if (FWatching && !FFolder.isEmpty())
        FWatcher->addPath(FFolder);
    Rescan();
}

void TCVMapFolderModel::SetWatching(bool on)
{
    if (on == FWatching)
        return;
    FWatching = on;
    if (!on) {
        // A reading already armed by a change heard before this point would otherwise still run.
        FRescan->stop();
        if (!FWatcher->directories().isEmpty())
            FWatcher->removePaths(FWatcher->directories());
        return;
    }
    if (FFolder.isEmpty())
        return;
    FWatcher->addPath(FFolder);
    Rescan();
}

QVector<TCVMapFolderModel::Entry> TCVMapFolderModel::Scan(const QString &folder)
{
    QVector<Entry> entries;
    // Unsorted, since Scan sorts the entries itself with the name collator.
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &info : infos)
        if (IsMapName(info.fileName()))
            entries.append(Entry{info.fileName(), info.isDir()});
    const QCollator collator = NameOrder();
    // Folders first, then the collator's order: with numeric mode "map2.cv" comes before
    // "map10.cv".
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.IsDir != b.IsDir)
            return a.IsDir;
        return collator.compare(a.Name, b.Name) < 0;
    });
    return entries;
}

void TCVMapFolderModel::Rescan()
{
    // The generation is raised before the empty check, so choosing an empty folder still makes
    // Apply drop a scan in flight for the previous one.
    const quint64 generation = ++FGeneration;
    const QString folder = FFolder;
    if (folder.isEmpty())
        return;
    QPointer<TCVMapFolderModel> self(this);
    // The task captures only copies and a guarded pointer; Scan is static and never touches the
    // model from the worker thread.
    QThreadPool::globalInstance()->start([self, generation, folder] {
        const QVector<Entry> entries = Scan(folder);
        // Queued on the application object, so the lambda runs on the main thread, where the
        // model's data may change.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, entries] {
                if (self)
                    self->Apply(generation, entries);
            },
            Qt::QueuedConnection);
    });
}

void TCVMapFolderModel::Apply(quint64 generation, const QVector<Entry> &entries)
{
    if (generation != FGeneration)
        return; // another folder was chosen meanwhile
    beginResetModel();
    FEntries = entries;
    endResetModel();
    emit Loaded();
}

QString TCVMapFolderModel::FilePath(const QModelIndex &index) const
{
    // The row is bounds-checked because a view may still hold an index from before a reset.
    if (!index.isValid() || index.row() >= FEntries.size())
        return {};
    // For folder "/home/a" and entry "x.cv" this gives "/home/a/x.cv".
    return QDir(FFolder).filePath(FEntries.at(index.row()).Name);
}

bool TCVMapFolderModel::IsFolder(const QModelIndex &index) const
{
    return index.isValid() && index.row() < FEntries.size() && FEntries.at(index.row()).IsDir;
}

int TCVMapFolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FEntries.size());
}

QVariant TCVMapFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FEntries.size())
        return {};
    const Entry &e = FEntries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return e.Name;
    case Qt::DecorationRole:
        return e.IsDir ? FFolderIcon : FFileIcon;
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(FilePath(index));
    default:
        return {};
    }
}

Qt::ItemFlags TCVMapFolderModel::flags(const QModelIndex &index) const
{
    // Every valid row is editable, which is what lets views rename entries through setData.
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool TCVMapFolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= FEntries.size())
        return false;
    const QString name = value.toString().trimmed();
    Entry &e = FEntries[index.row()];
    // A plain name in the same folder, not taken by another entry.
    if (name.isEmpty() || name == e.Name || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return false;
    QDir dir(FFolder);
    // Checking for an existing entry first means a rename never replaces another file or folder.
    if (QFileInfo::exists(dir.filePath(name)) || !dir.rename(e.Name, name))
        return false;
    // The row shows the new name at once, before the rescan arrives.
    e.Name = name;
    emit dataChanged(index, index);
    // start() restarts the timer even when it is running. A name no longer ending in ".cv" (say
    // "plan.txt") stays in the list until that rescan drops it.
    FRescan->start(); // the list keeps its order and filter
    return true;
}
