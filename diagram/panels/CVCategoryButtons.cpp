/*
 * A scroll area whose content widget holds a vertical list of categories, each one a checkable
 * header button above a body laid out by TCVFlowLayout. New headers and bodies go in before a
 * trailing stretch, so the categories stay packed at the top. Toggling a header calls
 * SetCollapsed, which hides the body and keeps the header's check state and arrow in step. Each
 * image button emits ButtonClicked with the image position it was made for. Icons come from the
 * image list only if SetImages was called before AddButton.
 */
#include "CVCategoryButtons.h"

#include "CVFlowLayout.h"
#include "CVImageList.h"

#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

TCVCategoryButtons::TCVCategoryButtons(QWidget *parent)
    : QScrollArea(parent)
{
    // A resizable widget makes the content follow the viewport width, so the flow layouts wrap
    // their buttons instead of scrolling sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("content"));
    // A white to light grey gradient behind the categories.
    FContent->setStyleSheet(QStringLiteral(
        "#content { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 #ececec); }"
        "QToolButton[header=\"true\"] { font-weight: bold; text-align: left; border: 1px solid #b4b4b4;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 #dcdcdc); padding: 2px; }"
        "QToolButton[icon=\"true\"] { background: white; border: 1px solid transparent; }"
        "QToolButton[icon=\"true\"]:hover, QToolButton[icon=\"true\"]:focus"
        " { background: #a6caf0; border: 1px solid #3399ff; }"));
    auto *layout = new QVBoxLayout(FContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // The stretch must stay last; AddCategory inserts at count() - 1 to keep it there.
    layout->addStretch();
    setWidget(FContent);
}

int TCVCategoryButtons::AddCategory(const QString &caption)
{
    // The constructor installed a QVBoxLayout on FContent, so this cast holds.
    auto *layout = static_cast<QVBoxLayout *>(FContent->layout());
    auto *header = new QToolButton(FContent);
    header->setProperty("header", true);
    header->setText(caption);
    header->setCheckable(true);
    header->setChecked(true);
    header->setArrowType(Qt::DownArrow);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setFocusPolicy(Qt::StrongFocus);
    auto *body = new QWidget(FContent);
    new TCVFlowLayout(body);
    // The index is taken before the append, so it equals the category's position in FCategories
    // and is the value AddCategory returns.
    const int index = int(FCategories.size());
    layout->insertWidget(layout->count() - 1, header);
    layout->insertWidget(layout->count() - 1, body);
    FCategories.append(Category{header, body, {}});
    // The header's checked state means expanded, so toggling to false collapses the body.
    connect(header, &QToolButton::toggled, this,
            [this, index](bool expanded) { SetCollapsed(index, !expanded); });
    return index;
}

QToolButton *TCVCategoryButtons::AddButton(int category, int imageIndex, const QString &hint)
{
    // An out-of-range category gives nullptr and adds nothing.
    if (category < 0 || category >= FCategories.size())
        return nullptr;
    Category &c = FCategories[category];
    auto *button = new QToolButton(c.Body);
    button->setProperty("icon", true);
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // Without an image list the button gets no icon, and it is not given one later.
    if (FImages)
        button->setIcon(QIcon(QPixmap::fromImage(FImages->GetImage(imageIndex))));
    c.Body->layout()->addWidget(button);
    c.Buttons.append(button);
    // The signal carries the image position, not the button's place within its category.
    connect(button, &QToolButton::clicked, this, [this, imageIndex] { emit ButtonClicked(imageIndex); });
    return button;
}

void TCVCategoryButtons::Clear()
{
    for (const Category &c : FCategories) {
        // Deleting a body also deletes its buttons, which are its children, and their connections
        // end with them.
        delete c.Header;
        delete c.Body;
    }
    FCategories.clear();
}

QString TCVCategoryButtons::CategoryCaption(int category) const
{
    return category >= 0 && category < FCategories.size() ? FCategories.at(category).Header->text()
                                                           : QString();
}

int TCVCategoryButtons::ButtonCount(int category) const
{
    return category >= 0 && category < FCategories.size() ? int(FCategories.at(category).Buttons.size())
                                                           : 0;
}

QToolButton *TCVCategoryButtons::Button(int category, int index) const
{
    if (category < 0 || category >= FCategories.size())
        return nullptr;
    // value() gives nullptr for an index out of range.
    return FCategories.at(category).Buttons.value(index);
}

bool TCVCategoryButtons::IsCollapsed(int category) const
{
    // isHidden reflects SetCollapsed alone; isVisible would also be false while the whole panel is
    // hidden.
    return category >= 0 && category < FCategories.size() && FCategories.at(category).Body->isHidden();
}

void TCVCategoryButtons::SetCollapsed(int category, bool collapsed)
{
    if (category < 0 || category >= FCategories.size())
        return;
    const Category &c = FCategories.at(category);
    c.Body->setVisible(!collapsed);
    c.Header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    // When the call comes from the header's own toggle, its state already matches and nothing
    // happens. When it comes from outside, the header is updated with its signals blocked, so
    // SetCollapsed is not entered again.
    if (c.Header->isChecked() == collapsed) {
        const QSignalBlocker quiet(c.Header);
        c.Header->setChecked(!collapsed);
    }
}
