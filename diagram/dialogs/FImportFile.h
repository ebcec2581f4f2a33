#pragma once
// Asks the file for an import of another program's map: a name typed or
// browsed with the format's filter, and "创建新文档". The command sets Filter,
// then the caption, runs Execute and reads FileName (empty when cancelled)
// and IsNewDoc. Setting another filter starts over with an empty name;
// setting the same one keeps the last name for the next import.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmImportFile : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmImportFile(QWidget *parent = nullptr);

    // Filter of the browse dialog, in the class library's form
    // ("FreeMind文件(*.mm)|*.mm") or Qt's.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &Value);

    // Empties FileName and shows the dialog modally.
    int Execute();

    QString FileName() const { return FFileName; }
    bool IsNewDoc() const { return FIsNewDoc; }

private:
    void Button1Click();
    void Button2Click();

    QString FFilter = QStringLiteral("*.*|*.*");
    QString FFileName;
    bool FIsNewDoc = false;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QGroupBox *GroupBox1;
    QCheckBox *CheckBox1;
    QPushButton *Button2;
    QPushButton *Button3;
};
