#pragma once
// Asks the file for an import of another program's map: a name typed or
// browsed with the format's filter, and "创建新文档". The command sets Filter,
// then the caption, runs Execute and reads FileName (empty when cancelled)
// and IsNewDoc. Setting another filter starts over with an empty name;
// setting the same one keeps the last name for the next import.

#include "CVImportDialog.h"

class TfrmImportFile : public TCVImportDialog
{
    Q_OBJECT

public:
    explicit TfrmImportFile(QWidget *parent = nullptr);

    // Filter of the browse dialog, either "FreeMind文件(*.mm)|*.mm" (caption
    // and patterns split by '|') or a QFileDialog name filter.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &Value);

    bool IsNewDoc() const { return FIsNewDoc; }

private:
    QString Browse() override;
    void TakeOptions() override;

    QString FFilter = QStringLiteral("*.*|*.*");
    bool FIsNewDoc = false;
    QCheckBox *CheckBox1;
};
