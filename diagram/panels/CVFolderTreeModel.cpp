/*
 * A lazy tree of the folders under "/", whose nodes are read from disk only when a view fetches
 * them or index(QString) walks a path. Each node's children are kept sorted by Before, so
 * ChildNamed can binary-search them, and ReadNode merges a fresh listing into them as runs of
 * removed and inserted rows, keeping views' selection and expansion. The watcher's change notices
 * gather in FPending, and a single-shot timer rereads those that are still watched. SetWatched
 * chooses the watched folders, marks dropped ones Stale and rereads stale ones once they are
 * watched again.
 */
#include "CVFolderTreeModel.h"

#include "CVMapFolderModel.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

TCVFolderTreeModel::TCVFolderTreeModel(QObject *parent)
    : QAbstractItemModel(parent),
      FWatcher(new QFileSystemWatcher(this)),
      FSettle(new QTimer(this)),
      FFolderIcon(QFileIconProvider().icon(QFileIconProvider::Folder)),
      FOrder(TCVMapFolderModel::NameOrder())
{
    // Changes come in bursts (a copy of a whole tree): one reading 200 ms
    // after the first change serves the burst. The wait is not started
    // again by later changes, or a folder that keeps changing (as /tmp
    // does) would never be read.
    FSettle->setSingleShot(true);
    FSettle->setInterval(200);
    connect(FSettle, &QTimer::timeout, this, &TCVFolderTreeModel::RereadPending);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &folder) {
        // A set reads a folder once however many notices it gets in one burst.
        FPending.insert(folder);
        if (!FSettle->isActive())
            FSettle->start();
    });
}

TCVFolderTreeModel::~TCVFolderTreeModel() = default;

bool TCVFolderTreeModel::Before(const QString &a, const QString &b) const
{
    // Names equal to the collator ("A" and "a") still need one order.
    const int order = FOrder.compare(a, b);
    // SubFolders, ChildNamed and the merge in ReadNode all rely on this one total order; any
    // mismatch between them would lose children.
    return order != 0 ? order < 0 : a < b;
}

QStringList TCVFolderTreeModel::SubFolders(const QString &folder) const
{
    // The listing is unsorted, then sorted with Before, so it matches the order of the children
    // exactly.
    QStringList names = QDir(folder).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), [this](const QString &a, const QString &b) { return Before(a, b); });
    return names;
}

QString TCVFolderTreeModel::PathOf(const Node *node) const
{
    QStringList parts;
    for (; node && node != &FRoot; node = node->Parent)
        parts.prepend(node->Name);
    // The walk goes from the node up to the root, so "usr" under the root with child "lib" gives
    // "/usr/lib", and the root itself gives "/".
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

TCVFolderTreeModel::Node *TCVFolderTreeModel::NodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the root; every valid one carries its Node pointer.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : const_cast<Node *>(&FRoot);
}

QModelIndex TCVFolderTreeModel::IndexOf(Node *node) const
{
    // The root has no index. Other nodes use their stored Row, which ReadNode must keep current
    // after each removal or insertion.
    return node == &FRoot ? QModelIndex() : createIndex(node->Row, 0, node);
}

TCVFolderTreeModel::Node *TCVFolderTreeModel::ChildNamed(const Node *node, const QString &name) const
{
    const auto &children = node->Children;
    const auto at = std::lower_bound(children.begin(), children.end(), name,
                                     [this](const std::unique_ptr<Node> &c, const QString &n) {
                                         return Before(c->Name, n);
                                     });
    // lower_bound returns the place where the name would go, so the exact-name check tells a real
    // match from an insertion point.
    return at != children.end() && (*at)->Name == name ? at->get() : nullptr;
}

TCVFolderTreeModel::Node *TCVFolderTreeModel::Find(const QString &folder) const
{
    // Find reads nothing from disk: a path through an unread node gives nullptr, unlike
    // index(QString).
    const QString clean = QDir::cleanPath(folder);
    if (!clean.startsWith(QLatin1Char('/')))
        return nullptr;
    Node *node = const_cast<Node *>(&FRoot);
    for (const QString &part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!(node = ChildNamed(node, part)))
            return nullptr;
    return node;
}

void TCVFolderTreeModel::ReadNode(Node *node)
{
    const QString path = PathOf(node);
    const QStringList names = SubFolders(path);
    const QModelIndex parent = IndexOf(node);
    auto &children = node->Children;
    auto renumber = [&children](size_t from) {
        for (size_t i = from; i < children.size(); ++i)
            children[i]->Row = int(i);
    };

    // Rows of folders that are gone leave in runs, from the end.
    const QSet<QString> present(names.cbegin(), names.cend());
    // The walk runs from the end, so rows still to visit keep their indices. Example: children a,
    // b, c, d with only a and d present remove rows 1 to 2 in one call.
    for (int last = int(children.size()) - 1; last >= 0;) {
        if (present.contains(children[size_t(last)]->Name)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !present.contains(children[size_t(first - 1)]->Name))
            --first;
        beginRemoveRows(parent, first, last);
        children.erase(children.begin() + first, children.begin() + last + 1);
        renumber(size_t(first));
        endRemoveRows();
        last = first - 1;
    }

    // New folders join in runs where they sort: both lists share one order,
    // and every row left is among the names.
    size_t row = 0;
    // Both lists are sorted alike and every child left is among the names, so a matching pair
    // advances both lists. Example: children a, d and names a, b, c, d, e insert b and c at row 1,
    // then e at row 3.
    for (int i = 0; i < names.size();) {
        if (row < children.size() && children[row]->Name == names.at(i)) {
            ++row;
            ++i;
            continue;
        }
        int end = i;
        while (end < names.size() && !(row < children.size() && children[row]->Name == names.at(end)))
            ++end;
        beginInsertRows(parent, int(row), int(row) + (end - i) - 1);
        std::vector<std::unique_ptr<Node>> added;
        for (int n = i; n < end; ++n) {
            auto child = std::make_unique<Node>();
            child->Name = names.at(n);
            child->Parent = node;
            added.push_back(std::move(child));
        }
        children.insert(children.begin() + std::ptrdiff_t(row), std::make_move_iterator(added.begin()),
                        std::make_move_iterator(added.end()));
        // Rows from the insertion point on have moved, so their Row fields are renewed before the
        // views hear of it.
        renumber(row);
        endInsertRows();
        row += size_t(end - i);
        i = end;
    }

    const bool first = !node->Read;
    node->Read = true;
    // Read while the tree is shown, it is watched as it appears; read while
    // nobody listens, it is read again once somebody does.
    node->Stale = FWatched.isEmpty();
    // Before its first reading a folder claims to have children; an empty one found now loses its
    // expand mark, and the view must redraw it.
    if (first && children.empty() && parent.isValid())
        emit dataChanged(parent, parent); // its expand mark goes
}

