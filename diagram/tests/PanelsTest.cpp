// The side panels in the editor: the attribute panel writing only the
// user's choices, the icon palette, the explorer and the sample library,
// the view commands with their ticks and flags, and the hidden attribute
// command.
#include "DiagramTestSupport.h"

#include "CVCategoryButtons.h"
#include "CVColorBox.h"
#include "CVOpenProgress.h"
#include "CVOwnership.h"
#include "CVIniFile.h"
#include "CVIniLayers.h"
#include "CVFolderTreeModel.h"
#include "CVMapFolderModel.h"
#include "CVRemarkEdit.h"
#include "CVSampleItems.h"
#include "CVTabSet.h"
#include "DiagramSettings.h"
#include "FAttrIcon.h"
#include "FAttrTools.h"
#include "FDemo.h"
#include "FDiagram.h"
#include "FExplorer.h"
#include "FNodeAttributes.h"
#include "ORBAttrListBox.h"
#include "ORBChildNode.h"
#include "ORBDiagramUI.h"
#include "ORBDiagramUIForm.h"
#include "ORBFrameManager.h"
#include "ORBFuncUtils.h"
#include "ORBGraphicFrame.h"
#include "ORBMainNode.h"
#include "ORBNodeLinkLineList.h"
#include "ORBNodeLinkLine.h"
#include "ORBScrollBox.h"
#include "ORBNodeLine.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <sys/stat.h>

