/*
 * Asks before a delete, using one dialog kept for the whole run. The answer to "下次不再提示" lives in
 * the file-level flag notDelTip, which is read by NotDelTip and ConfirmDelete. ConfirmDelete is
 * the entry point: it returns true at once when the flag is set or no question is needed.
 * Otherwise it sets the text, runs the instance modally and reports OK(), which Execute clears on
 * each showing.
 */
#include "FDelTip.h"

#include "CVOwnership.h"
#include "CVPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Shared by every call for the rest of the process. It starts false and is never saved.
bool notDelTip = false;
// The QPointer turns null if the dialog is deleted, so Instance then creates a new one.
QPointer<TfrmDelTip> instance;
} // namespace

TfrmDelTip::TfrmDelTip(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDelTip"));
    setWindowTitle(QStringLiteral("删除提示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(389, 155);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(48, 48);
    // The question icon comes from the current style, scaled to the label's 48 x 48.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));

    lblTip = new QLabel(this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    lblTip->setFixedSize(287, 53);
    QFont tipFont = lblTip->font();
    tipFont.setPixelSize(16);
    lblTip->setFont(tipFont);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    chkNoTip = new QCheckBox(QStringLiteral("下次不再提示"), this);
    chkNoTip->setObjectName(QStringLiteral("chkNoTip"));
    btnOK = new QPushButton(QStringLiteral("删除"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, "删除" is what Enter triggers.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(lblTip, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkNoTip);
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Bevel1);
    layout->addLayout(bottom);

    connect(btnOK, &QPushButton::clicked, this, &TfrmDelTip::btnOKClick);
    // Cancel, Esc and the close box all leave OK false and NotDelTip as it was.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmDelTip::NotDelTip()
{
    return notDelTip;
}

void TfrmDelTip::SetNotDelTip(bool value)
{
    notDelTip = value;
}

TfrmDelTip *TfrmDelTip::Instance()
{
    if (!instance) {
        instance = new TfrmDelTip;
        // The dialog has no parent widget, so it is handed to CVOwnership.
        CVOwnership::Add(instance);
    }
    return instance;
}

bool TfrmDelTip::ConfirmDelete(bool askNeeded)
{
    if (notDelTip || !askNeeded)
        return true;
    TfrmDelTip *dialog = Instance();
    // The text is set again before every showing.
    dialog->SetTip();
    dialog->Execute();
    return dialog->OK();
}

void TfrmDelTip::SetTip()
{
    lblTip->setText(QStringLiteral("是否要删除选中的这些节点和它们相关的所有子节点？"));
}

int TfrmDelTip::Execute()
{
    // Without this reset, a cancel after an earlier confirm would still read as OK.
    FOK = false;
    btnOK->setFocus();
    return CVPrompt::Exec(this);
}

void TfrmDelTip::btnOKClick()
{
    FOK = true;
    // The flag is written only on "删除". Confirming with the box unticked turns the question back
    // on.
    notDelTip = chkNoTip->isChecked();
    accept();
}
