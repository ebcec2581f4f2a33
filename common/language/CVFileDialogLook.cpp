/*
 * Gives Qt file dialogs the interface language's size and date formatting through a proxy model,
 * and sizes the detail view's columns. An event filter on the application calls Apply on each
 * dialog's Show event. A dynamic property on the dialog marks it as done, so later shows change
 * nothing.
 */
#include "CVFileDialogLook.h"

#include "CVInterfaceLanguage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace {

// Column numbers in the order QFileSystemModel lays out its columns.
enum TColumn { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// Name of the dynamic property that marks a dialog already given the look.
const char kApplied[] = "cvFileDialogLook";

// Passes the file model through, with the size and the date formatted in
// the interface's language.
class TChineseFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && (index.column() == SizeColumn || index.column() == DateColumn)) {
            // Only a QFileSystemModel source is reformatted; any other source falls through to its
            // own data. Folders show an empty size.
            if (auto *files = qobject_cast<QFileSystemModel *>(sourceModel())) {
                const QFileInfo info = files->fileInfo(mapToSource(index));
                if (index.column() == SizeColumn)
                    return info.isDir() ? QString() : CVInterfaceLanguage::FileSize(info.size());
                return CVInterfaceLanguage::Locale().toString(info.lastModified(), QLocale::ShortFormat);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

class TFileDialogWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show comes every time a dialog appears; Apply's property check makes each repeat do
        // nothing. The event is passed on, never swallowed.
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                CVFileDialogLook::Apply(dialog);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace CVFileDialogLook {

void Install(QCoreApplication *app)
{
    // The watcher is parented to the application, so it lives as long as the application does.
    if (app)
        app->installEventFilter(new TFileDialogWatcher(app));
}

void Apply(QFileDialog *dialog)
{
    if (!dialog || dialog->property(kApplied).toBool())
        return;
    dialog->setProperty(kApplied, true);
    // A proxy the caller set already is kept, and then the columns are not reformatted.
    if (!dialog->proxyModel())
        dialog->setProxyModel(new TChineseFileColumns(dialog));
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // The name takes what the other columns leave; they take what their
        // longest entry needs.
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        // The smallest section is a third of the width of a date-shaped string in the header's
        // font.
        header->setMinimumSectionSize(header->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00")) / 3);
        header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        for (int column : {SizeColumn, TypeColumn, DateColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Room for the four columns beside the places list.
    const QSize least(820, 480);
    // Only grows the dialog, each side on its own: 900×400 becomes 900×480.
    if (dialog->width() < least.width() || dialog->height() < least.height())
        dialog->resize(dialog->size().expandedTo(least));
}

} // namespace CVFileDialogLook
