#include "CVFileOrFolderDialog.h"

#include <QFileInfo>

CVFileOrFolderDialog::CVFileOrFolderDialog(QWidget *parent, const QString &caption, const QString &dir)
    : QFileDialog(parent, caption, dir)
{
    setObjectName(QStringLiteral("CVFileOrFolderDialog"));
    // The platform's dialogs choose either files or folders, never both.
    setOption(QFileDialog::DontUseNativeDialog);
    // Any name: the dialog then enables its button for a file as for a
    // folder; accept() takes only what exists.
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QStringLiteral("确定"));
}

void CVFileOrFolderDialog::accept()
{
    const QStringList files = selectedFiles();
    const QFileInfo info(files.isEmpty() ? directory().absolutePath() : files.constFirst());
    if (!info.exists())
        return; // a typed name of nothing: the dialog stays open
    m_chosen = info.absoluteFilePath();
    QDialog::accept();
}

QString CVFileOrFolderDialog::Choose(QWidget *parent, const QString &caption, const QString &dir)
{
    CVFileOrFolderDialog dialog(parent, caption, dir);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.Chosen();
}
