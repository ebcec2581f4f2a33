/*
 * Tests the delete confirmation. A single childless topic is deleted without asking; otherwise one
 * scripted "删除提示" dialog decides. Its "下次不再提示" box stops later asking only when the deletion was
 * confirmed. The static no-tip flag is shared by every test, so each test resets it at start and
 * end.
 */
#include "DialogTestSupport.h"

#include "CVScriptedPrompt.h"
#include "FDelTip.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

std::function<void(QDialog *)> CheckNoTip(bool on)
{
    return [on](QDialog *d) { Find<QCheckBox>(d, "chkNoTip")->setChecked(on); };
}

class DelTip : public ::testing::Test
{
protected:
    void SetUp() override { TfrmDelTip::SetNotDelTip(false); }
    void TearDown() override { TfrmDelTip::SetNotDelTip(false); }
    CVScriptedPrompt prompt;
};

} // namespace

TEST_F(DelTip, SingleChildlessTopicNeverAsks)
{
    EXPECT_TRUE(TfrmDelTip::ConfirmDelete(false));
    EXPECT_TRUE(prompt.requests.isEmpty());
}

TEST_F(DelTip, AnswersAndTheNoTipBox)
{
    struct Case
    {
        const char *name;
        std::function<int(QDialog *)> answer;
        bool deletes;
        bool stopsAsking;
    };
    // Only pressing btnOK with the box ticked turns asking off; cancelling or dismissing with the
    // box ticked leaves the flag false.
    const Case cases[] = {
        {"删除", Press("btnOK"), true, false},
        {"删除 with 下次不再提示", Press("btnOK", CheckNoTip(true)), true, true},
        {"取消 with 下次不再提示", Press("btnCancel", CheckNoTip(true)), false, false},
        {"Esc or close box with 下次不再提示", Dismiss(CheckNoTip(true)), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with asking on and an empty request log, because both the flag and the
        // prompt's log outlive a case.
        TfrmDelTip::SetNotDelTip(false);
        prompt.requests.clear();
        prompt.dialogAnswers.enqueue(c.answer);
        EXPECT_EQ(TfrmDelTip::ConfirmDelete(true), c.deletes);
        ASSERT_EQ(prompt.requests.size(), 1);
        EXPECT_EQ(prompt.requests[0].text, QStringLiteral("删除提示"));
        EXPECT_EQ(TfrmDelTip::NotDelTip(), c.stopsAsking);
        EXPECT_EQ(Find<QLabel>(TfrmDelTip::Instance(), "lblTip")->text(),
                  QStringLiteral("是否要删除选中的这些节点和它们相关的所有子节点？"));
    }
}

TEST_F(DelTip, OnceStoppedTheRunDeletesWithoutAskingAndTheBoxKeepsItsState)
{
    prompt.dialogAnswers.enqueue(Press("btnOK", CheckNoTip(true)));
    ASSERT_TRUE(TfrmDelTip::ConfirmDelete(true));
    // The second call returns true without showing a dialog, so the request count stays at one.
    EXPECT_TRUE(TfrmDelTip::ConfirmDelete(true));
    EXPECT_EQ(prompt.requests.size(), 1);
    EXPECT_TRUE(Find<QCheckBox>(TfrmDelTip::Instance(), "chkNoTip")->isChecked());

    // A later showing starts unconfirmed: closing it deletes nothing.
    TfrmDelTip::SetNotDelTip(false);
    prompt.dialogAnswers.enqueue(Dismiss());
    EXPECT_FALSE(TfrmDelTip::ConfirmDelete(true));
}
