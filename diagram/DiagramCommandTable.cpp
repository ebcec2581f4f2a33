// The command table and the menus that carry it into the host.
#include "DiagramIcons.h"
#include "ORBDiagramUI.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// One row per command: CreateActions turns each row into a QAction owned by TDMUI and stores it
// through the row's member pointer.
struct CommandRow
{
    // Pointer to the TDMUI member that receives the action; ConnectHandlers and CreateMenus read
    // these members afterwards.
    QAction *TDMUI::*action;
    // Becomes the action's object name, read as Latin-1.
    const char *name;
    // Read as UTF-8; an ampersand marks the menu mnemonic.
    const char *caption;
    // Parsed by QKeySequence from Latin-1 text, so only portable key names belong here.
    const char *shortcut; // "" for none
    // Used as status tip and tooltip; an empty hint makes the tooltip fall back to the caption.
    const char *hint;
    // Passed to DiagramIcons::Command as is and also kept on the action's imageIndex property.
    int image;            // -1 for none
    // Initial enabled state only; later code changes it on the action itself.
    bool enabled;
    // Sets both checkability and the initial tick, so a checkable command always starts ticked.
    bool checked;         // ticked commands are checkable
    // A hidden row still gets its action, handler and menu item; only its visibility differs.
    bool visible;
};

