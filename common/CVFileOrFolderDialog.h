#pragma once
// The folder dialog that lists files too and takes a file or a folder:
// Qt's own (non-native) file dialog, which lists both, with its accept
// step widened so that a chosen file is an answer as well as a folder.

#include <QFileDialog>

class CVFileOrFolderDialog : public QFileDialog
{
public:
    CVFileOrFolderDialog(QWidget *parent, const QString &caption, const QString &dir);

    // The file or folder chosen; empty while none (and after a cancel).
    QString Chosen() const { return m_chosen; }

    // Runs the dialog; the chosen path, empty when cancelled.
    static QString Choose(QWidget *parent, const QString &caption, const QString &dir);

    void accept() override;

private:
    QString m_chosen;
};
