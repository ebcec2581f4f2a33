/*
 * Edits one hyperlink on three pages (web address, file or folder, topic), switched by the kinds
 * list. SetDocument supplies the sheets and the map's file name, and SetLinkType loads the current
 * FLink into its page before Execute. 确定 sets FLinkType and FLink from the page shown and makes
 * Result 1. "删除超链接" makes Result 2. Each page keeps its header text in FHeaders, and the warning
 * mark shows whenever that text is not the default. The topic tree is expanded, and the linked
 * topic selected, the first time the topic page shows after each SetDocument.
 */
#include "FModifyLink.h"

#include "CVLinkIcons.h"
#include "CVLinkTopicModel.h"
#include "CVPrompt.h"
#include "ORBFuncUtils.h"
#include "ORBGraphicFrame.h"
#include "ORBChildNode.h"
#include "ORBGraphicNode.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// ShowHeader compares against this text: any other header counts as a warning.
const QString kDefaultHeader = QStringLiteral("请在左侧选择超链接类型，在右侧输入链接内容。");
// Long enough for any path or address a user pastes or a map stores.
constexpr int kMaxLinkLength = 4096;

// These numbers are the rows of the kinds list, the pages of PageControl1 and the values of
// FLinkType, all in the same order.
enum { kWebPage, kFilePage, kTopicPage };

// A kind row: window colour, a light blue inset when selected (white text),
// the kind's icon at x 10 and its text after it.
class TLinkKindDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QRect rect = option.rect;
        painter->save();
        painter->fillRect(rect, option.palette.color(QPalette::Base));
        QColor textColor = option.palette.color(QPalette::Text);
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(rect.adjusted(2, 2, -2, -2), QColor(166, 202, 240));
            textColor = Qt::white;
        }
        // Row 0 gets the globe, row 1 the document and row 2 the topics picture. Each is 32 pixels
        // tall, 8 below the row's top.
        painter->drawPixmap(10, rect.top() + 8, CV_LinkKindIcon(index.row()));
        painter->setFont(option.font);
        painter->setPen(textColor);
        const QFontMetrics metrics(option.font);
        // The text starts 48 pixels in, plus the width of the row count written as digits. With
        // three rows that is the width of "3".
        const int x = rect.left() + 48
                      + metrics.horizontalAdvance(QString::number(index.model()->rowCount()));
        painter->drawText(QPoint(x, rect.top() + 12 + metrics.ascent()),
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A 48-pixel row leaves 8 pixels above and below the 32-pixel icon.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 48);
    }
};

QLabel *MakeLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton *MakeButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter always goes to 确定 and never to whichever button last had the
    // focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit *MakeEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(kMaxLinkLength);
    return edit;
}

// A path as the file system reads it: "\" of maps made on Windows as "/".
QString CheckedPath(const QString &path)
{
    // The copy is changed, not the edit's text. For example, "C:\a\b.txt" becomes "C:/a/b.txt".
    return QString(path).replace(u'\\', u'/');
}

} // namespace

