/*
 * Checks the sheet list a frame manager keeps and the class references that build managers. Sheets
 * are added under captions, addressed by index, renamed and removed. Removing a sheet deletes its
 * frame's owner widget, and destroying the manager deletes the rest. An out-of-range GetItem
 * returns null, while Remove, GetItemText and SetItemText throw CVError. A class reference creates
 * an instance of its subclass, and that instance's Open and Save reach the DoOpen and DoSave
 * hooks.
 */
#include "CVError.h"
#include "ORBBaseFrameManager.h"
#include "ORBGraphicFrame.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records what the hooks receive, so the test can see that Open and Save passed on the file name,
// the frame and each call.
class OwnFormat : public TORBBaseFrameManager
{
public:
    void DoOpen(const QString &fileName, TORBGraphicFrame *frame) override
    {
        Opened = fileName;
        OpenedInto = frame;
    }
    void DoSave() override { ++Saves; }
    QString Opened;
    TORBGraphicFrame *OpenedInto = nullptr;
    int Saves = 0;
};

// A distinct subclass, so the test can tell that Create built this type and not OwnFormat.
class Importer : public OwnFormat
{
};

} // namespace

TEST(FrameManager, SheetsInOrderRenameRemoveAndFree)
{
    // A QPointer turns null when its widget is deleted, which lets the test watch each frame's
    // owner go.
    QPointer<QWidget> box0 = new QWidget, box1 = new QWidget, box2 = new QWidget;
    {
        TORBBaseFrameManager manager;
        auto *f0 = new TORBGraphicFrame, *f1 = new TORBGraphicFrame, *f2 = new TORBGraphicFrame;
        f0->SetOwner(box0);
        f1->SetOwner(box1);
        f2->SetOwner(box2);
        manager.Add("一", f0);
        manager.Add("二", f1);
        manager.Add("三", f2);
        EXPECT_EQ(manager.Count(), 3);
        EXPECT_EQ(f1->Caption, "二");
        EXPECT_EQ(manager.GetItem(-1), nullptr);
        EXPECT_EQ(manager.GetItem(3), nullptr);
        EXPECT_EQ(manager.IndexOf(f2), 2);

        manager.SetItemText(1, "Plan");
        EXPECT_EQ(manager.GetItemText(1), "Plan");
        EXPECT_EQ(manager.GetItem(1)->Caption, "Plan");

        manager.Remove(0);
        EXPECT_TRUE(box0.isNull()) << "the sheet's widget goes with it";
        EXPECT_EQ(manager.GetItem(0), f1);
        EXPECT_EQ(manager.Count(), 2);

        EXPECT_THROW(manager.Remove(5), CVError);
        EXPECT_THROW(manager.GetItemText(-1), CVError);
        EXPECT_THROW(manager.SetItemText(2, "x"), CVError);
    }
    EXPECT_TRUE(box1.isNull());
    EXPECT_TRUE(box2.isNull());
    // An empty manager frees nothing else.
    TORBBaseFrameManager empty;
    EXPECT_EQ(empty.Count(), 0);
}

TEST(FrameManager, ClassReferenceCreatesAndOpenSaveReachTheHooks)
{
    const TCVFrameManagerClasses own = TCVFrameManagerClasses::Of<OwnFormat>("TORBFrameManager");
    const TCVFrameManagerClasses imp = TCVFrameManagerClasses::Of<Importer>("TORBFreeMindManager");
    EXPECT_NE(own, imp);
    EXPECT_EQ(own.ClassName(), "TORBFrameManager");
    // A default-constructed class reference is null, and Create on it returns nullptr.
    EXPECT_TRUE(TCVFrameManagerClasses().IsNull());
    EXPECT_EQ(TCVFrameManagerClasses().Create(), nullptr);

    std::unique_ptr<TORBBaseFrameManager> m(imp.Create());
    ASSERT_TRUE(dynamic_cast<Importer *>(m.get()));
    TORBGraphicFrame frame;
    m->Open("map.cv", &frame);
    m->Save();
    auto *im = static_cast<Importer *>(m.get());
    EXPECT_EQ(im->Opened, "map.cv");
    EXPECT_EQ(im->OpenedInto, &frame);
    EXPECT_EQ(im->Saves, 1);
}
