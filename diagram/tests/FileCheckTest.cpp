// A file's check on a thread of its own while the window waits: its answer
// and its failure reach the opener, and a cancel stops it.
#include "CVError.h"
#include "CVFileCheck.h"
#include "CVOpenProgress.h"
#include "CVWorkPulse.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<bool> g_stopped{false};

// Reads forever, breathing as a reader of a large file does, until it is
// abandoned.
bool EndlessCheck(const QString &)
{
    try {
        for (;;)
            TCVWorkPulse::Breathe();
    } catch (const TCVWorkAbandoned &) {
        g_stopped = true;
        throw;
    }
}

} // namespace

TEST(FileCheck, TheCheckAnswersAsItsValidatorAndItsFailurePassesOn)
{
    struct TCase
    {
        const char *name;
        TCVFileValidator validate;
        bool answer;
        const char *failure;
    };
    const TCase cases[] = {
        {"valid", [](const QString &) { return true; }, true, nullptr},
        {"not of its kind", [](const QString &) { return false; }, false, nullptr},
        {"no validator", nullptr, false, nullptr},
        {"unreadable", [](const QString &) -> bool { throw CVError(QStringLiteral("读取失败")); }, false,
         "读取失败"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TCVFileCheck check(c.validate, QStringLiteral("map.cv"));
        if (!c.failure) {
            EXPECT_EQ(check.Wait(), c.answer);
            continue;
        }
        try {
            check.Wait();
            ADD_FAILURE() << "the failure did not pass on";
        } catch (const CVError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.failure));
        }
    }
}

TEST(FileCheck, ACancelWhileTheFileIsCheckedStopsTheCheckAtItsNextStep)
{
    // The window's pulse, cancelled by the user at its third call.
    int pulses = 0;
    TCVWorkPulse pulse([&](qint64) {
        if (++pulses == 3)
            throw TCVOpenCancelled();
    }, 10);

    g_stopped = false;
    {
        TCVFileCheck check(EndlessCheck, QStringLiteral("large.cv"));
        EXPECT_THROW(check.Wait(), TCVOpenCancelled);
        EXPECT_TRUE(g_stopped) << "the check ran on after the cancel";
    }

    // A check nobody waits for (the window failed first) stops as it goes.
    g_stopped = false;
    {
        TCVFileCheck check(EndlessCheck, QStringLiteral("large.cv"));
    }
    EXPECT_TRUE(g_stopped);

    // The next check runs in full.
    TCVFileCheck next([](const QString &) {
        for (int i = 0; i < 100000; ++i)
            TCVWorkPulse::Breathe();
        return true;
    }, QStringLiteral("other.cv"));
    EXPECT_TRUE(next.Wait());
}
