// The explorer's folder tree read again after changes on disk: its rows are
// the folder's sub-folders in order, and rows that stayed keep their
// identity (an open branch or the chosen folder survives a reread). The
// tree and the map list both follow a folder that never stops changing.

#include "CVFolderTreeModel.h"
#include "CVMapFolderModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPersistentModelIndex>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QStringList Rows(const TCVFolderTreeModel &model, const QModelIndex &parent)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r)
        rows << model.index(r, 0, parent).data().toString();
    return rows;
}

} // namespace

TEST(FolderTree, RereadingBringsTheRowsInLineAndKeepsTheRowsThatStayed)
{
    const struct
    {
        const char *what;
        QStringList before;
        QStringList remove;
        QStringList add;
        QStringList after; // in the tree's order
    } cases[] = {
        {"nothing changed", {"a", "b"}, {}, {}, {"a", "b"}},
        {"one added in the middle", {"a", "c"}, {}, {"b"}, {"a", "b", "c"}},
        {"runs added at both ends and between", {"d", "h"}, {}, {"a", "b", "e", "f", "x", "y"},
         {"a", "b", "d", "e", "f", "h", "x", "y"}},
        {"runs removed", {"a", "b", "c", "d", "e", "f"}, {"a", "c", "d", "f"}, {}, {"b", "e"}},
        {"removed and added at once", {"a", "b", "c"}, {"b"}, {"b2", "bb", "cc"},
         {"a", "b2", "bb", "c", "cc"}},
        {"numbers by value, capitals alike", {"Item2", "item10"}, {}, {"item1", "ITEM3"},
         {"item1", "Item2", "ITEM3", "item10"}},
        {"everything replaced", {"a", "b"}, {"a", "b"}, {"c"}, {"c"}},
        {"a hidden folder is not shown", {"a"}, {}, {".hidden"}, {"a"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        for (const QString &name : c.before)
            ASSERT_TRUE(QDir(dir.path()).mkpath(name + QStringLiteral("/inner")));
        // A file is never a row.
        QFile(dir.filePath(QStringLiteral("zz.cv"))).open(QIODevice::WriteOnly);

        TCVFolderTreeModel model;
        const QModelIndex top = model.index(dir.path());
        ASSERT_TRUE(top.isValid());
        model.fetchMore(top);
        ASSERT_EQ(Rows(model, top), c.before);
        // Every row that stays, with one of its own rows read.
        QList<QPersistentModelIndex> kept, inner;
        for (int r = 0; r < model.rowCount(top); ++r) {
            const QModelIndex row = model.index(r, 0, top);
            if (c.remove.contains(row.data().toString()))
                continue;
            model.fetchMore(row);
            kept << row;
            inner << model.index(0, 0, row);
        }

        for (const QString &name : c.remove)
            ASSERT_TRUE(QDir(dir.filePath(name)).removeRecursively());
        for (const QString &name : c.add)
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        model.Reread(dir.path());

        EXPECT_EQ(Rows(model, top), c.after);
        for (int i = 0; i < kept.size(); ++i) {
            ASSERT_TRUE(kept[i].isValid());
            EXPECT_EQ(model.FilePath(kept[i]), dir.path() + QLatin1Char('/') + kept[i].data().toString());
            EXPECT_EQ(model.index(kept[i].row(), 0, top), QModelIndex(kept[i]));
            EXPECT_EQ(inner[i].data().toString(), QStringLiteral("inner"));
        }
    }
}

TEST(FolderTree, AFolderIsFoundByItsPathAndOnlyTheNamedFoldersAreWatched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b/c")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral(".secret/d")));
    TCVFolderTreeModel model;
    const QModelIndex c = model.index(dir.path() + QStringLiteral("/a/./b//c/"));
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(model.FilePath(c), dir.path() + QStringLiteral("/a/b/c"));
    EXPECT_EQ(model.FilePath(c.parent().parent()), dir.path() + QStringLiteral("/a"));
    EXPECT_FALSE(model.index(dir.path() + QStringLiteral("/a/missing")).isValid());
    EXPECT_FALSE(model.index(dir.path() + QStringLiteral("/.secret/d")).isValid());
    EXPECT_FALSE(model.index(QStringLiteral("relative/a")).isValid());

    // Reading the way to c watched nothing; only what is named is watched.
    EXPECT_TRUE(model.Watched().isEmpty());
    model.SetWatched({dir.path(), dir.path() + QStringLiteral("/a")});
    QStringList watched = model.Watched();
    watched.sort();
    EXPECT_EQ(watched, QStringList({dir.path(), dir.path() + QStringLiteral("/a")}));
    model.SetWatched({});
    EXPECT_TRUE(model.Watched().isEmpty());

    // Watched again after a change made while nobody listened: read afresh.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a/late")));
    const QModelIndex a = c.parent().parent();
    EXPECT_EQ(Rows(model, a), QStringList({"b"}));
    model.SetWatched({dir.path() + QStringLiteral("/a")});
    EXPECT_EQ(Rows(model, a), QStringList({"b", "late"}));
}

// A folder some other program writes to every 50 ms: what is made in it
// still shows within a second, in the tree and in the list.
TEST(FolderTree, AFolderThatKeepsChangingIsStillFollowed)
{
    QTemporaryDir dir;
    TCVFolderTreeModel tree;
    const QModelIndex top = tree.index(dir.path());
    tree.fetchMore(top);
    tree.SetWatched({dir.path()});
    TCVMapFolderModel list;
    list.SetWatching(true);
    list.SetFolder(dir.path());

    int tick = 0;
    QTimer churn;
    QObject::connect(&churn, &QTimer::timeout, [&] {
        QFile(dir.filePath(QStringLiteral("log%1.txt").arg(tick++ % 3))).open(QIODevice::WriteOnly);
        QFile::remove(dir.filePath(QStringLiteral("log%1.txt").arg(tick % 3)));
    });
    churn.start(50);
    auto waitFor = [](const std::function<bool()> &done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return tick > 4; }));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("新建文件夹")));
    QFile(dir.filePath(QStringLiteral("新图.cv"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(waitFor([&] { return Rows(tree, top) == QStringList({"新建文件夹"}); }));
    EXPECT_TRUE(waitFor([&] { return list.rowCount() == 1; }));
}