namespace {

// The user picks an item, as a click in the list's popup does.
void Pick(QComboBox *box, int item)
{
    box->setCurrentIndex(item);
    emit box->activated(item);
}

void PickColor(TCVColorBox *box, TColor color)
{
    Pick(box, box->findData(QVariant::fromValue<uint>(color)));
}

// Waits until the file model has read the folder shown by view.
void WaitForRows(const std::function<int()> &rows, int expected)
{
    QElapsedTimer t;
    t.start();
    while (rows() < expected && t.elapsed() < 3000)
        Spin(10);
}

QStringList Names(const QAbstractItemModel *model, const QModelIndex &root)
{
    QStringList names;
    for (int r = 0; r < model->rowCount(root); ++r)
        names << model->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

class PanelsTest : public EditorTest
{
protected:
    // A map with a central topic and one topic under it, the topic selected.
    void OpenMap()
    {
        CreateMain();
        ASSERT_EQ(Windows().size(), 1);
        map = Windows().first();
        central = static_cast<TORBMainNode *>(map->CurrentFrame()->GetItem(0));
        topic = new TORBChildNode;
        topic->SetText(QStringLiteral("子"));
        central->AddChild(topic);
        topic->DoClick();
        map->SetIsChanged(false);
    }

    TfrmDiagram *map = nullptr;
    TORBMainNode *central = nullptr;
    TORBChildNode *topic = nullptr;
};

} // namespace

TEST_F(PanelsTest, StartDocksExplorerOverSamplesAndIconsOverAttributes)
{
    CreateMain();
    for (QDockWidget *panel : std::initializer_list<QDockWidget *>{frmExplorer, frmDemo, frmAttrIcon,
                                                                  frmAttrTools})
        EXPECT_TRUE(panel->isVisible()) << panel->windowTitle().toStdString();
    TfrmUIRes *res = DMUI->UIRes();
    EXPECT_EQ(res->VisibleDocks(TfrmUIRes::pnlLeft), QList<QDockWidget *>({frmExplorer, frmDemo}));
    EXPECT_EQ(res->VisibleDocks(TfrmUIRes::pnlRight), QList<QDockWidget *>({frmAttrIcon, frmAttrTools}));
    EXPECT_LT(frmExplorer->geometry().bottom(), frmDemo->geometry().top());
    EXPECT_LT(frmAttrIcon->geometry().bottom(), frmAttrTools->geometry().top());
    for (QAction *a : {DMUI->actExplorerView, DMUI->actDemoView, DMUI->actIconView, DMUI->actAttrView})
        EXPECT_TRUE(a->isChecked());
    // The shipped palette fills the icon panel and the sheets' image list.
    EXPECT_GE(frmAttrIcon->cbTools->CategoryCount(), 2);
    EXPECT_GE(DMUI->ilPwoer().Count(), 70);
    // A map is open: the panels' controls work.
    EXPECT_TRUE(frmAttrTools->lbAttr->isEnabled());
    EXPECT_TRUE(frmAttrIcon->cbTools->isEnabled());
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().join('|').toStdString();

    // The ten rows in their order.
    const QStringList captions = {"字体", "线条类型", "线条宽度", "线条样式", "线条颜色",
                                  "背景颜色", "图形样式", "-", "版本号", "备注"};
    ASSERT_EQ(frmAttrTools->lbAttr->RowCount(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(frmAttrTools->lbAttr->Row(i).Caption, captions[i]);
    EXPECT_EQ(frmAttrTools->lbAttr->MeasureItem(7), 15);

    // The last map closed: nothing to edit.
    delete Windows().first();
    EXPECT_FALSE(frmAttrTools->lbAttr->isEnabled());
    EXPECT_FALSE(frmAttrIcon->cbTools->isEnabled());
}

TEST_F(PanelsTest, BrokenPaletteListWarnsOnceAndStartGoesOn)
{
    // The installation's palette replaced by a list that is not XML.
    QFile::remove(folder.File(QStringLiteral("DiagramRes")));
    folder.WriteFile(QStringLiteral("DiagramRes/Config.xml"), "<groups><group><caption>A");
    CreateMain();
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages().first().contains(QStringLiteral("Config.xml")));
    // The toolbar, the docks and the first map are there all the same.
    EXPECT_TRUE(DMUI->UIRes()->tbDiagram->isVisible());
    EXPECT_TRUE(frmAttrIcon->isVisible());
    EXPECT_EQ(frmAttrIcon->cbTools->CategoryCount(), 0);
    EXPECT_EQ(Windows().size(), 1);
}

TEST_F(PanelsTest, AttributeControlsWriteTheSelectedTopic)
{
    OpenMap();
    TfrmAttrTools *p = frmAttrTools;
    struct Case
    {
        const char *what;
        std::function<void()> choose;
        std::function<bool()> written;
    };
    const Case cases[] = {
        {"width 10", [&] { Pick(p->cbbLineWidth, 9); }, [&] { return topic->Pen().Width == 10; }},
        {"fourth style", [&] { Pick(p->cbbLineStyle, 3); },
         [&] { return topic->Pen().Style == psDashDot; }},
        {"line colour", [&] { PickColor(p->cbbLineColor, CVColors::clRed); },
         [&] { return topic->Pen().Color == CVColors::clRed; }},
        {"back colour", [&] { PickColor(p->cbbBackColor, CVColors::clYellow); },
         [&] { return topic->Brush().Color == CVColors::clYellow; }},
        {"straight line", [&] { Pick(p->cbbLineType, 0); },
         [&] { return topic->NodeLine()->LineType() == nltStraight; }},
    };
    for (const Case &c : cases) {
        map->SetIsChanged(false);
        c.choose();
        EXPECT_TRUE(c.written()) << c.what;
        EXPECT_TRUE(map->IsChanged()) << c.what;
        EXPECT_TRUE(map->windowTitle().endsWith('*')) << c.what;
    }

    // The shape list: only a central topic takes it.
    const TORBMainNodeShape before = central->Shape();
    Pick(p->cbbNodeStyle, 0);
    EXPECT_EQ(central->Shape(), before);
    central->DoClick();
    EXPECT_TRUE(p->cbbNodeStyle->isEnabled());
    Pick(p->cbbNodeStyle, 2);
    EXPECT_EQ(central->Shape(), mnsRoundRect);
    Pick(p->cbbNodeStyle, 0);
    EXPECT_EQ(central->Shape(), mnsEllipse);
    topic->DoClick();
    EXPECT_FALSE(p->cbbNodeStyle->isEnabled());

    // Font: confirmed with a colour, then cancelled.
    QFont chosen(QStringLiteral("Serif"));
    chosen.setPointSize(15);
    chosen.setBold(true);
    prompt.fontAnswers.enqueue(chosen);
    prompt.fontColorAnswers.enqueue(CVColors::clBlue);
    QTest::mouseClick(p->btnFontAttr, Qt::LeftButton);
    EXPECT_EQ(topic->Font().Size, 15);
    EXPECT_TRUE(topic->Font().Bold);
    EXPECT_EQ(topic->Font().Color, CVColors::clBlue);
    const TCVFont kept = topic->Font();
    QTest::mouseClick(p->btnFontAttr, Qt::LeftButton); // no answer: cancelled
    EXPECT_EQ(topic->Font(), kept);

    // Of several selected topics only the sheet's own selected one changes.
    auto *other = new TORBChildNode;
    central->AddChild(other);
    const TCVPen otherPen = other->Pen();
    TORBGraphicFrame *sheet = map->CurrentFrame();
    sheet->SelAdd(other);
    sheet->SetSelNode(topic);
    ASSERT_EQ(sheet->SelCount(), 2);
    Pick(p->cbbLineWidth, 6);
    EXPECT_EQ(topic->Pen().Width, 7);
    EXPECT_EQ(other->Pen(), otherPen);

    // Without a selected topic nothing changes.
    sheet->SelClear();
    sheet->SetSelNode(nullptr);
    Pick(p->cbbLineWidth, 1);
    EXPECT_EQ(topic->Pen().Width, 7);
}

namespace {

// The real font dialog and a user who changes the size to 24 and, when
// family is set, picks that family: the answer is what the dialog shows
// after those choices.
class FontDialogUser : public CVScriptedPrompt
{
public:
    QString family;

    bool GetFont(QWidget *, QFont &font) override
    {
        QFontDialog dialog(font);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        QFont shown = dialog.currentFont();
        if (!family.isEmpty()) {
            shown.setFamily(family);
            dialog.setCurrentFont(shown);
            shown = dialog.currentFont();
        }
        shown.setPointSize(24);
        font = shown;
        return true;
    }
};

} // namespace

TEST_F(PanelsTest, FontDialogKeepsTheStoredFamilyUnlessAnotherIsPicked)
{
    OpenMap();
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("宋体"))) << "the case needs a family not installed";
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("DejaVu Serif")));
    struct Case
    {
        const char *stored;
        const char *picked; // none: only the size changes
        const char *expected;
    };
    const Case cases[] = {
        {"宋体", nullptr, "宋体"}, // not installed here: drawn in a stand-in face
        {"DejaVu Sans", nullptr, "DejaVu Sans"},
        {"宋体", "DejaVu Serif", "DejaVu Serif"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + (c.picked ? c.picked : "size only"));
        TCVFont font = topic->Font();
        font.Name = QString::fromUtf8(c.stored);
        font.Size = 12;
        topic->SetFont(font);
        const QString drawnBefore = QFontInfo(topic->Font().ToQFont()).family();
        FontDialogUser user;
        if (c.picked)
            user.family = QString::fromUtf8(c.picked);
        QTest::mouseClick(frmAttrTools->btnFontAttr, Qt::LeftButton);
        EXPECT_EQ(topic->Font().Size, 24);
        EXPECT_EQ(topic->Font().Name, QString::fromUtf8(c.expected));
        if (!c.picked) {
            EXPECT_EQ(QFontInfo(topic->Font().ToQFont()).family(), drawnBefore) << "drawn in the same face";
        }
    }

    // The saved map names the stored family.
    TCVFont font = topic->Font();
    font.Name = QStringLiteral("宋体");
    topic->SetFont(font);
    {
        FontDialogUser user;
        QTest::mouseClick(frmAttrTools->btnFontAttr, Qt::LeftButton);
    }
    const QString path = folder.File(QStringLiteral("font.cv"));
    map->FrameManager->FileName = path;
    map->MapManager()->DoSave();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(saved.readAll());
    const qsizetype at = xml.indexOf(QStringLiteral("<text>子</text>"));
    ASSERT_GE(at, 0);
    const QString topicXml = xml.mid(at, xml.indexOf(QStringLiteral("</fontname>"), at) - at);
    EXPECT_TRUE(topicXml.endsWith(QStringLiteral("<fontname>宋体"))) << topicXml.toStdString();
    EXPECT_TRUE(topicXml.contains(QStringLiteral("<fontsize>24</fontsize>"))) << topicXml.toStdString();
}

