/*
 * Builds a modal settings dialog: a list of page names drawn by a custom delegate on the left, and
 * a stacked panel on the right holding the selected page's form, with a tip label and OK/Cancel
 * below. The constructor lays out the widgets and then runs FormShow. FormShow fills the list from
 * the config manager, moves each page's form into the stack after recording its previous parent,
 * and has each page read its values. Selecting a row switches the stack and sets the elided tip.
 * Both done and the destructor run FormClose, which hands every borrowed form back to its recorded
 * owner, or to the main window when that owner is gone.
 */
#include "frmSettings.h"

#include "CVApplication.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <exception>

namespace {

// Fixed row height, used both by sizeHint and to centre the text in paint, so changing it moves
// both together.
constexpr int kItemHeight = 32;
const QColor kSelectedFill(0xA6, 0xCA, 0xF0); // the list's selection colour $F0CAA6

// Draws the page list's entries: a light blue bar with the selection mark for
// the selected page, plain white otherwise, the name vertically centred.
class ConfigListDelegate : public QStyledItemDelegate
{
public:
    // Keeps its own copy of the mark. Its parent is the list, so the delegate is deleted with the
    // list.
    ConfigListDelegate(const QPixmap &mark, QObject *parent) : QStyledItemDelegate(parent), m_mark(mark) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect rect = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // The base delegate's paint is never called, so the style's own selection drawing is
        // replaced by this fill: kSelectedFill when selected, white otherwise.
        painter->fillRect(rect, selected ? kSelectedFill : QColor(Qt::white));
        // Unselected text starts at x = 10. Selected text starts 20 pixels past the row's left
        // edge, which leaves room for the 16-pixel mark drawn at left + 2.
        int x = 10;
        if (selected) {
            // With a 16-pixel mark in a 32-pixel row, top + 8 centres it vertically (8 + 16 + 8 =
            // 32).
            painter->drawPixmap(rect.left() + 2, rect.top() + 8, m_mark);
            x = rect.left() + 20;
        }
        painter->setFont(option.font);
        painter->setPen(Qt::black);
        const QFontMetrics metrics(option.font);
        const int textHeight = metrics.height();
        // Centres the text in the row. For example, a font height of 18 gives y = top + (32 - 18)
        // / 2 = top + 7.
        const int y = rect.top() + (kItemHeight - textHeight) / 2;
        // The width is clamped at 0 so a very narrow row never produces a negative rectangle.
        painter->drawText(QRect(x, y, qMax(0, rect.right() - x), textHeight), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Keeps the base width but forces every row to kItemHeight, which matches
        // setUniformItemSizes on the list.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
    }

private:
    QPixmap m_mark;
};

// The selection mark: a small dark-blue pointer, 16 x 16.
QPixmap selectionMark()
{
    QPixmap mark(16, 16);
    // A new QPixmap has undefined contents, so it is cleared to transparent and only the triangle
    // shows.
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pointer;
    // The three points (5,3), (12,8), (5,13) form a right-pointing triangle inside the 16 x 16
    // pixmap.
    pointer.moveTo(5, 3);
    pointer.lineTo(12, 8);
    pointer.lineTo(5, 13);
    pointer.closeSubpath();
    painter.fillPath(pointer, QColor(0x1F, 0x4E, 0x8C));
    return mark;
}

} // namespace

// The window flags allow only a title, a system menu and a close button. ilConfig is built in the
// initialiser list so it already exists when the delegate copies it below.
TfrmSettings::TfrmSettings(ICVConfigManager *configs, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FConfigs(configs), ilConfig(selectionMark())
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("选项"));

    lbConfig = new QListWidget;
    lbConfig->setObjectName(QStringLiteral("lbConfig"));
    lbConfig->setItemDelegate(new ConfigListDelegate(ilConfig, lbConfig));
    lbConfig->setUniformItemSizes(true);
    lbConfig->setSelectionMode(QAbstractItemView::SingleSelection);
    lbConfig->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbConfig->setMinimumWidth(130);

    pnlConfig = new QWidget;
    pnlConfig->setObjectName(QStringLiteral("pnlConfig"));
    // The stacked layout is installed on pnlConfig, so every page form added to it later becomes a
    // child of pnlConfig.
    FPageStack = new QStackedLayout(pnlConfig);
    FPageStack->setContentsMargins(0, 0, 0, 0);
    // The panel stays hidden until lbConfigClick shows it for a chosen row. With no pages, it
    // stays hidden.
    pnlConfig->setVisible(false);

    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(lbConfig);
    Splitter1->addWidget(pnlConfig);
    // Only the page side grows. The splitter sizes 140 + 440 add up to the fixed dialog width of
    // 580.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({140, 440});

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    lblTip = new QLabel(Panel1);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setTextFormat(Qt::PlainText);
    lblTip->setMinimumWidth(0);
    // The Ignored horizontal policy keeps a long tip from widening the bottom bar. The layout
    // decides the width, and ElideTip fits the text to it.
    lblTip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblTip->installEventFilter(this); // elides again when the layout sizes it
    btnOK = new QPushButton(QStringLiteral("确定"), Panel1);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(8, 6, 8, 8);
    bottom->addWidget(lblTip, 1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel1);

    connect(btnOK, &QPushButton::clicked, this, &TfrmSettings::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::btnCancelClick);
    // During FormShow these signals are blocked, and FormShow calls lbConfigClick itself once the
    // list is filled.
    connect(lbConfig, &QListWidget::currentRowChanged, this, &TfrmSettings::lbConfigClick);

    setFixedSize(580, 400);
    // A page that fails to read its values ends the dialog before it opens.
    // The pages borrowed so far must go back first: the half-built dialog
    // would otherwise destroy them with its own children.
    try {
        FormShow();
    } catch (...) {
        FormClose();
        throw;
    }
}

