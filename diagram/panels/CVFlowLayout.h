#pragma once
// Lays its items left to right and wraps them onto the next line, like
// words in a paragraph.

#include <QLayout>

class TCVFlowLayout : public QLayout
{
public:
    explicit TCVFlowLayout(QWidget *parent = nullptr, int spacing = 2);
    ~TCVFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int index) const override { return FItems.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return DoLayout(QRect(0, 0, width, 0), true); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    int DoLayout(const QRect &rect, bool testOnly) const;

    QList<QLayoutItem *> FItems;
    int FSpacing;
};