TEST_F(PanelsTest, AClickFillsThePanelAndWritesNothing)
{
    OpenMap();
    TCVPen pen;
    pen.Width = 4;
    pen.Style = psDot;
    pen.Color = CVColors::clGreen;
    topic->SetPen(pen);
    topic->SetBrushColor(CVColors::clAqua);
    topic->NodeLine()->SetLineType(nltStraight);
    central->DoClick();
    map->SetIsChanged(false);
    QSignalSpy widthChosen(frmAttrTools->cbbLineWidth, &QComboBox::activated);

    topic->DoClick();
    EXPECT_EQ(frmAttrTools->cbbLineWidth->currentIndex(), 3);
    EXPECT_EQ(frmAttrTools->cbbLineStyle->currentIndex(), int(psDot));
    EXPECT_EQ(frmAttrTools->cbbLineColor->Color(), CVColors::clGreen);
    EXPECT_EQ(frmAttrTools->cbbBackColor->Color(), CVColors::clAqua);
    EXPECT_EQ(frmAttrTools->cbbLineType->currentIndex(), int(nltStraight));
    EXPECT_EQ(widthChosen.count(), 0);
    EXPECT_FALSE(map->IsChanged());
    EXPECT_EQ(topic->Pen(), pen);

    // A colour no list holds shows as an entry of its own.
    topic->SetPenColor(0x123456);
    central->DoClick();
    topic->DoClick();
    EXPECT_EQ(frmAttrTools->cbbLineColor->Color(), TColor(0x123456));
    EXPECT_EQ(topic->Pen().Color, TColor(0x123456));
    // Another such colour takes the same entry: the list does not grow.
    const int rows = frmAttrTools->cbbLineColor->count();
    topic->SetPenColor(0x654321);
    central->DoClick();
    topic->DoClick();
    EXPECT_EQ(frmAttrTools->cbbLineColor->Color(), TColor(0x654321));
    EXPECT_EQ(frmAttrTools->cbbLineColor->count(), rows);
}

TEST_F(PanelsTest, AfterASwitchOfMapsThePanelShowsTheTopicItEdits)
{
    OpenMap();
    topic->SetPenWidth(9);
    topic->SetPenStyle(psDot);
    central->DoClick();
    topic->DoClick();
    ASSERT_EQ(frmAttrTools->cbbLineWidth->currentIndex(), 8);

    // A second map, whose selected topic has width 5 and dashes.
    TfrmDiagram *second = NewMap();
    ASSERT_EQ(DMUI->CurrentWindow(), second);
    TORBGraphicNode *other = second->CurrentFrame()->SelNode();
    ASSERT_NE(other, nullptr);
    other->SetPenWidth(5);
    other->SetPenStyle(psDash);
    auto shows = [&](int width, TPenStyle style) {
        EXPECT_EQ(frmAttrTools->cbbLineWidth->currentIndex(), width - 1);
        EXPECT_EQ(frmAttrTools->cbbLineStyle->currentIndex(), int(style));
    };

    // Back to the first map, then to the second: each time the panel shows
    // the topic selected there, also when it is clicked again (which raises
    // no click of its own).
    main->TabSet()->setCurrentIndex(0);
    Spin();
    ASSERT_EQ(DMUI->CurrentWindow(), map);
    topic->DoClick();
    shows(9, psDot);
    main->TabSet()->setCurrentIndex(1);
    Spin();
    ASSERT_EQ(DMUI->CurrentWindow(), second);
    other->DoClick();
    shows(5, psDash);

    // The next choice goes to that topic, and only the chosen value changes.
    Pick(frmAttrTools->cbbLineStyle, int(psDashDot));
    EXPECT_EQ(other->Pen().Width, 5);
    EXPECT_EQ(other->Pen().Style, psDashDot);
    EXPECT_EQ(topic->Pen().Width, 9);
    EXPECT_EQ(topic->Pen().Style, psDot);

    // A topic clicked on a sheet behind the current one does not take the panel.
    TORBGraphicFrame *behind = second->FrameManager->GetItem(1);
    ASSERT_NE(behind, second->CurrentFrame());
    TORBGraphicNode *hidden = behind->GetItem(0);
    hidden->SetPenWidth(2);
    behind->SelClear();
    hidden->DoClick();
    shows(5, psDashDot);
}

TEST_F(PanelsTest, VersionAndRemarkAreStoredOnEnterOnly)
{
    OpenMap();
    QLineEdit *version = frmAttrTools->edtVersion;
    version->setText(QStringLiteral("1.2"));
    version->clearFocus();
    EXPECT_EQ(map->Version(), QString());
    EXPECT_FALSE(map->IsChanged());
    QTest::keyClick(version, Qt::Key_Return);
    EXPECT_EQ(map->Version(), QStringLiteral("1.2"));
    EXPECT_TRUE(map->IsChanged());
    map->SetIsChanged(false);
    QTest::keyClick(version, Qt::Key_Return); // the same text again
    EXPECT_FALSE(map->IsChanged());

    TCVRemarkEdit *remark = frmAttrTools->edtRemark;
    remark->setFocus();
    QTest::keyClicks(remark, QStringLiteral("draft"));
    EXPECT_EQ(map->Remark(), QString());
    QTest::keyClick(remark, Qt::Key_Return);
    EXPECT_EQ(map->Remark(), QStringLiteral("draft"));
    EXPECT_EQ(remark->Text(), QStringLiteral("draft")); // Enter is no line break
    EXPECT_TRUE(map->IsChanged());

    // An activation shows the window's values.
    version->setText(QStringLiteral("other"));
    map->InitMainNode();
    EXPECT_EQ(version->text(), QStringLiteral("1.2"));
}