void TCVFolderTreeModel::Reread(const QString &folder)
{
    // A folder that is gone leaves with its parent's reading.
    if (Node *node = Find(folder); node && node->Read && QDir(folder).exists())
        ReadNode(node);
}

void TCVFolderTreeModel::RereadPending()
{
    // The set is taken and left empty, so notices that arrive later wait for the next round.
    const QSet<QString> pending = std::exchange(FPending, {});
    for (const QString &folder : pending)
        if (FWatched.contains(folder))
            Reread(folder);
}

void TCVFolderTreeModel::SetWatched(const QStringList &folders)
{
    QSet<QString> wanted;
    for (const QString &folder : folders)
        wanted.insert(QDir::cleanPath(folder));
    const QSet<QString> dropped = FWatched - wanted;
    const QSet<QString> added = wanted - FWatched;
    if (!dropped.isEmpty()) {
        const QStringList gone(dropped.cbegin(), dropped.cend());
        // A folder removed on disk has left the watcher already.
        const QStringList still = FWatcher->directories();
        QStringList remove;
        for (const QString &folder : gone)
            if (still.contains(folder))
                remove << folder;
        if (!remove.isEmpty())
            FWatcher->removePaths(remove);
        // Changes to dropped folders will go unseen, so they are marked to be read again once
        // watched.
        for (const QString &folder : gone)
            if (Node *node = Find(folder))
                node->Stale = true;
    }
    FWatched = wanted;
    // With nothing watched, a pending reading is cancelled.
    if (FWatched.isEmpty()) {
        FSettle->stop();
        FPending.clear();
    }
    if (added.isEmpty())
        return;
    QStringList watch;
    for (const QString &folder : added)
        if (QDir(folder).exists())
            watch << folder;
    if (!watch.isEmpty())
        FWatcher->addPaths(watch);
    // What changed while nobody listened.
    for (const QString &folder : added) {
        Node *node = Find(folder);
        if (node && node->Read && node->Stale)
            ReadNode(node);
    }
}

QStringList TCVFolderTreeModel::Watched() const
{
    // This is the watcher's own list, which leaves out folders that did not exist or were removed
    // on disk, so it can differ from FWatched.
    return FWatcher->directories();
}

QModelIndex TCVFolderTreeModel::index(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (!clean.startsWith(QLatin1Char('/')))
        return {};
    Node *node = &FRoot;
    for (const QString &part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Nodes along the path are read on the way, which can insert rows; this is why this index
        // overload is not const.
        if (!node->Read)
            ReadNode(node);
        if (!(node = ChildNamed(node, part)))
            return {};
    }
    return IndexOf(node);
}

QString TCVFolderTreeModel::FilePath(const QModelIndex &index) const
{
    return PathOf(NodeOf(index));
}

QModelIndex TCVFolderTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *node = NodeOf(parent);
    // Only column 0 exists, and rows beyond the children read so far give no index.
    if (column != 0 || row < 0 || size_t(row) >= node->Children.size())
        return {};
    return createIndex(row, 0, node->Children[size_t(row)].get());
}

QModelIndex TCVFolderTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return IndexOf(NodeOf(child)->Parent);
}

int TCVFolderTreeModel::rowCount(const QModelIndex &parent) const
{
    // By model convention, only column 0 items have children.
    return parent.column() > 0 ? 0 : int(NodeOf(parent)->Children.size());
}

int TCVFolderTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TCVFolderTreeModel::hasChildren(const QModelIndex &parent) const
{
    // A folder not read yet may have some: it offers to open.
    const Node *node = NodeOf(parent);
    return !node->Read || !node->Children.empty();
}

bool TCVFolderTreeModel::canFetchMore(const QModelIndex &parent) const
{
    // A node can be fetched until its first reading; later changes come through the watcher
    // instead.
    return !NodeOf(parent)->Read;
}

void TCVFolderTreeModel::fetchMore(const QModelIndex &parent)
{
    Node *node = NodeOf(parent);
    if (!node->Read)
        ReadNode(node);
}

QVariant TCVFolderTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->Name;
    case Qt::DecorationRole:
        return FFolderIcon;
    case Qt::ToolTipRole:
        return PathOf(node);
    default:
        return {};
    }
}
