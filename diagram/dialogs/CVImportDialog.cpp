/*
 * Builds a fixed-size dialog with a file-name edit, a browse button, an options group and the OK
 * and Cancel buttons. The buttons sit either beside the options or in a row below them. Callers
 * add check boxes with AddOption and then call Execute. Button1Click fills the edit from Browse.
 * Button2Click refuses an empty name by showing FEmptyTip; otherwise it stores the trimmed name in
 * FFileName, calls TakeOptions and accepts. Every reject clears FFileName, so it holds a name only
 * after an accepted run.
 */
#include "CVImportDialog.h"

#include "CVPrompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TCVImportDialog::TCVImportDialog(const QString &Name, const QString &Prompt, const QString &EmptyTip,
                                 QSize Size, TButtonPlace Place, QWidget *parent)
    : QDialog(parent)
    , FEmptyTip(EmptyTip)
{
    setObjectName(Name);
    // Only a close button in the title bar; with the fixed size below, the user cannot resize the
    // dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(Size);

    Label1 = new QLabel(Prompt, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("浏览..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // With autoDefault off here and on Button3, Enter always goes to Button2, the only default
    // button.
    Button1->setAutoDefault(false);
    GroupBox1 = new QGroupBox(QStringLiteral("选项"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    FOptions = new QGridLayout(GroupBox1);
    Button2 = new QPushButton(QStringLiteral("确定(&Y)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 3);
    layout->addWidget(Edit1, 1, 0, 1, 2);
    layout->addWidget(Button1, 1, 2);
    if (Place == TButtonPlace::BesideOptions) {
        // A single option leaves room for the buttons at its right, which keeps
        // the dialog low.
        layout->addWidget(GroupBox1, 2, 0, 2, 1);
        layout->addWidget(Button2, 2, 1, 1, 1, Qt::AlignBottom);
        layout->addWidget(Button3, 2, 2, 1, 1, Qt::AlignBottom);
    } else {
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setVerticalSpacing(4);
        layout->addWidget(GroupBox1, 2, 0, 2, 3);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        buttons->addStretch();
        buttons->addWidget(Button2);
        buttons->addWidget(Button3);
        layout->addLayout(buttons, 4, 0, 1, 3);
    }
    // Column 0 takes all extra width, so the edit grows while the browse button keeps its size.
    layout->setColumnStretch(0, 1);

    connect(Button1, &QPushButton::clicked, this, &TCVImportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCVImportDialog::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    // Esc and the close box reject as 取消 does; none of them leaves a name.
    connect(this, &QDialog::rejected, this, [this] { FFileName.clear(); });
}

QCheckBox *TCVImportDialog::AddOption(const char *Name, const QString &Caption, bool Checked, int Row,
                                      int Column)
{
    auto *box = new QCheckBox(Caption, GroupBox1);
    box->setObjectName(QString::fromLatin1(Name));
    box->setChecked(Checked);
    // Row and Column are cells of the options group's own grid, not of the dialog's layout.
    FOptions->addWidget(box, Row, Column);
    return box;
}

void TCVImportDialog::SetOptionsMargins(int Left, int Top, int Right, int Bottom, int Spacing)
{
    FOptions->setContentsMargins(Left, Top, Right, Bottom);
    FOptions->setVerticalSpacing(Spacing);
}

int TCVImportDialog::Execute()
{
    // Cleared before each run, so a name from an earlier accepted run does not survive a new one.
    FFileName.clear();
    Edit1->setFocus();
    return CVPrompt::Exec(this);
}

void TCVImportDialog::Button1Click()
{
    const QString name = Browse();
    if (!name.isEmpty())
        Edit1->setText(name);
}

void TCVImportDialog::Button2Click()
{
    // Because of trimmed(), a name of only spaces counts as empty.
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        CVPrompt::MessageBox(this, FEmptyTip, QStringLiteral("提示"), CVPrompt::MB_OK,
                             CVPrompt::MB_ICONINFORMATION);
        return;
    }
    FFileName = name;
    // TakeOptions runs after FFileName is set and before accept(), that is, only when the name is
    // not empty.
    TakeOptions();
    accept();
}