TEST(RemarkEdit, TakesAtMost200CharactersAndNoLineBreaks)
{
    TCVRemarkEdit edit;
    edit.SetMaxLength(200);
    QTest::keyClicks(&edit, QString(210, QLatin1Char('a')));
    EXPECT_EQ(edit.Text().size(), 200);

    edit.clear();
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\n") + QString(300, QLatin1Char('b')));
    edit.paste();
    EXPECT_EQ(edit.Text().size(), 200);
    EXPECT_TRUE(edit.Text().startsWith(QStringLiteral("one two ")));
    EXPECT_FALSE(edit.Text().contains('\n'));

    // A longer remark from a file is shown whole; typing adds nothing to it.
    const QString stored(260, QLatin1Char('c'));
    edit.SetText(stored);
    EXPECT_EQ(edit.Text(), stored);
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, QStringLiteral("d"));
    EXPECT_EQ(edit.Text(), stored);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text().size(), 259);
}

TEST_F(PanelsTest, PanelListsDrawSelectedOnLightBlueAndDisabledInGrey)
{
    CreateMain();
    const QColor lightBlue(166, 202, 240);
    const QColor highlight = TColorToQColor(CVColors::clHighlight);
    const QColor grey = TColorToQColor(CVColors::clGrayText);
    for (TCVSampleComboBox *box : {frmAttrTools->cbbLineWidth, frmAttrTools->cbbLineStyle}) {
        QImage image(120, 20, QImage::Format_ARGB32);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Selected | QStyle::State_Enabled;
        for (bool enabled : {true, false}) {
            option.state.setFlag(QStyle::State_Enabled, enabled);
            image.fill(Qt::black);
            QPainter painter(&image);
            box->itemDelegate()->paint(&painter, option, box->model()->index(0, 0));
            painter.end();
            EXPECT_EQ(image.pixelColor(60, 2), lightBlue) << box->objectName().toStdString();
            EXPECT_EQ(image.pixelColor(60, 10), enabled ? highlight : grey)
                << box->objectName().toStdString() << enabled;
        }
        option.state = QStyle::State_Enabled;
        QPainter painter(&image);
        box->itemDelegate()->paint(&painter, option, box->model()->index(0, 0));
        painter.end();
        EXPECT_EQ(image.pixelColor(60, 2), QColor(Qt::white));
    }
}

TEST_F(PanelsTest, PaletteButtonAddsItsIconOnce)
{
    OpenMap();
    TCVCategoryButtons *tools = frmAttrIcon->cbTools;
    ASSERT_GE(tools->ButtonCount(0), 1);
    QToolButton *first = tools->Button(0, 0);
    EXPECT_FALSE(first->toolTip().isEmpty());
    EXPECT_EQ(first->iconSize(), QSize(16, 16));
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(topic->Images(), QList<int>({0}));
    EXPECT_TRUE(map->IsChanged());
    // The second category's first button is the position after the first's last.
    QTest::mouseClick(tools->Button(1, 0), Qt::LeftButton);
    EXPECT_EQ(topic->Images(), QList<int>({0, tools->ButtonCount(0)}));
    // A header collapses its category; the keyboard reaches the buttons.
    tools->SetCollapsed(0, true);
    EXPECT_TRUE(tools->IsCollapsed(0));
    EXPECT_NE(first->focusPolicy() & Qt::TabFocus, 0);
    // Nothing selected: nothing happens.
    map->CurrentFrame()->SelClear();
    map->CurrentFrame()->SetSelNode(nullptr);
    QTest::mouseClick(tools->Button(1, 1), Qt::LeftButton);
    EXPECT_EQ(topic->Images().size(), 2);
}

TEST_F(PanelsTest, ViewCommandsTogglePanelsAndFlagsCloseButtonsOnlyTheTick)
{
    CreateMain();
    CreateDiagramSettingsPages(main);
    struct Row
    {
        QAction *action;
        QDockWidget *panel;
        TDiagramPanel flag;
    };
    const Row rows[] = {
        {DMUI->actExplorerView, frmExplorer, TDiagramPanel::Explorer},
        {DMUI->actDemoView, frmDemo, TDiagramPanel::Demo},
        {DMUI->actIconView, frmAttrIcon, TDiagramPanel::Icon},
        {DMUI->actAttrView, frmAttrTools, TDiagramPanel::Attr},
    };
    for (const Row &r : rows) {
        const std::string name = r.panel->windowTitle().toStdString();
        r.action->trigger();
        EXPECT_FALSE(r.panel->isVisible()) << name;
        EXPECT_FALSE(r.action->isChecked()) << name;
        EXPECT_FALSE(DiagramShowPanelAtStart(r.flag)) << name;
        r.action->trigger();
        Spin();
        EXPECT_TRUE(r.panel->isVisible()) << name;
        EXPECT_TRUE(r.action->isChecked()) << name;
        EXPECT_TRUE(DiagramShowPanelAtStart(r.flag)) << name;
        // The close button: the tick goes, the flag stays.
        r.panel->close();
        EXPECT_FALSE(r.panel->isVisible()) << name;
        EXPECT_FALSE(r.action->isChecked()) << name;
        EXPECT_TRUE(DiagramShowPanelAtStart(r.flag)) << name;
    }
    // Every panel of a side closed: showing one opens the side again.
    DMUI->actIconView->trigger();
    Spin();
    EXPECT_EQ(DMUI->UIRes()->VisibleDocks(TfrmUIRes::pnlRight), QList<QDockWidget *>({frmAttrIcon}));
    DestroyDiagramSettingsPages();
}

