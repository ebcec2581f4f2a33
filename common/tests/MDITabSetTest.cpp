// The MDI tab-set manager: what it reports, with which index, in which order.
#include "MDIFormTabSet.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture that shows a real 800×600 QMdiArea and hooks four handlers into the global manager, so
// each report it sends is logged as "what:index:caption".
class MDITabSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.resize(800, 600);
        area.show();
        // record builds one handler per kind of report. Each handler checks that the report's
        // sender is the item's own Handle, so every report must come from the child window it
        // describes.
        auto record = [this](const char *what) {
            return [this, what](QObject *sender, const TMDITabSetItem &item) {
                EXPECT_EQ(sender, item.Handle);
                log << QStringLiteral("%1:%2:%3").arg(QLatin1String(what)).arg(item.Index).arg(item.Caption);
            };
        };
        MDIFormTabSetManager->OnMTSCreate = record("create");
        MDIFormTabSetManager->OnMTSShow = record("show");
        MDIFormTabSetManager->OnMTSSetText = record("text");
        MDIFormTabSetManager->OnMTSDestroy = record("destroy");
    }
    // The manager is reset before the remaining subwindows are deleted. Those deletions then find
    // no handler, so none of them can still reach this fixture's log.
    void TearDown() override
    {
        *MDIFormTabSetManager = TMDIFormTabSetManager();
        qDeleteAll(area.subWindowList());
    }

    // Each child is a TMDIChildTabSet inside a subwindow that the area owns. Showing the subwindow
    // produces the create report that the tests expect.
    QMdiSubWindow *open(const QString &caption)
    {
        auto *child = new TMDIChildTabSet;
        child->setWindowTitle(caption);
        QMdiSubWindow *sub = area.addSubWindow(child);
        sub->show();
        return sub;
    }
    // The static_cast is valid only for subwindows made by open, whose widget is always a
    // TMDIChildTabSet.
    TMDIChildTabSet *child(QMdiSubWindow *sub) { return static_cast<TMDIChildTabSet *>(sub->widget()); }

    QMdiArea area;
    QStringList log;
};

} // namespace

// Positions are list positions at the moment of each report. A, B and C get 0, 1 and 2; once B (1)
// is gone, C reports as 1.
TEST_F(MDITabSetTest, ReportsCarryPositionsThatFollowDestruction)
{
    QMdiSubWindow *a = open(QStringLiteral("A"));
    QMdiSubWindow *b = open(QStringLiteral("B"));
    QMdiSubWindow *c = open(QStringLiteral("C"));
    EXPECT_TRUE(log.contains(QStringLiteral("create:0:A")));
    EXPECT_TRUE(log.contains(QStringLiteral("create:1:B")));
    EXPECT_TRUE(log.contains(QStringLiteral("create:2:C")));
    EXPECT_EQ(MDIFormTabSetManager->Count(), 3);
    log.clear();

    // Deleting the subwindow destroys its child, which reports at the index it holds then. After
    // that, C shifts from 2 to 1.
    delete b;
    EXPECT_EQ(log, QStringList({"destroy:1:B"}));
    log.clear();
    child(c)->setWindowTitle(QStringLiteral("C*"));
    area.setActiveSubWindow(a);
    area.setActiveSubWindow(c);
    // The title change comes before both activations, so its text report is logged first. It
    // carries the new title, while the stored item keeps its creation caption.
    EXPECT_EQ(log, QStringList({"text:1:C*", "show:0:A", "show:1:C*"}));
    EXPECT_EQ(MDIFormTabSetManager->GetItem(1).Caption, QStringLiteral("C")); // kept from creation

    // Show works by position: index 0 is A's item, so A's subwindow becomes active.
    MDIFormTabSetManager->Show(0);
    EXPECT_EQ(area.activeSubWindow(), a);
    EXPECT_EQ(MDIFormTabSetManager->FindIndexForHwnd(child(c)), 1);
    EXPECT_EQ(MDIFormTabSetManager->FindIndexForHwnd(nullptr), -1);
}

// A child whose entry was deleted from the list sends no report for a title change, an activation
// or its destruction. Only B's activation is logged.
TEST_F(MDITabSetTest, WindowMissingFromListReportsNothing)
{
    QMdiSubWindow *a = open(QStringLiteral("A"));
    QMdiSubWindow *b = open(QStringLiteral("B"));
    // Delete takes the index that FindIndexForHwnd returns, so B moves from 1 to 0.
    MDIFormTabSetManager->Delete(MDIFormTabSetManager->FindIndexForHwnd(child(a)));
    log.clear();
    child(a)->setWindowTitle(QStringLiteral("A2"));
    area.setActiveSubWindow(b);
    area.setActiveSubWindow(a);
    delete a;
    EXPECT_EQ(log, QStringList({"show:0:B"}));
    EXPECT_EQ(MDIFormTabSetManager->Count(), 1);
}

// After the reset no handler is set, but the list still tracks creation and destruction. Asking
// for a position past the end gives an item with a null Handle.
TEST_F(MDITabSetTest, ListIsKeptWithoutHandlers)
{
    *MDIFormTabSetManager = TMDIFormTabSetManager();
    QMdiSubWindow *a = open(QStringLiteral("A"));
    open(QStringLiteral("B"));
    EXPECT_EQ(MDIFormTabSetManager->Count(), 2);
    delete a;
    EXPECT_EQ(MDIFormTabSetManager->Count(), 1);
    EXPECT_EQ(MDIFormTabSetManager->GetItem(0).Caption, QStringLiteral("B"));
    EXPECT_EQ(MDIFormTabSetManager->GetItem(5).Handle, nullptr);
}
