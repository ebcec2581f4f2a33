#pragma once
// "样例库": the sample maps under "demo/" in the program folder, folders and
// ".cv" files. A double click on a sample opens it as a new untitled map,
// so that saving asks for a name. The tree is read when made and does not
// watch the folder.

#include "ORBSidePanel.h"

class QFileSystemModel;
class QTreeView;

class TfrmDemo : public TORBSidePanel
{
    Q_OBJECT

public:
    explicit TfrmDemo(QWidget *parent = nullptr);
    ~TfrmDemo() override;

    // AppPath() + "demo/".
    static QString DemoFolder();
    // Opens the sample at the tree's index; folders do nothing.
    void OpenItem(const QModelIndex &index);

    QTreeView *stv;
    QFileSystemModel *Model;
};

extern TfrmDemo *frmDemo;