TEST_F(PanelsTest, AttributeCommandOpensItsDialogOnTheSelectedTopic)
{
    OpenMap();
    EXPECT_FALSE(DMUI->actNodeAttributes->isVisible());
    EXPECT_EQ(DMUI->NodeAttributesDialog(), nullptr);
    int width = 0;
    const int topicWidth = topic->Pen().Width;
    prompt.dialogAnswers.enqueue([&](QDialog *d) {
        auto *list = d->findChild<QComboBox *>(QStringLiteral("cbbLineWidth"));
        width = list->currentIndex() + 1;
        list->setCurrentIndex(5);
        emit list->activated(5);
        d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return d->result();
    });
    DMUI->actNodeAttributesExecute();
    TfrmNodeAttributes *dialog = DMUI->NodeAttributesDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), main);
    EXPECT_EQ(width, topicWidth); // loaded from the topic first
    EXPECT_EQ(topic->Pen().Width, 6);
    EXPECT_TRUE(map->IsChanged());
    // Kept for the next use; Cancel leaves the topic.
    prompt.dialogAnswers.enqueue([](QDialog *) { return int(QDialog::Rejected); });
    DMUI->actNodeAttributesExecute();
    EXPECT_EQ(DMUI->NodeAttributesDialog(), dialog);
    EXPECT_EQ(topic->Pen().Width, 6);
    // Without a selected topic: the tip, no dialog.
    map->CurrentFrame()->SelClear();
    map->CurrentFrame()->SetSelNode(nullptr);
    const int asked = prompt.requests.size();
    DMUI->actNodeAttributesExecute();
    EXPECT_EQ(prompt.requests.size(), asked);
}

TEST(ExplorerFilter, ListsMapsInAnyCaseAndFoldersNamedLikeMaps)
{
    const struct
    {
        const char *name;
        bool listed;
    } cases[] = {{"a.cv", true}, {"B.CV", true}, {"x.cvx", false}, {"m.cv", true},
                 {"other", false}, {"notes.Cv", true}, {"cv", false}};
    for (const auto &c : cases)
        EXPECT_EQ(TCVMapFolderModel::IsMapName(QString::fromLatin1(c.name)), c.listed) << c.name;
}

TEST_F(PanelsTest, ExplorerListsMapsOpensThemAndShowsWhyOneFails)
{
    CreateMain();
    const QString maps = folder.File(QStringLiteral("maps"));
    QDir().mkpath(maps + QStringLiteral("/m.cv"));
    QDir().mkpath(maps + QStringLiteral("/other"));
    QFile::copy(AppPath() + QStringLiteral("demo/入门指南.cv"), maps + QStringLiteral("/a.cv"));
    folder.WriteFile(QStringLiteral("maps/B.CV"), "not a map");
    folder.WriteFile(QStringLiteral("maps/x.cvx"), "");

    TfrmExplorer *e = frmExplorer;
    // The 3-px splitter's grip: two dotted rows of 26 dots, 2 px apart.
    ASSERT_EQ(e->Splitter1->handleWidth(), 3);
    QSplitterHandle *handle = e->Splitter1->handle(1);
    const QImage grip = handle->grab().toImage();
    const QColor dot = handle->palette().color(QPalette::Dark);
    int dots[3] = {0, 0, 0};
    for (int y = 0; y < 3 && y < grip.height(); ++y)
        for (int x = 0; x < grip.width(); ++x)
            dots[y] += grip.pixelColor(x, y) == dot;
    EXPECT_EQ(dots[0], 26);
    EXPECT_EQ(dots[1], 0);
    EXPECT_EQ(dots[2], 26);

    ASSERT_TRUE(e->SetFolder(maps));
    EXPECT_EQ(e->Path(), QDir::cleanPath(maps));
    auto listed = [e] { return e->lvList->model()->rowCount(e->lvList->rootIndex()); };
    WaitForRows(listed, 3);
    Spin(50);
    EXPECT_EQ(Names(e->lvList->model(), e->lvList->rootIndex()),
              QStringList({"B.CV", "a.cv", "m.cv"}));

    auto itemOf = [e](const QString &name) {
        const QAbstractItemModel *m = e->lvList->model();
        for (int r = 0; r < m->rowCount(e->lvList->rootIndex()); ++r) {
            const QModelIndex i = m->index(r, 0, e->lvList->rootIndex());
            if (i.data().toString() == name)
                return i;
        }
        return QModelIndex();
    };
    const int before = Windows().size();
    e->OpenItem(itemOf(QStringLiteral("a.cv")));
    ASSERT_EQ(Windows().size(), before + 1);
    EXPECT_EQ(Windows().last()->FrameManager->FileName, maps + QStringLiteral("/a.cv"));

    // A damaged map: its open-failure message, no window.
    e->OpenItem(itemOf(QStringLiteral("B.CV")));
    EXPECT_EQ(Windows().size(), before + 1);
    ASSERT_EQ(prompt.exceptions().size(), 1);
    EXPECT_FALSE(prompt.exceptions().first().isEmpty());
    // A folder named like a map opens nothing.
    e->OpenItem(itemOf(QStringLiteral("m.cv")));
    EXPECT_EQ(Windows().size(), before + 1);

    // Names are edited in place; a name taken or leaving the folder is refused.
    QAbstractItemModel *model = e->lvList->model();
    EXPECT_FALSE(model->setData(itemOf(QStringLiteral("B.CV")), QStringLiteral("a.cv")));
    EXPECT_FALSE(model->setData(itemOf(QStringLiteral("B.CV")), QStringLiteral("../b.cv")));
    EXPECT_TRUE(model->setData(itemOf(QStringLiteral("B.CV")), QStringLiteral("c.cv")));
    EXPECT_TRUE(QFile::exists(maps + QStringLiteral("/c.cv")));
    EXPECT_FALSE(QFile::exists(maps + QStringLiteral("/B.CV")));
    // The list follows the folder: a new map appears.
    folder.WriteFile(QStringLiteral("maps/new.cv"), "");
    WaitForRows(listed, 4);
    EXPECT_TRUE(itemOf(QStringLiteral("new.cv")).isValid());
}

