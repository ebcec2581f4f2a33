#pragma once
// "样例库" side panel: a tree of the demo/ folder beside the program. Samples
// open as untitled copies, so saving one can never overwrite the shipped file.
// The folder is not watched; it is read once when the panel is built.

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
