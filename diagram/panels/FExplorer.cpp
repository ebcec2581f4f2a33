#include "FExplorer.h"

#include "CVError.h"
#include "CVIniFile.h"
#include "CVFolderTreeModel.h"
#include "CVMapFolderModel.h"
#include "CVPrompt.h"
#include "ORBDiagramUI.h"
#include "ORBFuncUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QTreeView>

TfrmExplorer *frmExplorer = nullptr;

namespace {

const QString kSection = QStringLiteral("Normal");
const QString kKey = QStringLiteral("ExplorerPath");

// A visible grip on the splitter, since a flat handle is easy to miss:
// two rows of 26 dots, centred.
class TGripHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        for (int i = 0; i <= 100; i += 4) {
            const int x = (width() - i + 50) / 2;
            p.drawPoint(x, 0);
            p.drawPoint(x, 2);
        }
    }
};

class TGripSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle *createHandle() override { return new TGripHandle(orientation(), this); }
};

} // namespace

TfrmExplorer::TfrmExplorer(QWidget *parent)
    : TORBSidePanel(QStringLiteral("资源管理器"), parent)
{
    setObjectName(QStringLiteral("frmExplorer"));
    resize(362, 570);

    // The tree watches only the folders it shows, and only while the panel
    // is shown (WatchShownFolders): never the folders read on the way to one.
    FolderModel = new TCVFolderTreeModel(this);
    FileModel = new TCVMapFolderModel(this); // names are edited in place
    FileModel->SetWatching(false);

    Splitter1 = new TGripSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);

    tvList = new QTreeView(Splitter1);
    tvList->setObjectName(QStringLiteral("tvList"));
    // A folder that goes while chosen hands the choice to its parent, not
    // to a neighbour the user never picked (before the view's own
    // selection hears of it, hence before the model is set).
    connect(FolderModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                for (QModelIndex at = tvList->currentIndex(); at.isValid(); at = at.parent()) {
                    if (at.parent() == parent && at.row() >= first && at.row() <= last) {
                        // Not the user's choice: the folder that went stays
                        // the one remembered, for when it comes back.
                        const QScopedValueRollback<bool> notChosen(FFollowing, true);
                        tvList->setCurrentIndex(parent);
                        return;
                    }
                }
            });
    tvList->setModel(FolderModel);
    tvList->setHeaderHidden(true);
    tvList->setRootIsDecorated(true);
    tvList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    lvList = new QListView(Splitter1);
    lvList->setObjectName(QStringLiteral("lvList"));
    lvList->setModel(FileModel);
    lvList->setUniformItemSizes(true);
    lvList->setLayoutMode(QListView::Batched);
    lvList->setBatchSize(200);
    lvList->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

    Splitter1->addWidget(tvList);
    Splitter1->addWidget(lvList);
    Splitter1->setSizes({137, 430});
    Splitter1->setStretchFactor(1, 1);
    setWidget(Splitter1);

    connect(tvList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { tvListChange(current); });
    // A click (or Enter) on the folder the tree shows already is a choice
    // as well: while the stored folder is missing the tree shows another,
    // which the user may want to keep.
    connect(tvList, &QAbstractItemView::clicked, this, &TfrmExplorer::tvListChoose);
    connect(tvList, &QAbstractItemView::activated, this, &TfrmExplorer::tvListChoose);
    connect(lvList, &QListView::doubleClicked, this, &TfrmExplorer::lvListDblClick);
    // The folders the tree shows change as branches open and close, and as
    // folders go.
    connect(tvList, &QTreeView::expanded, this, &TfrmExplorer::WatchShownFolders);
    connect(tvList, &QTreeView::collapsed, this, &TfrmExplorer::WatchShownFolders);
    // (after the reading that removed them has ended)
    connect(FolderModel, &QAbstractItemModel::rowsRemoved, this, &TfrmExplorer::WatchShownFolders,
            Qt::QueuedConnection);

    // Until a folder is stored, the user's home folder.
    SetFolder(QDir::homePath());
    FRecorded = false;
}