// Opening a map that is open already only selects its page; enable when
// the document life cycle's OpenDocFile is merged.
TEST_F(PanelsTest, ExplorerOpensOneWindowPerPath)
{
    CreateMain();
    const QString map = folder.File(QStringLiteral("one.cv"));
    QFile::copy(AppPath() + QStringLiteral("demo/入门指南.cv"), map);
    ASSERT_TRUE(frmExplorer->SetFolder(folder.Path()));
    auto listed = [] { return frmExplorer->lvList->model()->rowCount(frmExplorer->lvList->rootIndex()); };
    WaitForRows(listed, 1);
    const QModelIndex item = frmExplorer->lvList->model()->index(0, 0, frmExplorer->lvList->rootIndex());
    const int before = Windows().size();
    frmExplorer->OpenItem(item);
    frmExplorer->OpenItem(item);
    EXPECT_EQ(Windows().size(), before + 1);
}

TEST_F(PanelsTest, ExplorerFolderIsWrittenAtExitOnlyWhenRecorded)
{
    const QString ini = folder.File(QStringLiteral("Corvanta.ini"));
    const QString sub = folder.File(QStringLiteral("browsed"));
    QDir().mkpath(sub);
    {
        CreateMain();
        ASSERT_TRUE(frmExplorer->isVisible());
        ASSERT_TRUE(frmExplorer->SetFolder(sub + QStringLiteral("/./")));
        CVOwnership::DestroyAll();
        Spin();
    }
    EXPECT_EQ(CVIniFile(ini).ReadString("Normal", "ExplorerPath"), QDir::cleanPath(sub));

    // The next run starts there.
    CreateMain();
    EXPECT_EQ(frmExplorer->ListFolder(), QDir::cleanPath(sub));
    CVOwnership::DestroyAll();
    Spin();

    // A run that never shows the explorer keeps the stored folder.
    {
        TfrmExplorer hidden;
        EXPECT_FALSE(hidden.Recorded());
    }
    EXPECT_EQ(CVIniFile(ini).ReadString("Normal", "ExplorerPath"), QDir::cleanPath(sub));

    // A stored folder that is gone leaves the tree where it was.
    CVIniFile(ini).WriteString("Normal", "ExplorerPath", folder.File("gone"));
    {
        TfrmExplorer shown;
        const QString start = shown.ListFolder();
        shown.show();
        EXPECT_EQ(shown.ListFolder(), start);
    }
}

TEST_F(PanelsTest, ExplorerFolderThatTheInstallationCannotTakeGoesToTheUserOrIsSaidOnce)
{
    // "Corvanta.ini" cannot be written: a folder stands in its place.
    QFile::remove(folder.File(QStringLiteral("Corvanta.ini")));
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("Corvanta.ini"))));
    const QString userFile = CVIniLayers::UserFile(folder.File(QStringLiteral("Corvanta.ini")));
    {
        TfrmExplorer e;
        e.show();
        ASSERT_TRUE(e.Recorded());
        EXPECT_NO_THROW(e.WritePath());
        EXPECT_EQ(CVIniFile(userFile).ReadString("Normal", "ExplorerPath"), e.ListFolder())
            << "the user's configuration takes it";
    }
    // Nowhere to write: the exit goes on, and the user hears of it once.
    CVIniLayers::Reset();
    QFile::remove(userFile);
    QDir(QFileInfo(userFile).absolutePath()).removeRecursively();
    {
        QFile blocker(QFileInfo(userFile).absolutePath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    }
    prompt.requests.clear();
    for (int run = 0; run < 2; ++run) {
        auto *e = new TfrmExplorer;
        e->show();
        EXPECT_THROW(e->WritePath(), std::exception);
        EXPECT_NO_THROW(delete e);
    }
    ASSERT_EQ(prompt.exceptions().size(), 1);
    EXPECT_TRUE(prompt.exceptions().first().startsWith(QStringLiteral("无法保存设置")));
    CVIniLayers::Reset();
}

TEST_F(PanelsTest, SamplesOpenAsUntitledCopiesAndASecondOpenSelectsTheCopy)
{
    CreateMain();
    TfrmDemo *d = frmDemo;
    auto rows = [d] { return d->stv->model()->rowCount(d->stv->rootIndex()); };
    WaitForRows(rows, 3);
    EXPECT_EQ(Names(d->stv->model(), d->stv->rootIndex()),
              QStringList({"入门指南.cv", "读书笔记.cv", "项目计划.cv"}));
    const QModelIndex sample = d->Model->index(TfrmDemo::DemoFolder() + QStringLiteral("入门指南.cv"));
    const int before = Windows().size();
    d->OpenItem(sample);
    d->OpenItem(sample);
    // The copy still shows the sample, so the second open only selects it.
    ASSERT_EQ(Windows().size(), before + 1);
    for (TfrmDiagram *w : Windows().mid(before)) {
        EXPECT_TRUE(w->FrameManager->FileName.isEmpty());
        EXPECT_FALSE(w->IsChanged());
        EXPECT_GT(w->FrameManager->Count(), 0);
    }
    EXPECT_TRUE(prompt.exceptions().isEmpty());
}

namespace {

// A double click on target at pos as the window system brings it (press,
// release, a second press taken as the double click), whose last release
// comes while the map the double click opens is being read.
void DoubleClickReleasedDuringTheRead(QWidget *target, const QPoint &pos)
{
    QWindow *window = target->window()->windowHandle();
    ASSERT_TRUE(window);
    const QPointF local = target->mapTo(target->window(), pos);
    const QPointF global = target->mapToGlobal(pos);
    // Far from any earlier press, then two presses a double click apart.
    const int t = QTest::lastMouseTimestamp + 2 * QTest::mouseDoubleClickInterval;
    bool released = false;
    QTimer reading;
    reading.setInterval(0);
    QObject::connect(&reading, &QTimer::timeout, [&] {
        if (released || !TCVOpenProgress::Current())
            return;
        released = true;
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, t + 20);
    });
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, t);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, t + 5);
    reading.start();
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, t + 10);
    reading.stop();
    QTest::lastMouseTimestamp = t + 20 + QTest::mouseDoubleClickInterval;
    EXPECT_TRUE(released) << "the release came while the map was read";
}