TfrmModifyLink::TfrmModifyLink(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModifyLink"));
    setWindowTitle(QStringLiteral("修改超链接"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(503, 413);
    // Every page starts with the default header, so no warning mark shows at first.
    for (QString &header : FHeaders)
        header = kDefaultHeader;

    // Header: title, the current kind's text and its warning mark.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, Qt::white);
    header->setPalette(headerPalette);
    Label1 = MakeLabel(QStringLiteral("修改超链接"), "Label1", header);
    QFont titleFont = Label1->font();
    titleFont.setPixelSize(19);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Label2 = MakeLabel(kDefaultHeader, "Label2", header);
    Image1 = MakeLabel(QString(), "Image1", header);
    Image1->setFixedSize(16, 16);
    Image1->setPixmap(CV_WarningIcon());
    // The header text keeps its place whether the mark shows or not.
    QSizePolicy keepPlace = Image1->sizePolicy();
    // Without this, hiding the mark would shift Label2 to the left.
    keepPlace.setRetainSizeWhenHidden(true);
    Image1->setSizePolicy(keepPlace);
    Image1->hide();
    auto *headerText = new QHBoxLayout;
    headerText->setSpacing(4);
    headerText->addSpacing(12);
    headerText->addWidget(Image1);
    headerText->addWidget(Label2, 1);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->addWidget(Label1);
    headerLayout->addLayout(headerText);

    // Kinds list.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(111);
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setUniformItemSizes(true);
    QFont kindFont = ListBox1->font();
    kindFont.setPixelSize(16);
    ListBox1->setFont(kindFont);
    ListBox1->setItemDelegate(new TLinkKindDelegate(ListBox1));
    ListBox1->addItems({QStringLiteral("网络"), QStringLiteral("文件"), QStringLiteral("主题")});

    // Pages, switched only through the kinds list.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *webPage = new QWidget(PageControl1);
    webPage->setObjectName(QStringLiteral("TabSheet1"));
    Edit1 = MakeEdit("Edit1", webPage);
    Edit1->setText(QStringLiteral("http://"));
    auto *webLayout = new QVBoxLayout(webPage);
    webLayout->addWidget(MakeLabel(QStringLiteral("请在这里直接输入网络地址，或者从浏览器复制:"), "Label3", webPage));
    webLayout->addWidget(Edit1);
    webLayout->addStretch();

    auto *filePage = new QWidget(PageControl1);
    filePage->setObjectName(QStringLiteral("TabSheet2"));
    Edit2 = MakeEdit("Edit2", filePage);
    GroupBox1 = new QGroupBox(QStringLiteral("文件路径类型"), filePage);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    rButton1 = new QRadioButton(QStringLiteral("绝对路径"), GroupBox1);
    rButton1->setObjectName(QStringLiteral("rButton1"));
    rButton1->setChecked(true);
    rButton2 = new QRadioButton(QStringLiteral("相对路径"), GroupBox1);
    rButton2->setObjectName(QStringLiteral("rButton2"));
    auto *options = new QHBoxLayout(GroupBox1);
    options->addWidget(rButton1);
    options->addWidget(rButton2);
    options->addStretch();
    Button4 = MakeButton(QStringLiteral("选择文件..."), "Button4", filePage);
    Button5 = MakeButton(QStringLiteral("选择文件夹..."), "Button5", filePage);
    auto *browse = new QHBoxLayout;
    browse->addStretch();
    browse->addWidget(Button4);
    browse->addWidget(Button5);
    auto *fileLayout = new QVBoxLayout(filePage);
    fileLayout->addWidget(MakeLabel(QStringLiteral("输入一个文件夹或者文件的路径，或者直接从本地选择:"), "Label4", filePage));
    fileLayout->addWidget(Edit2);
    fileLayout->addWidget(GroupBox1);
    fileLayout->addLayout(browse);
    fileLayout->addStretch();

    auto *topicPage = new QWidget(PageControl1);
    topicPage->setObjectName(QStringLiteral("TabSheet3"));
    // The model has the dialog as its parent and is shared across calls of SetDocument.
    m_model = new TCVLinkTopicModel(this);
    TreeView1 = new QTreeView(topicPage);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->header()->hide();
    TreeView1->setUniformRowHeights(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setModel(m_model);
    // The selection stays visible while another control has the focus.
    QPalette treePalette = TreeView1->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        treePalette.setColor(QPalette::Inactive, role, treePalette.color(QPalette::Active, role));
    TreeView1->setPalette(treePalette);
    auto *topicLayout = new QVBoxLayout(topicPage);
    topicLayout->addWidget(MakeLabel(QStringLiteral("请选择链接到的主题："), "Label5", topicPage));
    topicLayout->addWidget(TreeView1, 1);

    PageControl1->addWidget(webPage);
    PageControl1->addWidget(filePage);
    PageControl1->addWidget(topicPage);

    Button1 = MakeButton(QStringLiteral("删除超链接(&D)"), "Button1", this);
    Button2 = MakeButton(QStringLiteral("确定(&Y)"), "Button2", this);
    Button2->setDefault(true);
    Button3 = MakeButton(QStringLiteral("取消(&C)"), "Button3", this);

    auto *middle = new QHBoxLayout;
    middle->addWidget(ListBox1);
    middle->addWidget(PageControl1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(middle, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TfrmModifyLink::ListBox1Click);
    connect(Edit2, &QLineEdit::textChanged, this, &TfrmModifyLink::Edit2Change);
    // toggled fires both when the option turns on and when it turns off, so the path is checked
    // again either way. The unsaved-map notice is shown only when it turns on.
    connect(rButton2, &QRadioButton::toggled, this, [this](bool on) {
        // With a saved map the option changes what the path names: check it again.
        if (!FFileName.isEmpty())
            Edit2Change();
        if (on)
            rButton2Click();
    });
    connect(Button4, &QPushButton::clicked, this, &TfrmModifyLink::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TfrmModifyLink::Button5Click);
    // Result 2 tells the caller to remove the link. accept closes the dialog like 确定 does.
    connect(Button1, &QPushButton::clicked, this, [this] {
        FResult = 2;
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &TfrmModifyLink::Button2Click);
    // Cancel, Esc and the close box leave Result as it is (0).
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmModifyLink::~TfrmModifyLink()
{
    // Detaches the model from the view before the dialog's children, which include both, are
    // destroyed.
    TreeView1->setModel(nullptr);
}

void TfrmModifyLink::SetDocument(const QList<TORBGraphicFrame *> &sheets, const QStringList &captions,
                                 const QString &fileName)
{
    m_model->SetSheets(sheets, captions);
    // The next showing of the topic page expands the new tree and selects the linked topic again.
    m_treeFilled = false;
    FFileName = fileName;
}

int TfrmModifyLink::Execute()
{
    return CVPrompt::Exec(this);
}

bool TfrmModifyLink::IsAbsolutePath(const QString &path)
{
    return TORBChildNode::IsAbsoluteFileLink(path);
}

QString TfrmModifyLink::MapFolder() const
{
    // For example, "/d/maps/m" gives "/d/maps/". An unsaved map gives an empty folder.
    return FFileName.isEmpty() ? QString() : QFileInfo(FFileName).absolutePath() + u'/';
}

QString TfrmModifyLink::GetfileName() const
{
    const QString text = CheckedPath(Edit2->text());
    // The map's folder is added only when the relative option is on, the raw text is not absolute
    // and the map has a file. Map "/d/maps/m" with text "docs\a.txt" gives "/d/maps/docs/a.txt".
    if (rButton2->isChecked() && !IsAbsolutePath(Edit2->text()) && !FFileName.isEmpty())
        return MapFolder() + text;
    return text;
}

QString TfrmModifyLink::HeaderText() const
{
    return Label2->text();
}

bool TfrmModifyLink::WarningShown() const
{
    return !Image1->isHidden();
}

void TfrmModifyLink::SetLinkType(int Value)
{
    // Out-of-range kinds are clamped, so 5 shows the topic page and -1 the web page.
    FLinkType = qBound(0, Value, 2);
    if (FLinkType == kWebPage) {
        Edit1->setText(FLink.isEmpty() ? QStringLiteral("http://") : FLink);
    } else if (FLinkType == kFilePage) {
        // The check runs once on the text as it stands, then the option follows the text.
        Edit2->setText(FLink);
        if (IsAbsolutePath(FLink)) {
            rButton1->setChecked(true);
        } else {
            // With a saved map this checks the text again against the map's
            // folder, so a relative link to a file that exists shows no warning.
            rButton2->setChecked(true);
        }
    }
    // The blocker stops setCurrentRow from calling ListBox1Click through the signal. The direct
    // call after it refreshes the page and header even when the row did not change.
    const QSignalBlocker block(ListBox1);
    ListBox1->setCurrentRow(FLinkType);
    ListBox1Click();
}

void TfrmModifyLink::ListBox1Click()
{
    const int row = ListBox1->currentRow();
    // The list has no current row until one is set, and then there is no page to show.
    if (row < 0)
        return;
    PageControl1->setCurrentIndex(row);
    PageShown();
}

void TfrmModifyLink::ShowHeader(int kind)
{
    Label2->setText(FHeaders[kind]);
    // Any header other than the default shows the warning mark.
    Image1->setVisible(FHeaders[kind] != kDefaultHeader);
}

void TfrmModifyLink::PageShown()
{
    const int page = PageControl1->currentIndex();
    if (page == kTopicPage) {
        Label2->setText(FHeaders[kTopicPage]);
        // The topic page never shows the mark, even though its FHeaders entry is never changed.
        Image1->hide();
        if (!m_treeFilled)
            RefreshNodeList();
    } else {
        ShowHeader(page);
    }
}

void TfrmModifyLink::Edit2Change()
{
    // An empty box leaves the previous file header as it was.
    if (Edit2->text().isEmpty())
        return;
    const QFileInfo target(GetfileName());
    // The check is made on the resolved path. A relative path with no saved map is resolved by
    // QFileInfo against the process's current directory.
    FHeaders[kFilePage] = target.exists() ? kDefaultHeader : QStringLiteral("文件或文件夹不存在！");
    ShowHeader(kFilePage);
}

void TfrmModifyLink::rButton2Click()
{
    // With a saved map the relative option works, so no notice is needed.
    if (!FFileName.isEmpty())
        return;
    FHeaders[kFilePage] = QStringLiteral("　　当前工作簿在添加相对链接之前还没有保存。");
    Label2->setText(FHeaders[kFilePage]);
    Image1->show();
}

void TfrmModifyLink::Button4Click()
{
    // The file dialog starts from the resolved path, so a relative entry opens beside the map.
    const QString start = Edit2->text().isEmpty() ? QString() : GetfileName();
    const QString chosen = CVPrompt::GetOpenFileName(this, QStringLiteral("选择文件"), start,
                                                     QStringLiteral("所有文件(*.*)|*.*"));
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    if (rButton2->isChecked()) {
        // Relative only to a file below the map's own folder.
        const QString folder = MapFolder();
        // With folder "/d/maps/", the file "/d/maps/docs/a.txt" is entered as "docs/a.txt". A file
        // outside that folder switches the option to absolute and keeps the full path.
        if (!folder.isEmpty() && path.startsWith(folder)) {
            Edit2->setText(path.mid(folder.size()));
            return;
        }
        // Turning the relative option off fires its toggled handler. With a saved map, that
        // handler checks the path again.
        rButton1->setChecked(true);
    }
    Edit2->setText(path);
}

void TfrmModifyLink::Button5Click()
{
    const QString folder = SelFolder(this, QStringLiteral("请选择一个文件夹。"), false);
    if (!folder.isEmpty())
        Edit2->setText(QFileInfo(folder).absoluteFilePath());
}

void TfrmModifyLink::RefreshNodeList()
{
    m_treeFilled = true;
    TreeView1->expandAll();
    bool isNumber = false;
    // FLink is read as a topic identifier only when its trimmed text is a plain unsigned number.
    // Anything else leaves the tree without a selection.
    const quint64 id = FLink.trimmed().toULongLong(&isNumber);
    if (isNumber) {
        // IndexOf returns an invalid index for a null topic or one outside the listed sheets, so
        // nothing is selected then.
        const QModelIndex linked = m_model->IndexOf(TORBGraphicNode::FindByIdentifier(id));
        if (linked.isValid()) {
            TreeView1->setCurrentIndex(linked);
            TreeView1->scrollTo(linked);
        }
    }
    // Focus is set only when the tree is visible.
    if (TreeView1->isVisible())
        TreeView1->setFocus();
}

void TfrmModifyLink::Button2Click()
{
    const int page = PageControl1->currentIndex();
    QString link;
    if (page == kWebPage) {
        link = Edit1->text();
    } else if (page == kFilePage) {
        link = Edit2->text();
    } else {
        const QModelIndexList chosen = TreeView1->selectionModel()->selectedIndexes();
        // Only the first selected index is used.
        const QModelIndex index = chosen.isEmpty() ? QModelIndex() : chosen.first();
        const TORBGraphicNode *topic = m_model->TopicOf(index);
        if (const TORBGraphicFrame *sheet = m_model->SheetOf(index))
            topic = sheet->Count() > 0 ? sheet->GetItem(0) : nullptr;
        if (!topic) {
            CVPrompt::MessageBox(this, QStringLiteral("请选择要链接的主题"), QStringLiteral("提示"),
                                 CVPrompt::MB_OK, CVPrompt::MB_ICONINFORMATION);
            return;
        }
        link = topic->Identifier();
    }
    // The kind saved is the page on screen, not the one SetLinkType chose.
    FLinkType = page;
    FLink = link;
    FResult = 1;
    accept();
}
