/*
 * Builds the dock window with one button whose click shows a hello-world message; closing hides
 * the window and unticks the view command.
 */
#include "FTest.h"

#include "CVPrompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTest::TfrmTest(QWidget *parent)
    : QDockWidget(QStringLiteral("测试"), parent)
{
    setObjectName(QStringLiteral("frmTest"));
    auto *body = new QWidget(this);
    btn1 = new QPushButton(QStringLiteral("btn1"), body);
    btn1->setObjectName(QStringLiteral("btn1"));
    auto *layout = new QVBoxLayout(body);
    layout->addWidget(btn1);
    layout->addStretch();
    setWidget(body);
    connect(btn1, &QPushButton::clicked, this,
            [this] { CVPrompt::MessageBox(this, QStringLiteral("hello world"), QString()); });
}

void TfrmTest::closeEvent(QCloseEvent *event)
{
    // Only hidden: its dock area closes with it when it was the last there.
    event->accept();
    hide();
    // The QPointer is null when no view command was set or that action has been deleted, so the
    // untick is then skipped.
    if (m_viewAction)
        m_viewAction->setChecked(false);
}
