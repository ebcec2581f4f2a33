/*
 * Lets the user pick a new parent for a topic from a tree of the sheet's topics, then attaches the
 * topic below the chosen parent's last child. Execute rebuilds the tree from FFrame before
 * showing, leaving out FNode and every topic beneath it. Each tree item stores its topic's
 * identifier, not a pointer, and btnOKClick resolves it through FindByIdentifier when OK is
 * pressed. A context menu on the tree expands or collapses every row.
 */
#include "FSetParentNode.h"

#include "CVNodePlacement.h"
#include "CVPrompt.h"
#include "ORBGraphicFrame.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {
// The item data role that holds the topic's identifier, in column 0.
constexpr int kTopicRole = Qt::UserRole;
}

TfrmSetParentNode::TfrmSetParentNode(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetParentNode"));
    setWindowTitle(QStringLiteral("关联"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(412, 309);

    tvNode = new QTreeWidget(this);
    tvNode->setObjectName(QStringLiteral("tvNode"));
    tvNode->header()->hide();
    tvNode->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvNode->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvNode->setAllColumnsShowFocus(true);
    tvNode->setIndentation(19);
    tvNode->setUniformRowHeights(true);
    tvNode->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *mnuExpanded = PopupMenu1->addAction(QStringLiteral("全部展开"));
    mnuExpanded->setObjectName(QStringLiteral("mnuExpanded"));
    // The action data tells mnuExpandedClick what to do: 0 expands everything, any other value
    // collapses everything.
    mnuExpanded->setData(0);
    QAction *N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    QAction *N2 = PopupMenu1->addAction(QStringLiteral("全部收缩"));
    N2->setObjectName(QStringLiteral("N2"));
    N2->setData(1);
    connect(PopupMenu1, &QMenu::triggered, this, &TfrmSetParentNode::mnuExpandedClick);
    connect(tvNode, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(tvNode->viewport()->mapToGlobal(pos)); });

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSetParentNode::btnOKClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvNode, 1);
    layout->addWidget(Bevel1);
    layout->addLayout(buttons);
}

int TfrmSetParentNode::Execute()
{
    FillTree();
    return CVPrompt::Exec(this);
}

TORBGraphicNode *TfrmSetParentNode::NodeOf(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    // A null item returns null without a lookup; otherwise the stored identifier is looked up
    // again each time.
    return TORBGraphicNode::FindByIdentifier(item->data(0, kTopicRole).toULongLong());
}

void TfrmSetParentNode::FillTree()
{
    // The tree is cleared first, so each Execute shows the sheet as it is now, and with no frame
    // the tree stays empty.
    tvNode->clear();
    if (!FFrame)
        return;
    // A null FNode matches no topic, so then every topic is listed.
    const TORBGraphicNode *moved = FNode.Get();
    auto makeItem = [](const TORBGraphicNode *topic) {
        auto *item = new QTreeWidgetItem(QStringList(topic->Text()));
        item->setData(0, kTopicRole, QVariant::fromValue<qulonglong>(topic->IdentifierValue()));
        return item;
    };
    // Walked with a stack of its own: a deep map must not exhaust the call stack.
    std::vector<std::pair<const TORBGraphicNode *, QTreeWidgetItem *>> pending;
    QList<QTreeWidgetItem *> roots;
    for (int i = 0; i < FFrame->Count(); ++i) {
        const TORBGraphicNode *root = FFrame->GetItem(i);
        // Skipping a topic also skips all of its descendants, because it is never pushed to be
        // walked.
        if (root == moved)
            continue;
        QTreeWidgetItem *item = makeItem(root);
        roots.append(item);
        pending.emplace_back(root, item);
    }
    while (!pending.empty()) {
        auto [topic, item] = pending.back();
        pending.pop_back();
        // Children are collected in sibling order before being added, so each parent's rows keep
        // that order even though the stack is walked last in, first out.
        QList<QTreeWidgetItem *> children;
        for (const TORBGraphicNode *child = topic->FirstChild(); child; child = child->NextSibling()) {
            if (child == moved)
                continue;
            QTreeWidgetItem *childItem = makeItem(child);
            children.append(childItem);
            pending.emplace_back(child, childItem);
        }
        item->addChildren(children);
    }
    // Top-level rows are added after the whole tree is built.
    tvNode->addTopLevelItems(roots);
}

void TfrmSetParentNode::mnuExpandedClick(QAction *action)
{
    if (action->data().toInt() == 0)
        tvNode->expandAll();
    else
        tvNode->collapseAll();
}

void TfrmSetParentNode::btnOKClick()
{
    TORBGraphicNode *parent = NodeOf(tvNode->currentItem());
    // OK needs a current item that is also selected and that still resolves to a topic; otherwise
    // a warning shows and the dialog stays open.
    if (!tvNode->currentItem() || !tvNode->currentItem()->isSelected() || !parent) {
        CVPrompt::ShowException(QStringLiteral("请选择一个父标题"));
        return;
    }
    // The moved topic becomes the last child of the chosen parent.
    CV_AttachBelowLastChild(FNode.Get(), parent);
    accept();
}