// In the order of the table; the state is the one at creation.
const CommandRow kCommands[] = {
    {&TDMUI::actNewFile, "actNewFile", "新建", "Ctrl+N", "新建文件", 0, true, false, true},
    {&TDMUI::actOpen, "actOpen", "打开...", "Ctrl+O", "打开文件", 2, true, false, true},
    {&TDMUI::actSave, "actSave", "保存", "Ctrl+S", "保存文件", 1, false, false, true},
    {&TDMUI::actSaveAs, "actSaveAs", "另存为...", "", "另存为文件", -1, false, false, true},
    {&TDMUI::actImportXMind, "actImportXMind", "导入XMind文件...", "", "导入XMind文件", 31, true, false, true},
    {&TDMUI::actImportConceptDrawMind, "actImportConceptDrawMind", "导入ConceptDraw文件...", "", "导入ConceptDraw文件", -1, true, false, true},
    {&TDMUI::actSetTop, "actSetTop", "置前(&T)", "", "将当前所选节点置前", 23, false, false, true},
    {&TDMUI::actDeleteNode, "actDeleteNode", "删除", "Del", "删除当前所选节点", 4, false, false, true},
    {&TDMUI::actAddChild, "actAddChild", "新建子标题(&I)", "Ins", "在所选节点下添加子节点", 5, false, false, true},
    {&TDMUI::actImportMindManager, "actImportMindManager", "导入MindManager文件...", "", "导入MindManager文件", -1, true, false, true},
    {&TDMUI::actModifyText, "actModifyText", "修改文本(&A)", "F2", "修改所选节点文本", 20, false, false, true},
    {&TDMUI::actExpanded, "actExpanded", "折叠/展开(&E)", "", "折叠/展开所选节点", 24, false, false, true},
    {&TDMUI::actAddMainNode, "actAddMainNode", "添加新文档(&N)", "", "在当前设计区域添加新文档节点", 3, false, false, true},
    {&TDMUI::actBold, "actBold", "粗体", "", "粗体", 7, true, false, true},
    {&TDMUI::actItalic, "actItalic", "斜体", "", "斜体", 9, true, false, true},
    {&TDMUI::actUnderLine, "actUnderLine", "下划线", "", "下划线", 10, true, false, true},
    {&TDMUI::actFontColor, "actFontColor", "字体颜色", "", "字体颜色", 11, true, false, true},
    {&TDMUI::actNodeSave, "actNodeSave", "保存", "", "保存备注内容", 8, true, false, false},
    {&TDMUI::actSetParentNode, "actSetParentNode", "关联...", "", "将当前所选节点进行重新关联", -1, false, false, false},
    {&TDMUI::actHideRemarks, "actHideRemarks", "隐藏内容区域(&H)", "", "隐藏下方内容区域", -1, true, false, true},
    {&TDMUI::actAddNode, "actAddNode", "新建同级标题(Enter)", "", "添加与所选节点同级的节点", 6, false, false, true},
    {&TDMUI::actNodeAttributes, "actNodeAttributes", "属性...", "", "", -1, false, false, false},
    {&TDMUI::actClearIcon, "actClearIcon", "清空图标(&C)", "", "清空图标", 25, false, false, true},
    {&TDMUI::actExplorerView, "actExplorerView", "资源管理器", "", "", -1, true, true, true},
    {&TDMUI::actAttrView, "actAttrView", "属性", "", "", -1, true, true, true},
    {&TDMUI::actIconView, "actIconView", "图标", "", "", -1, true, true, true},
    {&TDMUI::actInsertObject, "actInsertObject", "插入对象", "", "插入对象", 12, true, false, true},
    {&TDMUI::actInsertPic, "actInsertPic", "插入图片", "", "插入图片", 13, true, false, true},
    {&TDMUI::actSetMainNode, "actSetMainNode", "设为主节点(&M)", "", "设为主节点", 28, false, false, true},
    {&TDMUI::actRemoveLastIcon, "actRemoveLastIcon", "移除最后一个图标(&Z)", "", "移除最后一个图标", -1, false, false, true},
    {&TDMUI::actImportFreeMind, "actImportFreeMind", "导入FreeMind文件...", "", "导入FreeMind文件", -1, true, false, true},
    {&TDMUI::actExportBmp, "actExportBmp", "导出图片...", "", "导出图片", -1, false, false, true},
    {&TDMUI::actDemoView, "actDemoView", "样例库", "", "", -1, true, true, true},
    {&TDMUI::actImportFolder, "actImportFolder", "导入文件夹...", "", "导入文件夹...", -1, true, false, true},
    {&TDMUI::actClose, "actClose", "关闭", "", "关闭", -1, false, false, true},
    {&TDMUI::actCloseAll, "actCloseAll", "全部关闭", "", "全部关闭", -1, false, false, true},
    {&TDMUI::actHCenterNode, "actHCenterNode", "垂直居中于子标题(&V)", "", "垂直居中于子标题", 22, true, false, true},
    {&TDMUI::actCutNode, "actCutNode", "剪切", "Ctrl+X", "剪切所选标题及子标题", 17, false, false, true},
    {&TDMUI::actCopyNode, "actCopyNode", "复制", "Ctrl+C", "复制所选标题及子标题", 16, false, false, true},
    {&TDMUI::actPasteNode, "actPasteNode", "粘贴", "Ctrl+V", "粘贴复制或剪切的内容到当前标题", 15, false, false, true},
    {&TDMUI::actAddLinkLine, "actAddLinkLine", "添加连接线(&K)", "Ctrl+L", "", 21, false, false, true},
    {&TDMUI::actAddLink, "actAddLink", "添加超链接(&L)", "", "添加超链接", 18, true, false, true},
    {&TDMUI::actRemoveLink, "actRemoveLink", "移除超链接(&U)", "", "移除超链接", 19, false, false, true},
    {&TDMUI::actOpenLink, "actOpenLink", "打开超链接(&O)", "", "打开超链接", -1, false, false, true},
    {&TDMUI::actViewMainNode, "actViewMainNode", "显示主节点(&M)", "F5", "定位并选中主节点", -1, true, false, true},
};

// Named so that tests can find the separator among the menu's actions.
QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The menu's objectName must be set before this call: it forms the property name, and an unnamed
// menu would yield just "item_".
QAction *item(QMenu *menu, const char *name, QAction *action)
{
    // The menu shows the command itself; the item's name is kept on a
    // property so that tests and later code can find it.
    menu->addAction(action);
    // For example, actNewFile added to mnuFile as N1 gets property item_mnuFile = "N1"; an action
    // placed in two menus carries one property per menu.
    action->setProperty(QByteArray("item_").append(menu->objectName().toLatin1()).constData(),
                        QString::fromLatin1(name));
    return action;
}

} // namespace

