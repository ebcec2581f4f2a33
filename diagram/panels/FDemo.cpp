/*
 * Shows the demo folder as a read-only tree of folders and .cv files, and opens a double-clicked
 * file through DMUI. The model is attached to the view only when the folder exists at
 * construction, and OpenItem checks for that before it reads from the model.
 */
#include "FDemo.h"

#include "CVError.h"
#include "CVPrompt.h"
#include "ORBDiagramUI.h"
#include "ORBFuncUtils.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTreeView>

TfrmDemo *frmDemo = nullptr;

TfrmDemo::TfrmDemo(QWidget *parent)
    : TORBSidePanel(QStringLiteral("样例库"), parent)
{
    setObjectName(QStringLiteral("frmDemo"));
    resize(255, 348);
    Model = new QFileSystemModel(this);
    Model->setOption(QFileSystemModel::DontWatchForChanges);
    Model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    Model->setNameFilters({QStringLiteral("*.cv")}); // any case: no CaseSensitive filter
    // With disables off, files that fail the name filter are hidden rather than greyed out.
    Model->setNameFilterDisables(false);
    Model->setReadOnly(true);

    stv = new QTreeView(this);
    stv->setObjectName(QStringLiteral("stv"));
    stv->setHeaderHidden(true);
    stv->setRootIsDecorated(true);
    stv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stv->setContextMenuPolicy(Qt::NoContextMenu);
    setWidget(stv);

    const QString folder = DemoFolder();
    // Without the folder the tree stays empty (no model: not the file system's root).
    if (QDir(folder).exists()) {
        stv->setModel(Model);
        // setRootPath returns the folder's own index, so the tree's top level is the folder's
        // contents.
        stv->setRootIndex(Model->setRootPath(folder));
        for (int column = 1; column < Model->columnCount(); ++column)
            stv->hideColumn(column);
    }
    connect(stv, &QTreeView::doubleClicked, this, &TfrmDemo::OpenItem);
}

TfrmDemo::~TfrmDemo()
{
    // Clears the global only while it still points at this panel.
    if (frmDemo == this)
        frmDemo = nullptr;
}

QString TfrmDemo::DemoFolder()
{
    return AppPath() + QStringLiteral("demo/");
}

void TfrmDemo::OpenItem(const QModelIndex &index)
{
    // A view without this model means the folder was missing when the panel was built.
    if (!index.isValid() || !DMUI || stv->model() != Model)
        return;
    const QString path = Model->filePath(index);
    if (!QFileInfo(path).isFile())
        return;
    try {
        DMUI->OpenDocFile(path, oftCorvanta, true); // an untitled copy
    } catch (const CVError &e) {
        CVPrompt::ShowException(e.message());
    } catch (const std::exception &e) {
        CVPrompt::ShowException(QString::fromLocal8Bit(e.what()));
    }
}
