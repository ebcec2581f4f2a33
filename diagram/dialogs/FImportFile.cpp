#include "FImportFile.h"

#include "CVPrompt.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmImportFile::TfrmImportFile(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportFile"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(424, 122);

    Label1 = new QLabel(QStringLiteral("选择要导入的文件："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("浏览..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    GroupBox1 = new QGroupBox(QStringLiteral("选项"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = new QCheckBox(QStringLiteral("创建新文档"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button2 = new QPushButton(QStringLiteral("确定(&Y)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);

    auto *options = new QHBoxLayout(GroupBox1);
    options->setContentsMargins(8, 2, 8, 2);
    options->addWidget(CheckBox1);
    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 3);
    layout->addWidget(Edit1, 1, 0, 1, 2);
    layout->addWidget(Button1, 1, 2);
    layout->addWidget(GroupBox1, 2, 0, 2, 1);
    layout->addWidget(Button2, 2, 1, 1, 1, Qt::AlignBottom);
    layout->addWidget(Button3, 2, 2, 1, 1, Qt::AlignBottom);
    layout->setColumnStretch(0, 1);

    connect(Button1, &QPushButton::clicked, this, &TfrmImportFile::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmImportFile::Button2Click);
    // Esc and the close box cancel too; FileName stays empty.
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmImportFile::SetFilter(const QString &Value)
{
    if (Value == FFilter)
        return;
    Edit1->clear();
    FFileName.clear();
    FIsNewDoc = false;
    CheckBox1->setChecked(true);
    FFilter = Value;
}

int TfrmImportFile::Execute()
{
    FFileName.clear();
    Edit1->setFocus();
    return CVPrompt::Exec(this);
}

void TfrmImportFile::Button1Click()
{
    const QString start = Edit1->text().trimmed();
    const QString name = CVPrompt::GetOpenFileName(
        this, windowTitle(), start.isEmpty() ? QString() : QFileInfo(start).absolutePath(), FFilter);
    if (!name.isEmpty())
        Edit1->setText(QFileInfo(name).absoluteFilePath());
}

void TfrmImportFile::Button2Click()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        CVPrompt::MessageBox(this, QStringLiteral("请选择要导入的文件！"), QStringLiteral("提示"),
                             CVPrompt::MB_OK, CVPrompt::MB_ICONINFORMATION);
        return;
    }
    FFileName = name;
    FIsNewDoc = CheckBox1->isChecked();
    accept();
}
