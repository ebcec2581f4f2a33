// The document form base: creation and destruction steps, caption changes,
// and activation following the focus and the active top-level window.
#include "SDITestSupport.h"

#include "ORBSDIForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// This descendant calls DoDestroy in its own destructor. The remove notification therefore runs
// while the object is still a DiagramLikeForm and its sheets still exist.
class DiagramLikeForm : public TORBSDIForm
{
public:
    explicit DiagramLikeForm(const QString &name)
    {
        setObjectName(name);
        // sheets is made in the constructor, so it already exists when DoCreate sends the add
        // notification.
        sheets = new QWidget(this); // content a listener may look at
    }
    ~DiagramLikeForm() override { DoDestroy(); }
    QWidget *sheets;
};

// Every test gets one logging listener on the global registry, removed again after the test.
class SDIFormTest : public ::testing::Test
{
protected:
    void SetUp() override { ORBSDIManager->AddNotifier(&listener); }
    void TearDown() override { ORBSDIManager->RemoveNotifier(&listener); }
    QStringList log;
    LoggingListener listener{QStringLiteral("L"), &log};
};

} // namespace

TEST_F(SDIFormTest, ListenersSeeWholeWindowOnAddAndRemove)
{
    bool contentOnAdd = false;
    bool contentOnRemove = false;
    // The dynamic_cast succeeds only while the object's dynamic type is still DiagramLikeForm.
    // Once the base destructor is running it would yield null.
    listener.onAdd = [&](QWidget *form) {
        auto *diagram = dynamic_cast<DiagramLikeForm *>(form);
        contentOnAdd = diagram && diagram->sheets;
    };
    listener.onRemove = [&](QWidget *form) {
        auto *diagram = dynamic_cast<DiagramLikeForm *>(form);
        // The form must also still be listed, at index 0, while its removal is being announced.
        contentOnRemove = diagram && diagram->sheets && ORBSDIManager->IndexOfForm(form) == 0;
    };
    auto form = std::make_unique<DiagramLikeForm>(QStringLiteral("d1"));
    EXPECT_EQ(ORBSDIManager->Count(), 0); // built, not registered yet
    form->DoCreate();
    // The second DoCreate adds no entry: the log holds one add, and Count stays 1.
    form->DoCreate(); // once only
    EXPECT_TRUE(contentOnAdd);
    EXPECT_EQ(ORBSDIManager->Count(), 1);
    // reset runs ~DiagramLikeForm, whose DoDestroy sends the remove report before the base part is
    // torn down.
    form.reset();
    EXPECT_TRUE(contentOnRemove);
    EXPECT_EQ(log, QStringList({"L:add:d1", "L:remove:d1"}));
    EXPECT_EQ(ORBSDIManager->Count(), 0);
}

// When a descendant never calls DoDestroy, the base destructor unregisters the form itself. Here
// the deletion of its parent triggers it.
TEST_F(SDIFormTest, BaseDestructorLeavesRegistryWhenDescendantDidNot)
{
    auto *plain = new TORBSDIForm;
    plain->setObjectName(QStringLiteral("p"));
    plain->DoCreate();
    auto *parent = new QWidget;
    plain->setParent(parent);
    delete parent; // destroyed as a child, never DoDestroy'ed explicitly
    EXPECT_EQ(log, QStringList({"L:add:p", "L:remove:p"}));
    EXPECT_EQ(ORBSDIManager->Count(), 0);

    // A window that was never registered sends nothing either way.
    log.clear();
    // A form that never ran DoCreate sends neither add nor remove when destroyed.
    delete new TORBSDIForm;
    EXPECT_TRUE(log.isEmpty());
}

// Title changes are reported only between DoCreate and DoDestroy, and only when the title really
// differs. Of the four setWindowTitle calls, only the second yields "text".
TEST_F(SDIFormTest, CaptionChangesAreReportedWhileRegistered)
{
    TORBSDIForm form;
    form.setObjectName(QStringLiteral("d"));
    form.setWindowTitle(QStringLiteral("未命名"));
    form.DoCreate();
    form.setWindowTitle(QStringLiteral("未命名*"));
    form.setWindowTitle(QStringLiteral("未命名*")); // unchanged: no report
    form.DoDestroy();
    form.setWindowTitle(QStringLiteral("关闭中"));
    EXPECT_EQ(log, QStringList({"L:add:d", "L:text:d", "L:remove:d"}));
}

// Focus moving into a form's child activates that form. Moving it into another form deactivates
// the first before activating the second.
TEST_F(SDIFormTest, ActivationFollowsFocusBetweenDockedWindows)
{
    QWidget mainWindow;
    auto *layout = new QHBoxLayout(&mainWindow);
    TORBSDIForm *docs[2];
    QLineEdit *edits[2];
    for (int i = 0; i < 2; ++i) {
        docs[i] = new TORBSDIForm(&mainWindow);
        docs[i]->setObjectName(QStringLiteral("d%1").arg(i));
        edits[i] = new QLineEdit(docs[i]);
        layout->addWidget(docs[i]);
        docs[i]->DoCreate();
    }
    QLineEdit outside(&mainWindow);
    layout->addWidget(&outside);
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    // Focus starts in the editor outside both forms, and the log is cleared, so the startup
    // activations are not counted.
    outside.setFocus();
    log.clear();

    edits[0]->setFocus();
    EXPECT_EQ(log, QStringList({"L:activate:d0"}));
    EXPECT_TRUE(docs[0]->IsActiveForm());
    log.clear();
    edits[1]->setFocus();
    EXPECT_EQ(log, QStringList({"L:deactivate:d0", "L:activate:d1"}));
    log.clear();

    // Another top-level window takes the activation, then gives it back.
    QWidget other;
    // When another top-level window takes activation, the focused form is deactivated. Giving
    // activation back reactivates that same form.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(log, QStringList({"L:deactivate:d1"}));
    log.clear();
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    EXPECT_EQ(log, QStringList({"L:activate:d1"}));
    log.clear();

    // Deleting the active form sends only the remove report.
    delete docs[1]; // the active one: removed, no stray deactivation
    EXPECT_EQ(log, QStringList({"L:remove:d1"}));
}