TfrmSettings::~TfrmSettings()
{
    // Covers a dialog destroyed without passing through done. After done, FPages is already empty,
    // so this call does nothing.
    FormClose();
}

void TfrmSettings::FormShow()
{
    // With no manager, the list stays empty and the page panel stays hidden.
    if (!FConfigs)
        return;
    // Keeps any current-row change during filling from reaching lbConfigClick before every page
    // has been added and has read its values.
    const QSignalBlocker blocker(lbConfig);
    for (int i = 0; i < FConfigs->GetCount(); ++i) {
        ICVConfigItem *page = FConfigs->GetItem(i);
        lbConfig->addItem(page->GetName());
        // A page listed twice is borrowed once, so it goes back to its owner
        // rather than to the panel.
        QWidget *form = page->GetConfigForm();
        if (form && FPageStack->indexOf(form) < 0) {
            // The owner must be recorded before addWidget, because addWidget reparents the form
            // into pnlConfig.
            FPages.append(BorrowedPage{form, form->parentWidget()});
            FPageStack->addWidget(form);
        }
        // This runs after the form has been recorded, so if ReadConfig throws, the constructor's
        // catch returns this form along with the earlier ones.
        page->ReadConfig();
    }
    // There is one list row per manager item in the same order, so row i is page i. lbConfigClick
    // depends on this.
    if (lbConfig->currentRow() < 0 && lbConfig->count() > 0) {
        lbConfig->setCurrentRow(0);
        lbConfigClick();
    }
}

void TfrmSettings::lbConfigClick()
{
    const int row = lbConfig->currentRow();
    // Rejects no selection and any row that lies beyond the manager's current count.
    if (row < 0 || !FConfigs || row >= FConfigs->GetCount())
        return;
    ICVConfigItem *page = FConfigs->GetItem(row);
    if (QWidget *form = page->GetConfigForm()) {
        // A page with no form, or whose form is not in the stack, leaves the previously shown form
        // in place. Its description still replaces the tip.
        if (FPageStack->indexOf(form) >= 0)
            FPageStack->setCurrentWidget(form);
    }
    SetTip(page->GetDescription());
    pnlConfig->setVisible(true);
}

void TfrmSettings::SetTip(const QString &text)
{
    // The full text is kept so that a later resize elides from the whole description, not from
    // text that was already shortened.
    FTip = text;
    lblTip->setToolTip(text);
    ElideTip();
}

void TfrmSettings::ElideTip()
{
    // The label keeps its width and ends a long tip in an ellipsis.
    lblTip->setText(lblTip->fontMetrics().elidedText(FTip, Qt::ElideRight, lblTip->width()));
}

bool TfrmSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Each resize of the label elides the text again at the new width. The event is still passed
    // to the base class, so nothing is swallowed.
    if (watched == lblTip && event->type() == QEvent::Resize)
        ElideTip();
    return QDialog::eventFilter(watched, event);
}

void TfrmSettings::btnOKClick()
{
    // A page that cannot store its values stops here: later pages keep
    // theirs and the dialog stays open.
    try {
        if (FConfigs) {
            for (int i = 0; i < FConfigs->GetCount(); ++i)
                FConfigs->GetItem(i)->SaveConfig();
        }
    } catch (const std::exception &error) {
        // Only std::exception is handled here. Any other exception leaves the slot.
        CVApplication::HandleException(error);
        return;
    }
    // accept goes through done, which returns the borrowed forms.
    accept();
}

void TfrmSettings::btnCancelClick()
{
    reject();
}

void TfrmSettings::done(int result)
{
    // The forms are handed back before the base class finishes the dialog.
    FormClose();
    QDialog::done(result);
}

void TfrmSettings::FormClose()
{
    // Fallback parent for forms whose recorded owner was null or has since been destroyed, which
    // makes the QPointer null.
    QWidget *mainWindow = parentWidget();
    for (const BorrowedPage &page : std::as_const(FPages)) {
        // A form that was deleted elsewhere has a null QPointer and is skipped.
        if (!page.form)
            continue;
        page.form->hide();
        FPageStack->removeWidget(page.form);
        page.form->setParent(page.owner ? page.owner.data() : mainWindow);
    }
    // Emptied so that a later call, such as the one in the destructor after done, has nothing left
    // to return.
    FPages.clear();
}
