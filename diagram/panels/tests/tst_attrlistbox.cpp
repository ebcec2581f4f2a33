// The attribute list box: row heights, what a row draws, deleting rows, and
// controls that stay beside their captions when the list scrolls.

#include "CVError.h"
#include "ORBAttrListBox.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs pending events first so the list's layout and painting are current, then grabs only the
// viewport and drops alpha so pixels compare directly with qRgb values.
QImage Shot(TORBAttrListBox &list)
{
    QApplication::processEvents();
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the row's box with x in [x0, x1] that are not white.
int InkIn(const QImage &image, const QRect &row, int x0, int x1)
{
    int ink = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = x0; x <= x1; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
    return ink;
}

// The row's box in viewport coordinates, the same space as Shot's pixels and the controls' y
// values.
QRect RowRect(TORBAttrListBox &list, int row)
{
    return list.visualItemRect(list.item(row));
}

// An unparented line edit whose fixed height decides its row's height; Add is expected to move it
// into the list's viewport.
QLineEdit *Edit(int height)
{
    auto *edit = new QLineEdit;
    edit->setFixedHeight(height);
    return edit;
}

} // namespace

TEST(AttrListBox, EdgeCases)
{
    // The colour of splitter and separator lines, read once and compared with grabbed pixels.
    const QRgb line = TORBAttrListBox::LineColor().rgb();
    const struct Case
    {
        const char *what;
        std::function<void(TORBAttrListBox &)> check;
    } cases[] = {
        {"a separator row is a gray line at its middle and never shows the selection",
         [&](TORBAttrListBox &l) {
             l.SetSplitterWidth(80);
             l.Add(QStringLiteral("名称"), nullptr, 20);
             l.Add(QStringLiteral("-"), nullptr, 15);
             EXPECT_EQ(l.MeasureItem(1), 15);
             EXPECT_EQ(RowRect(l, 1).height(), 15);
             l.setCurrentRow(1);
             const QImage image = Shot(l);
             const QRect r = RowRect(l, 1);
             // The row is 15 pixels high, so top + 7 is its middle, where the line crosses both
             // the caption column and the part past the splitter at 80.
             EXPECT_EQ(image.pixel(20, r.top() + 7), line);
             EXPECT_EQ(image.pixel(120, r.top() + 7), line);
             // Four pixels above the line stays white although row 1 is current.
             EXPECT_EQ(image.pixel(20, r.top() + 3), qRgb(255, 255, 255));
         }},
        {"a selected caption row is filled light gray up to the splitter",
         [&](TORBAttrListBox &l) {
             l.SetSplitterWidth(80);
             l.Add(QStringLiteral("名称"), nullptr, 20);
             l.setCurrentRow(0);
             const QImage image = Shot(l);
             const QRect r = RowRect(l, 0);
             // x = 70 lies inside the 80-pixel caption column and is gray; x = 120 lies past the
             // splitter and stays white.
             EXPECT_EQ(image.pixel(70, r.top() + 3), qRgb(230, 230, 230));
             EXPECT_EQ(image.pixel(120, r.top() + 3), qRgb(255, 255, 255));
         }},
        {"height 0 takes the item height at the time of adding",
         [&](TORBAttrListBox &l) {
             l.SetItemHeight(25);
             // No height is given, so the row copies the 25 set just before; the later 40 does not
             // reach it.
             l.Add(QStringLiteral("名称"));
             l.SetItemHeight(40);
             EXPECT_EQ(l.Row(0).Height, 25);
             EXPECT_EQ(l.MeasureItem(0), 25);
         }},
        {"a row with a control measures the control's height and controls stack by their heights",
         [&](TORBAttrListBox &l) {
             l.SetSplitterWidth(60);
             QLineEdit *first = Edit(32);
             QLineEdit *second = Edit(20);
             l.Add(QStringLiteral("字体"), first, 10);
             l.Add(QStringLiteral("颜色"), second, 50);
             // The controls' heights win over the 10 and 50 passed to Add.
             EXPECT_EQ(l.MeasureItem(0), 32);
             EXPECT_EQ(l.MeasureItem(1), 20);
             EXPECT_EQ(first->parentWidget(), l.viewport());
             // The edit starts 2 pixels right of the splitter at 60 and is 66 pixels narrower than
             // the viewport; its top is row 0's top.
             EXPECT_EQ(first->geometry(), QRect(62, 0, l.viewport()->width() - 66, 32));
             // The second edit sits directly below the first, at 32, not at the 10 given for row
             // 0.
             EXPECT_EQ(second->y(), 32);
         }},
        {"a long caption ends before the splitter line",
         [&](TORBAttrListBox &l) {
             l.SetSplitterWidth(60);
             l.Add(QStringLiteral("一个很长很长很长的属性名称"), nullptr, 20);
             const QImage image = Shot(l);
             const QRect r = RowRect(l, 0);
             // Column 60 holds the splitter line, so ink is looked for left of it and none may
             // appear right of it.
             EXPECT_GT(InkIn(image, r, 0, 59), 0);
             EXPECT_EQ(InkIn(image, r, 61, image.width() - 1), 0);
         }},
        {"splitter 0: no caption column and the line on the left edge",
         [&](TORBAttrListBox &l) {
             l.Add(QStringLiteral("名称"), nullptr, 20);
             const QImage image = Shot(l);
             const QRect r = RowRect(l, 0);
             // With no splitter width set, the splitter is 0: the line is at x = 0 and nothing
             // else in the row is drawn.
             EXPECT_EQ(image.pixel(0, r.top() + 10), line);
             EXPECT_EQ(InkIn(image, r, 1, image.width() - 1), 0);
         }},
        {"deleting the last row keeps the others; a bad index changes nothing",
         [&](TORBAttrListBox &l) {
             QPointer<QLineEdit> kept = Edit(22);
             QPointer<QLineEdit> gone = Edit(24);
             l.Add(QStringLiteral("甲"), kept);
             l.Add(QStringLiteral("乙"), nullptr, 18);
             l.Add(QStringLiteral("丙"), gone);
             l.Delete(2);
             ASSERT_EQ(l.RowCount(), 2);
             EXPECT_EQ(l.count(), 2);
             EXPECT_EQ(l.Row(0).Caption, QStringLiteral("甲"));
             EXPECT_EQ(l.Row(0).Control, kept.data());
             EXPECT_EQ(l.Row(1).Height, 18);
             EXPECT_TRUE(gone); // the control is the owner's to free
             // 2 now equals the row count and -1 is below zero; both throw and leave rows and list
             // items as they were.
             EXPECT_THROW(l.Delete(2), CVError);
             EXPECT_THROW(l.Delete(-1), CVError);
             EXPECT_EQ(l.RowCount(), 2);
             EXPECT_EQ(l.count(), 2);
             l.Clear();
             EXPECT_EQ(l.RowCount(), 0);
             EXPECT_EQ(l.count(), 0);
             EXPECT_TRUE(kept);
         }},
        {"scrolled, every control stays beside its own caption",
         [&](TORBAttrListBox &l) {
             l.SetSplitterWidth(70);
             QList<QLineEdit *> edits;
             // A 9-pixel separator goes before every fourth edit (i = 3, 7, 11), giving 15 rows;
             // edit heights cycle 22, 26, 30.
             for (int i = 0; i < 12; ++i) {
                 if (i % 4 == 3)
                     l.Add(QStringLiteral("-"), nullptr, 9);
                 edits << Edit(22 + i % 3 * 4);
                 l.Add(QStringLiteral("属性%1").arg(i), edits.last());
             }
             // Bottom, an arbitrary middle offset, then back to the top.
             for (int value : {l.verticalScrollBar()->maximum(), 37, 0}) {
                 l.verticalScrollBar()->setValue(value);
                 QApplication::processEvents();
                 for (int row = 0; row < l.RowCount(); ++row)
                     if (QWidget *c = l.Row(row).Control) {
                         // Each control's y must match its row's top in viewport coordinates at
                         // every offset.
                         EXPECT_EQ(c->y(), RowRect(l, row).top()) << "row " << row << " at " << value;
                     }
             }
             // Proves the rows overflow the 120-pixel list, so the scrolling above actually moved
             // something.
             EXPECT_GT(l.verticalScrollBar()->maximum(), 0);
             // For review: the list as the attribute panel shows it.
             QDir().mkpath(QStringLiteral(CV_TEST_OUTPUT_DIR));
             l.grab().save(QStringLiteral(CV_TEST_OUTPUT_DIR "/attr-list-box.png"));
         }},
    };
    // Every case runs on a new list shown at 240 x 120, so the viewport has a real size before
    // painting and layout are checked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto list = std::make_unique<TORBAttrListBox>();
        list->resize(240, 120);
        list->show();
        c.check(*list);
    }
}