TfrmExplorer::~TfrmExplorer()
{
    if (frmExplorer == this)
        frmExplorer = nullptr;
    try {
        WritePath();
    } catch (const std::exception &error) {
        // Neither the installation nor the user's folder takes it.
        CVIniFile::ReportWriteFailure(error);
    }
}

QString TfrmExplorer::SettingsFileName()
{
    return AppPath() + QStringLiteral("Corvanta.ini");
}

bool TfrmExplorer::SetFolder(const QString &folder)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const QModelIndex index = FolderModel->index(clean);
    if (!index.isValid())
        return false;
    tvList->setCurrentIndex(index);
    tvList->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // The list follows even when the tree's current folder was this already.
    tvListChange(index);
    return true;
}

QString TfrmExplorer::ListFolder() const
{
    return FileModel->Folder();
}

void TfrmExplorer::tvListChange(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    const QString path = FolderModel->FilePath(current);
    FileModel->SetFolder(path);
    if (isVisible() && !FFollowing) {
        FPath = path;
        FRecorded = true;
    }
}

void TfrmExplorer::tvListChoose(const QModelIndex &index)
{
    // A new current folder is recorded as it becomes current.
    if (index.isValid() && index == tvList->currentIndex())
        tvListChange(index);
}

QStringList TfrmExplorer::ShownFolders() const
{
    // The top level, then every open branch whose parents are all open.
    QStringList folders{FolderModel->FilePath(QModelIndex())};
    QList<QModelIndex> open{QModelIndex()};
    while (!open.isEmpty()) {
        const QModelIndex parent = open.takeLast();
        const int rows = FolderModel->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex child = FolderModel->index(row, 0, parent);
            if (!tvList->isExpanded(child))
                continue;
            folders << FolderModel->FilePath(child);
            open << child;
        }
    }
    return folders;
}

void TfrmExplorer::WatchShownFolders()
{
    FolderModel->SetWatched(isVisible() ? ShownFolders() : QStringList());
}

void TfrmExplorer::hideEvent(QHideEvent *event)
{
    TORBSidePanel::hideEvent(event);
    FileModel->SetWatching(false);
    FolderModel->SetWatched({});
}

void TfrmExplorer::showEvent(QShowEvent *event)
{
    TORBSidePanel::showEvent(event);
    FileModel->SetWatching(true);
    // The stored folder, read again at every show; an unreadable file or a
    // folder that is gone leaves the tree where it is. A folder that is gone
    // (a share or a stick not mounted) stays the remembered one until the
    // user picks another: the tree's place is not written back for it.
    const QString stored = CVIniFile(SettingsFileName(), CVIniScope::UserSettings).ReadString(kSection, kKey);
    if (!SetFolder(stored) && tvList->currentIndex().isValid()) {
        const QScopedValueRollback<bool> notChosen(FFollowing, !stored.isEmpty());
        tvListChange(tvList->currentIndex());
    }
    // The folders shown are read again (changes went unheard while hidden)
    // and watched from now on.
    WatchShownFolders();
    // A hidden tree does not scroll: show the folder once laid out.
    QTimer::singleShot(0, this, [this] {
        tvList->scrollTo(tvList->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

void TfrmExplorer::WritePath() const
{
    if (!FRecorded)
        return; // a run that never showed a folder keeps the stored one
    CVIniFile(SettingsFileName(), CVIniScope::UserSettings).WriteString(kSection, kKey, FPath);
}

void TfrmExplorer::lvListDblClick(const QModelIndex &index)
{
    OpenItem(index);
}

void TfrmExplorer::OpenItem(const QModelIndex &index)
{
    if (!index.isValid() || !DMUI)
        return;
    const QString path = FileModel->FilePath(index);
    if (!QFileInfo(path).isFile())
        return;
    try {
        DMUI->OpenDocFile(path, oftCorvanta, false);
    } catch (const CVError &e) {
        CVPrompt::ShowException(e.message());
    } catch (const std::exception &e) {
        CVPrompt::ShowException(QString::fromLocal8Bit(e.what()));
    }
}