// The first link line of the sheet.
TORBNodeLinkLine *FirstLinkLine(TORBGraphicFrame *sheet)
{
    for (TORBGraphicNode *node : sheet->AllNodes())
        if (node->NodeLinkLine() && node->NodeLinkLine()->ItemCount() > 0)
            return node->NodeLinkLine()->GetItem(0);
    return nullptr;
}

} // namespace

TEST_F(PanelsTest, PointerReachesAMapOpenedByADoubleClickInASidePanel)
{
    CreateMain();
    const QString copy = folder.File(QStringLiteral("guide.cv"));
    ASSERT_TRUE(QFile::copy(AppPath() + QStringLiteral("demo/入门指南.cv"), copy));
    ASSERT_TRUE(frmExplorer->SetFolder(folder.Path()));
    auto listed = [] { return frmExplorer->lvList->model()->rowCount(frmExplorer->lvList->rootIndex()); };
    WaitForRows(listed, 1);
    auto samples = [] { return frmDemo->stv->model()->rowCount(frmDemo->stv->rootIndex()); };
    WaitForRows(samples, 3);

    struct Case
    {
        const char *panel;
        std::function<QAbstractItemView *()> view;
        std::function<QModelIndex()> item;
    };
    const Case cases[] = {
        {"samples", [] { return frmDemo->stv; },
         [] { return frmDemo->Model->index(TfrmDemo::DemoFolder() + QStringLiteral("入门指南.cv")); }},
        {"explorer", [] { return frmExplorer->lvList; },
         [] { return frmExplorer->lvList->model()->index(0, 0, frmExplorer->lvList->rootIndex()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        QAbstractItemView *list = c.view();
        const QModelIndex item = c.item();
        ASSERT_TRUE(item.isValid());
        list->scrollTo(item);
        const int before = Windows().size();
        DoubleClickReleasedDuringTheRead(list->viewport(), list->visualRect(item).center());
        Spin();
        ASSERT_EQ(Windows().size(), before + 1);

        // The pointer moves onto the link line of the map opened, no click first.
        TfrmDiagram *opened = Windows().last();
        TORBFrameBox *view = opened->CurrentBox();
        TORBNodeLinkLine *line = FirstLinkLine(opened->CurrentFrame());
        ASSERT_TRUE(line);
        const QPointF mid = (QPointF(line->GetPoint(0)) + 3 * QPointF(line->GetPoint(1))
                             + 3 * QPointF(line->GetPoint(2)) + QPointF(line->GetPoint(3))) / 8;
        const QPoint onLine = mid.toPoint();
        ASSERT_EQ(opened->CurrentFrame()->LinkLineAt(onLine), line);
        ASSERT_EQ(opened->CurrentFrame()->NodeAt(onLine), nullptr);
        view->SetScrollPosition(onLine - view->viewport()->rect().center());
        const QPoint client = view->SheetToClient(onLine);
        ASSERT_TRUE(view->viewport()->rect().contains(client));
        QTest::mouseMove(main->windowHandle(), view->viewport()->mapTo(main, client));
        EXPECT_EQ(view->Pointer().HoverLine(), line);
        EXPECT_TRUE(line->Selection()) << "the marks show";
        QTest::mouseMove(main->windowHandle(), view->viewport()->mapTo(main, client + QPoint(0, 40)));
    }
}

TEST_F(PanelsTest, MissingSampleFolderLeavesAnEmptyTree)
{
    QFile::remove(folder.File(QStringLiteral("demo")));
    TfrmDemo d;
    EXPECT_EQ(d.stv->model(), nullptr);
    d.OpenItem(QModelIndex()); // nothing to open, nothing happens
}

namespace {

// The inodes the process watches through inotify, from /proc/self/fdinfo.
QSet<quint64> WatchedInodes()
{
    QSet<quint64> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget().indexOf(QLatin1String("inotify")) < 0
            && QFile::symLinkTarget(fds.filePath(fd)).indexOf(QLatin1String("inotify")) < 0)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n')) {
            const int at = line.indexOf(" ino:");
            if (!line.startsWith("inotify") || at < 0)
                continue;
            const QByteArray hex = line.mid(at + 5).split(' ').value(0);
            inodes.insert(hex.toULongLong(nullptr, 16));
        }
    }
    return inodes;
}

quint64 InodeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// The folders whose sub-folders the tree's rows show: the parents of its
// rows, as a user sees them.
QSet<quint64> ShownInTheTree(TfrmExplorer *e)
{
    QSet<quint64> shown{InodeOf(QStringLiteral("/"))};
    for (QModelIndex row = e->tvList->model()->index(0, 0); row.isValid(); row = e->tvList->indexBelow(row))
        shown.insert(InodeOf(e->FolderModel->FilePath(row.parent())));
    return shown;
}

// The tree's row named name under parent, if it shows one.
QModelIndex RowNamed(TfrmExplorer *e, const QModelIndex &parent, const QString &name)
{
    const QAbstractItemModel *m = e->tvList->model();
    for (int r = 0; r < m->rowCount(parent); ++r)
        if (m->index(r, 0, parent).data().toString() == name)
            return m->index(r, 0, parent);
    return {};
}

void WaitUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 3000)
        Spin(10);
}

} // namespace

