/*
 * Narrows the rows of a QFileSystemModel source to map names, but only directly inside one folder.
 * SetFolder keeps that folder both as a cleaned path and as a persistent index into the source, so
 * the source model must already be set when it is called. filterAcceptsRow compares each row's
 * parent against that index.
 */
#include "CVMapFileFilter.h"

#include <QDir>
#include <QFileSystemModel>

TCVMapFileFilter::TCVMapFileFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Off, so a folder row is kept or dropped on its own name alone, never because something
    // beneath it matches.
    setRecursiveFilteringEnabled(false);
}

bool TCVMapFileFilter::IsMapName(const QString &name)
{
    return name.endsWith(QLatin1String(".cv"), Qt::CaseInsensitive);
}

void TCVMapFileFilter::SetFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean == FFolder)
        return;
    FFolder = clean;
    auto *model = qobject_cast<QFileSystemModel *>(sourceModel());
    FFolderIndex = model ? QPersistentModelIndex(model->index(clean)) : QPersistentModelIndex();
    invalidateFilter();
}

bool TCVMapFileFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    auto *model = qobject_cast<QFileSystemModel *>(sourceModel());
    if (!model)
        return true;
    if (sourceParent != FFolderIndex)
        return true;
    return IsMapName(model->fileName(model->index(sourceRow, 0, sourceParent)));
}