// Builds a second action that mirrors target under its own caption, so one command can appear with
// a different text in another menu.
QAction *ProxyAction(QAction *target, const QString &caption, QObject *parent)
{
    // The proxy belongs to parent, not to target; deleting parent removes the proxy and its
    // connections.
    auto *proxy = new QAction(target->icon(), caption, parent);
    // Status tip and tooltip are copied once; later changes to them on target are not followed.
    proxy->setStatusTip(target->statusTip());
    proxy->setToolTip(target->toolTip());
    proxy->setCheckable(target->isCheckable());
    // Enabled, visible, checked and icon are the states that follow target on every change.
    auto follow = [proxy, target] {
        proxy->setEnabled(target->isEnabled());
        proxy->setVisible(target->isVisible());
        proxy->setChecked(target->isChecked());
        proxy->setIcon(target->icon());
    };
    // Applied once now so the proxy starts in target's current state before any changed signal
    // arrives.
    follow();
    QObject::connect(target, &QAction::changed, proxy, follow);
    // Triggering the proxy triggers target, so target's own handler runs; a checkable target then
    // toggles and its changed signal resets the proxy's tick to match.
    QObject::connect(proxy, &QAction::triggered, target, [target] { target->trigger(); });
    return proxy;
}

// Must run before ConnectHandlers and CreateMenus: both read the action members this loop fills.
void TDMUI::CreateActions()
{
    for (const CommandRow &row : kCommands) {
        auto *a = new QAction(QString::fromUtf8(row.caption), this);
        a->setObjectName(QString::fromLatin1(row.name));
        // An empty shortcut string skips setShortcut, leaving the action without a key.
        if (*row.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        a->setStatusTip(QString::fromUtf8(row.hint));
        // For example, actExplorerView has no hint, so its tooltip is its caption.
        a->setToolTip(*row.hint ? QString::fromUtf8(row.hint) : a->text());
        a->setIcon(DiagramIcons::Command(row.image));
        // The table index is kept alongside the icon, including -1 for commands without an image.
        a->setProperty("imageIndex", row.image);
        a->setCheckable(row.checked);
        a->setChecked(row.checked);
        a->setEnabled(row.enabled);
        a->setVisible(row.visible);
        // Stores the new action in the TDMUI member the row names, such as actOpen.
        this->*row.action = a;
        // FActions ends up in table order, one entry per row.
        FActions.append(a);
    }
    // Its row leaves it uncheckable; made checkable here after creation without being ticked,
    // unlike the table's checked rows.
    actHideRemarks->setCheckable(true);
}

void TDMUI::ConnectHandlers()
{
    // The array copies the action pointers when it is built, so every member must already be set
    // by CreateActions.
    const struct { QAction *action; void (TDMUI::*handler)(); } handlers[] = {
        {actNewFile, &TDMUI::actNewFileExecute}, {actOpen, &TDMUI::actOpenExecute},
        {actSave, &TDMUI::actSaveExecute}, {actSaveAs, &TDMUI::actSaveAsExecute},
        {actImportXMind, &TDMUI::actImportXMindExecute},
        {actImportConceptDrawMind, &TDMUI::actImportConceptDrawMindExecute},
        {actSetTop, &TDMUI::actSetTopExecute}, {actDeleteNode, &TDMUI::actDeleteNodeExecute},
        {actAddChild, &TDMUI::actAddChildExecute},
        {actImportMindManager, &TDMUI::actImportMindManagerExecute},
        {actModifyText, &TDMUI::actModifyTextExecute}, {actExpanded, &TDMUI::actExpandedExecute},
        {actAddMainNode, &TDMUI::actAddMainNodeExecute}, {actBold, &TDMUI::actBoldExecute},
        {actItalic, &TDMUI::actItalicExecute}, {actUnderLine, &TDMUI::actUnderLineExecute},
        {actFontColor, &TDMUI::actFontColorExecute}, {actNodeSave, &TDMUI::actNodeSaveExecute},
        {actSetParentNode, &TDMUI::actSetParentNodeExecute},
        {actHideRemarks, &TDMUI::actHideRemarksExecute}, {actAddNode, &TDMUI::actAddNodeExecute},
        {actNodeAttributes, &TDMUI::actNodeAttributesExecute},
        {actClearIcon, &TDMUI::actClearIconExecute},
        {actExplorerView, &TDMUI::actExplorerViewExecute},
        {actAttrView, &TDMUI::actAttrViewExecute}, {actIconView, &TDMUI::actIconViewExecute},
        {actInsertObject, &TDMUI::actInsertObjectExecute},
        {actInsertPic, &TDMUI::actInsertPicExecute},
        {actSetMainNode, &TDMUI::actSetMainNodeExecute},
        {actRemoveLastIcon, &TDMUI::actRemoveLastIconExecute},
        {actImportFreeMind, &TDMUI::actImportFeeMindExecute},
        {actExportBmp, &TDMUI::actExportBmpExecute}, {actDemoView, &TDMUI::actDemoViewExecute},
        {actImportFolder, &TDMUI::actImportFolderExecute}, {actClose, &TDMUI::actCloseExecute},
        {actCloseAll, &TDMUI::actCloseAllExecute}, {actHCenterNode, &TDMUI::actHCenterNodeExecute},
        {actCutNode, &TDMUI::actCutNodeExecute}, {actCopyNode, &TDMUI::actCopyNodeExecute},
        {actPasteNode, &TDMUI::actPasteNodeExecute},
        {actAddLinkLine, &TDMUI::actAddLinkLineExecute}, {actAddLink, &TDMUI::actAddLinkExecute},
        {actRemoveLink, &TDMUI::actRemoveLinkExecute}, {actOpenLink, &TDMUI::actOpenLinkExecute},
        {actViewMainNode, &TDMUI::actViewMainNodeExecute},
    };
    // Each handler takes no arguments; the triggered signal's checked flag is dropped by the
    // connection.
    for (const auto &h : handlers)
        connect(h.action, &QAction::triggered, this, h.handler);
}

void TDMUI::CreateMenus()
{
    // Our menus hang under this holder until MoveMenusToHost moves their items into the host's
    // menu bar.
    MainMenu = new QMenu; // a holder only; deleted with the module
    // The object name set here is what MoveMenusToHost matches against the host's top menus.
    auto menu = [this](const char *name, const QString &title) {
        QMenu *m = MainMenu->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Named before its items are added, so each item's property reads item_mnuFile.
    mnuFile = menu("mnuFile", QStringLiteral("文件(&F)"));
    item(mnuFile, "N1", actNewFile);
    item(mnuFile, "N2", actOpen);
    separator(mnuFile, "N3");
    item(mnuFile, "N4", actSave);
    item(mnuFile, "N5", actSaveAs);
    item(mnuFile, "N36", actClose);
    item(mnuFile, "N37", actCloseAll);
    separator(mnuFile, "N6");
    // A sub-menu is itself an action in mnuFile, so it moves to the host as one item with its
    // contents.
    QMenu *imports = mnuFile->addMenu(QStringLiteral("导入"));
    // Named before items are added, giving them properties such as item_N29.
    imports->setObjectName(QStringLiteral("N29"));
    item(imports, "N34", actImportFolder);
    separator(imports, "N38");
    item(imports, "FreeMind1", actImportFreeMind);
    item(imports, "XMind1", actImportXMind);
    item(imports, "ConceptDraw1", actImportConceptDrawMind);
    item(imports, "N35", actImportMindManager);
    QMenu *exports = mnuFile->addMenu(QStringLiteral("导出"));
    exports->setObjectName(QStringLiteral("N30"));
    item(exports, "BMP1", actExportBmp);
    // This separator follows the sub-menus and closes the File group once our items sit above the
    // host's.
    separator(mnuFile, "N7");

    mnuEdit = menu("mnuEdit", QStringLiteral("编辑(&E)"));
    // mnuEditClick runs each time before the Edit menu opens, so it can update items in time.
    connect(mnuEdit, &QMenu::aboutToShow, this, &TDMUI::mnuEditClick);
    item(mnuEdit, "N8", actSetTop);
    separator(mnuEdit, "N9");
    // Edit shows actAddMainNode under another caption through a proxy; triggering it runs
    // actAddMainNode's handler.
    QAction *n13 = ProxyAction(actAddMainNode, QStringLiteral("添加新主题(&N)"), mnuEdit);
    // Named directly and added with addAction, so this entry carries no item_ property.
    n13->setObjectName(QStringLiteral("N13"));
    mnuEdit->addAction(n13);
    item(mnuEdit, "N11", actAddChild);
    item(mnuEdit, "N21", actAddNode);
    separator(mnuEdit, "N14");
    item(mnuEdit, "N39", actCutNode);
    item(mnuEdit, "N40", actCopyNode);
    item(mnuEdit, "N41", actPasteNode);
    item(mnuEdit, "N10", actDeleteNode);
    separator(mnuEdit, "N16");
    item(mnuEdit, "N23", actClearIcon);
    item(mnuEdit, "N28", actRemoveLastIcon);
    separator(mnuEdit, "N17");
    item(mnuEdit, "N12", actModifyText);
    item(mnuEdit, "K1", actAddLinkLine);
    item(mnuEdit, "N27", actSetMainNode);
    separator(mnuEdit, "N19");
    // Separators around the expand item split it from the editing commands and the property
    // commands.
    item(mnuEdit, "N18", actExpanded);
    separator(mnuEdit, "N20");
    item(mnuEdit, "N22", actNodeAttributes);
    item(mnuEdit, "N15", actSetParentNode);

    mnuView = menu("mnuView", QStringLiteral("视图(&V)"));
    // View starts with locating the main node, then a separator before the panel toggles.
    item(mnuView, "M1", actViewMainNode);
    separator(mnuView, "N31");
    item(mnuView, "N24", actAttrView);
    item(mnuView, "N25", actExplorerView);
    item(mnuView, "N26", actIconView);
    item(mnuView, "N32", actDemoView);

    mnuTools = menu("mnuTools", QStringLiteral("工具(&T)"));
    // A plain action with no handler connected here, created hidden and kept only under its name.
    QAction *n16 = mnuTools->addAction(QStringLiteral("隐藏左侧工具栏"));
    n16->setObjectName(QStringLiteral("N16"));
    n16->setStatusTip(QStringLiteral("隐藏左侧工具栏"));
    n16->setVisible(false);
    // The trailing separator keeps our Tools items apart from the host's own once inserted above
    // them.
    separator(mnuTools, "N33");
}

void TDMUI::MoveMenusToHost()
{
    // Without a host menu bar the menus stay in the holder and nothing is shown in the host.
    QMenuBar *bar = FIntfApp->GetMainMenu();
    if (!bar)
        return;
    // The host's top menus by name; a later one of the same name counts.
    QMenu *host[4] = {};
    // Index order here must match ours below: host[i] receives ours[i].
    const QString names[4] = {QStringLiteral("mnuFile"), QStringLiteral("mnuEdit"),
                              QStringLiteral("mnuView"), QStringLiteral("mnuTools")};
    // Only top-level menus of the bar are scanned; a host sub-menu with one of these names is not
    // matched.
    for (QAction *top : bar->actions())
        if (QMenu *m = top->menu())
            for (int i = 0; i < 4; ++i)
                if (m->objectName() == names[i])
                    host[i] = m;
    QMenu *ours[4] = {mnuFile, mnuEdit, mnuView, mnuTools};
    for (int i = 0; i < 4; ++i) {
        // A host without a menu of this name keeps the matching menu of ours unchanged in the
        // holder.
        if (!host[i])
            continue;
        // Last to first, each inserted at the top: ours keep their order
        // above the host's own items. Separators, proxies and sub-menus stay
        // children of our menus, so they leave the host with the module.
        const QList<QAction *> items = ours[i]->actions();
        // For example, ours A, B, C into host X, Y: C goes before X, then B before C, then A
        // before B, giving A, B, C, X, Y.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            QAction *a = *it;
            // Taken out of our menu first so the action sits in the host's menu only.
            ours[i]->removeAction(a);
            // Read again on each step because the previous insertion changed the host menu's first
            // action.
            const QList<QAction *> present = host[i]->actions();
            // An empty host menu gives nullptr, which makes insertAction append.
            host[i]->insertAction(present.isEmpty() ? nullptr : present.first(), a);
        }
    }
}
