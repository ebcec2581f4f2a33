#include "FImportFolder.h"

#include "CVPrompt.h"
#include "ORBFuncUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmImportFolder::TfrmImportFolder(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportFolder"));
    setWindowTitle(QStringLiteral("导入文件夹"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(426, 164);

    Label1 = new QLabel(QStringLiteral("选择要导入的文件夹："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("浏览..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    GroupBox1 = new QGroupBox(QStringLiteral("选项"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto makeBox = [this](const char *name, const QString &caption, bool checked) {
        auto *box = new QCheckBox(caption, GroupBox1);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(checked);
        return box;
    };
    CheckBox1 = makeBox("CheckBox1", QStringLiteral("文件夹 增加超链接"), true);
    CheckBox2 = makeBox("CheckBox2", QStringLiteral("文件 增加超链接"), true);
    CheckBox3 = makeBox("CheckBox3", QStringLiteral("导入子文件夹"), true);
    CheckBox4 = makeBox("CheckBox4", QStringLiteral("增加文件大小信息"), false);
    CheckBox5 = makeBox("CheckBox5", QStringLiteral("创建新文档"), true);
    Button2 = new QPushButton(QStringLiteral("确定(&Y)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);

    auto *options = new QGridLayout(GroupBox1);
    options->setContentsMargins(8, 4, 8, 4);
    options->setVerticalSpacing(6);
    options->addWidget(CheckBox1, 0, 0);
    options->addWidget(CheckBox2, 0, 1);
    options->addWidget(CheckBox3, 0, 2);
    options->addWidget(CheckBox4, 1, 0);
    options->addWidget(CheckBox5, 1, 1);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setVerticalSpacing(4);
    layout->addWidget(Label1, 0, 0, 1, 3);
    layout->addWidget(Edit1, 1, 0, 1, 2);
    layout->addWidget(Button1, 1, 2);
    layout->addWidget(GroupBox1, 2, 0, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons, 4, 0, 1, 3);
    layout->setColumnStretch(0, 1);

    connect(Button1, &QPushButton::clicked, this, &TfrmImportFolder::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmImportFolder::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmImportFolder::Button3Click);
    // Esc and the close box end the run with FileName empty too.
    connect(this, &QDialog::rejected, this, [this] { FFileName.clear(); });
}

int TfrmImportFolder::Execute()
{
    FFileName.clear();
    Edit1->setFocus();
    return CVPrompt::Exec(this);
}

void TfrmImportFolder::Button1Click()
{
    const QString folder = SelFolder(this, QStringLiteral("请选择要导入的文件夹："), false);
    if (!folder.isEmpty())
        Edit1->setText(folder);
}

void TfrmImportFolder::Button2Click()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        CVPrompt::MessageBox(this, QStringLiteral("请选择要导入的文件夹！"), QStringLiteral("提示"),
                             CVPrompt::MB_OK, CVPrompt::MB_ICONINFORMATION);
        return;
    }
    FFileName = name;
    FIsAddForderLink = CheckBox1->isChecked();
    FIsAddFileLink = CheckBox2->isChecked();
    FIsFindChildDir = CheckBox3->isChecked();
    FIsAddFileSizeInfo = CheckBox4->isChecked();
    FIsNewDoc = CheckBox5->isChecked();
    accept();
}

void TfrmImportFolder::Button3Click()
{
    FFileName.clear();
    reject();
}
