/*
 * Builds the modal about box: program icon, a bold name line, a version line read from the program
 * file, a one-line description and a read-only two-column list with one row per entry of the
 * plug-in manager, in index order. Everything is laid out once in the constructor at a fixed
 * 480×300 size. The only button is OK, which accepts. VersionText hands back the version line
 * exactly as it was built.
 */
#include "frmAbout.h"

#include "ORBFuncUtils.h"
#include "ORBPluginManager.h"
#include "ShellIcons.h"
#include "ShellPaths.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(const TORBPluginManager *plugins, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 Corvanta"));

    imgIcon = new QLabel;
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(32, 32);
    // Uses the application's window icon; only when none has been set does it fall back to the
    // shell's own program icon.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = ShellIcons::ProgramIcon();
    imgIcon->setPixmap(icon.pixmap(32, 32));

    Label1 = new QLabel(QStringLiteral("Corvanta"));
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont nameFont = Label1->font();
    nameFont.setBold(true);
    // Scales the label's current point size, so a 9 pt default font gives 11.7 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    Label1->setFont(nameFont);
    // The line is "Version " followed by whatever GetVerInfo returns for the FileVersion key of
    // the running program file; an empty result leaves just "Version ".
    Label2 = new QLabel(QStringLiteral("Version ")
                        + GetVerInfo(ShellPaths::ProgramFile(), QStringLiteral("FileVersion")));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("思维导图编辑器，编辑功能由下列插件模块提供。"));
    Label3->setObjectName(QStringLiteral("Label3"));

    lvPlugin = new QTreeWidget;
    lvPlugin->setObjectName(QStringLiteral("lvPlugin"));
    lvPlugin->setColumnCount(2);
    lvPlugin->setHeaderLabels({QStringLiteral("模块名"), QStringLiteral("描述")});
    // These settings make the list flat, non-expandable, single-row-selecting and not editable in
    // place.
    lvPlugin->setRootIsDecorated(false);
    lvPlugin->setItemsExpandable(false);
    lvPlugin->setUniformRowHeights(true);
    lvPlugin->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPlugin->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPlugin->setSelectionMode(QAbstractItemView::SingleSelection);
    // The first two columns start at 90 and 200 pixels; the description column then stretches to
    // fill the rest.
    lvPlugin->header()->setStretchLastSection(true);
    lvPlugin->setColumnWidth(0, 90);
    lvPlugin->setColumnWidth(1, 200);
    // With no plug-in manager the list stays empty but the dialog still opens.
    if (plugins) {
        for (int i = 0; i < plugins->Count(); ++i) {
            const TORBPluginItem &item = plugins->GetItem(i);
            // Each row shows the item's Name and Description, in the order the manager indexes
            // them.
            lvPlugin->addTopLevelItem(new QTreeWidgetItem({item.Name, item.Description}));
        }
    }

    // A sunken vertical line that separates the content on the left from the button column on the
    // right.
    auto *Bevel1 = new QFrame;
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    btnOk = new QPushButton(QStringLiteral("OK"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // OK is also the default button, so Enter closes the box through accept().
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(Label1);
    heading->addWidget(Label2);
    heading->addWidget(Label3);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(imgIcon, 0, Qt::AlignTop);
    top->addLayout(heading, 1);
    auto *content = new QVBoxLayout;
    content->addLayout(top);
    content->addWidget(lvPlugin, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addStretch(1);
    // Content takes all spare width (stretch 1), and the stretch under OK keeps it at the top of
    // its column.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(content, 1);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);

    // A fixed size means the user cannot resize the box; the layout has to fit inside 480×300.
    setFixedSize(480, 300);
}

QString TfrmAbout::VersionText() const
{
    // Returns the label text itself, "Version " prefix included.
    return Label2->text();
}