TEST_F(PanelsTest, TheExplorerWatchesTheFoldersItShowsAndNothingWhileHidden)
{
    CreateMain();
    const QString tree = folder.File(QStringLiteral("tree"));
    const QString a = tree + QStringLiteral("/a");
    const QString b = a + QStringLiteral("/b");
    QDir().mkpath(b);
    TfrmExplorer *e = frmExplorer;
    auto listed = [e] { return e->lvList->model()->rowCount(e->lvList->rootIndex()); };

    e->show();
    ASSERT_TRUE(e->SetFolder(a));
    Spin(50);
    // Shown: the tree's open branches down to the folder chosen, and the
    // folder the list shows; not its closed sub-folder, nothing the tree
    // does not show.
    QSet<quint64> watched = WatchedInodes();
    EXPECT_TRUE(watched.contains(InodeOf(a)));
    EXPECT_TRUE(watched.contains(InodeOf(tree)));
    EXPECT_FALSE(watched.contains(InodeOf(b)));
    EXPECT_TRUE((watched - ShownInTheTree(e) - QSet<quint64>{InodeOf(a)}).isEmpty());
    // Closing a branch stops its watch; the list's folder stays watched.
    const QPersistentModelIndex treeRow = e->tvList->currentIndex().parent();
    e->tvList->collapse(treeRow);
    EXPECT_FALSE(WatchedInodes().contains(InodeOf(tree)));
    EXPECT_TRUE(WatchedInodes().contains(InodeOf(a)));
    e->tvList->expand(treeRow);
    EXPECT_TRUE(WatchedInodes().contains(InodeOf(tree)));

    // A folder made in an open branch appears, and goes when removed.
    ASSERT_TRUE(QDir().mkdir(tree + QStringLiteral("/新建文件夹")));
    WaitUntil([&] { return RowNamed(e, treeRow, QStringLiteral("新建文件夹")).isValid(); });
    EXPECT_TRUE(RowNamed(e, treeRow, QStringLiteral("新建文件夹")).isValid());
    ASSERT_TRUE(QDir().rmdir(tree + QStringLiteral("/新建文件夹")));
    WaitUntil([&] { return !RowNamed(e, treeRow, QStringLiteral("新建文件夹")).isValid(); });
    EXPECT_FALSE(RowNamed(e, treeRow, QStringLiteral("新建文件夹")).isValid());

    // Hidden: nothing at all, and changes go unheard...
    e->hide();
    Spin(50);
    EXPECT_TRUE(WatchedInodes().isEmpty()) << WatchedInodes().size();
    ASSERT_TRUE(QDir().mkdir(tree + QStringLiteral("/late")));
    folder.WriteFile(QStringLiteral("tree/a/late.cv"), "");
    Spin(400);
    EXPECT_FALSE(RowNamed(e, treeRow, QStringLiteral("late")).isValid());
    EXPECT_EQ(listed(), 0);
    // ...until it is shown again: what it shows is read afresh and watched.
    e->show();
    EXPECT_TRUE(RowNamed(e, treeRow, QStringLiteral("late")).isValid());
    WaitForRows(listed, 1);
    EXPECT_EQ(listed(), 1);
    EXPECT_TRUE(WatchedInodes().contains(InodeOf(tree)));
    EXPECT_TRUE(WatchedInodes().contains(InodeOf(a)));
    folder.WriteFile(QStringLiteral("tree/a/later.cv"), "");
    WaitForRows(listed, 2);
    EXPECT_EQ(listed(), 2);

    // The folder chosen removed: the choice and the list go to its parent.
    ASSERT_TRUE(QDir(a).removeRecursively());
    WaitUntil([&] { return e->ListFolder() == QDir::cleanPath(tree); });
    EXPECT_EQ(e->ListFolder(), QDir::cleanPath(tree));
    EXPECT_EQ(QPersistentModelIndex(e->tvList->currentIndex()), treeRow);
    EXPECT_FALSE(RowNamed(e, treeRow, QStringLiteral("a")).isValid());
}

TEST_F(PanelsTest, ExplorerKeepsAMissingStoredFolderUntilTheUserChoosesAnother)
{
    const QString ini = folder.File(QStringLiteral("Corvanta.ini"));
    const QString share = QDir::cleanPath(folder.File(QStringLiteral("share"))); // not mounted yet
    const QString other = QDir::cleanPath(folder.File(QStringLiteral("other")));
    ASSERT_TRUE(QDir().mkpath(other));
    CVIniFile(ini).WriteString("Normal", "ExplorerPath", share);
    auto stored = [&] { return CVIniFile(ini).ReadString("Normal", "ExplorerPath"); };

    // Shown (twice) while the folder is missing, nothing chosen: the exit
    // keeps it.
    {
        TfrmExplorer e;
        e.show();
        e.hide();
        e.show();
        EXPECT_NE(e.ListFolder(), share);
    }
    EXPECT_EQ(stored(), share);

    // Back again: the explorer opens there. Gone while shown, the tree
    // moves up, and the folder stays the one remembered.
    ASSERT_TRUE(QDir().mkpath(share));
    {
        TfrmExplorer e;
        e.show();
        EXPECT_EQ(e.ListFolder(), share);
        ASSERT_TRUE(QDir(share).removeRecursively());
        WaitUntil([&] { return e.ListFolder() != share; });
        EXPECT_EQ(e.ListFolder(), QDir::cleanPath(folder.Path()));
        EXPECT_EQ(e.Path(), share);
    }
    EXPECT_EQ(stored(), share);

    // Missing, and the user chooses another folder: that one is written.
    {
        TfrmExplorer e;
        e.show();
        ASSERT_TRUE(e.SetFolder(other));
    }
    EXPECT_EQ(stored(), other);

    // Missing, and the user clicks the folder the tree shows instead (or
    // presses Enter on it): that is a choice too, and it is written.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Enter" : "a click");
        CVIniFile(ini).WriteString("Normal", "ExplorerPath", share);
        QString shown;
        {
            TfrmExplorer e;
            e.resize(362, 570);
            e.show();
            shown = e.ListFolder();
            ASSERT_NE(shown, share);
            const QModelIndex current = e.tvList->currentIndex();
            e.tvList->scrollTo(current);
            QCoreApplication::processEvents();
            const QRect box = e.tvList->visualRect(current);
            ASSERT_FALSE(box.isEmpty());
            if (byKey) {
                e.tvList->setFocus();
                QTest::keyClick(e.tvList, Qt::Key_Return);
            } else {
                QTest::mouseClick(e.tvList->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
            }
            EXPECT_EQ(e.Path(), shown);
        }
        EXPECT_EQ(stored(), shown);
    }
}
