#pragma once
// Buttons in categories: each category a bold header that collapses and
// expands it, above a flow of small image buttons (the image's caption as
// tooltip). Buttons take the keyboard focus with Tab and are pressed with
// Space. ButtonClicked reports the button's image position.

#include <QScrollArea>

class QToolButton;
class TCVImageList;

class TCVCategoryButtons : public QScrollArea
{
    Q_OBJECT

public:
    explicit TCVCategoryButtons(QWidget *parent = nullptr);

    // Where the buttons take their pictures from (not owned).
    void SetImages(const TCVImageList *images) { FImages = images; }
    // Appends a category, expanded; answers its index.
    int AddCategory(const QString &caption);
    // Appends a button showing image position imageIndex to the category.
    QToolButton *AddButton(int category, int imageIndex, const QString &hint);
    void Clear();

    int CategoryCount() const { return int(FCategories.size()); }
    QString CategoryCaption(int category) const;
    int ButtonCount(int category) const;
    QToolButton *Button(int category, int index) const;
    bool IsCollapsed(int category) const;
    void SetCollapsed(int category, bool collapsed);

signals:
    void ButtonClicked(int imageIndex);

private:
    struct Category
    {
        QToolButton *Header;
        QWidget *Body;
        QList<QToolButton *> Buttons;
    };

    const TCVImageList *FImages = nullptr;
    QWidget *FContent;
    QList<Category> FCategories;
};
