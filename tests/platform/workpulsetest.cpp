// Beats of long work reach the listener of the thread doing it, the first at once and the later ones at a pace; a
// listener made inside another listens until it ends; a helper thread's beats and the beats made while the listener
// paints reach nobody.
#include "platform/workpulse.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <thread>

namespace workpulsetest {

namespace {

TEST(WorkPulse, ABeatWithoutAListenerDoesNothing)
{
    workpulse::beat(); // nothing to call, nothing to fail
    int calls = 0;
    {
        workpulse::Listening listening([&calls] { ++calls; });
    }
    workpulse::beat();
    EXPECT_EQ(calls, 0);
}

TEST(WorkPulse, TheFirstBeatIsPassedOnAtOnceAndTheNextOnlyAfterThePace)
{
    int calls = 0;
    workpulse::Listening listening([&calls] { ++calls; });
    QElapsedTimer clock;
    clock.start();
    workpulse::beat();
    EXPECT_EQ(calls, 1);
    workpulse::beat();
    workpulse::beat();
    // Within the pace of the first call none is passed on; a machine that stalled for the whole pace proves nothing.
    if (clock.elapsed() < workpulse::Listening::intervalMilliseconds) {
        EXPECT_EQ(calls, 1);
    }
}

TEST(WorkPulse, AListenerInsideAnotherListensUntilItEnds)
{
    workpulse::setPulseTrial({true, {}});
    const auto cleared = qScopeGuard([] { workpulse::setPulseTrial({}); });
    int outer = 0;
    int inner = 0;
    workpulse::Listening outside([&outer] { ++outer; });
    workpulse::beat();
    {
        workpulse::Listening inside([&inner] { ++inner; });
        workpulse::beat();
        workpulse::beat();
    }
    workpulse::beat();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
}

TEST(WorkPulse, HelperThreadsAndTheListenersOwnBeatsReachNobody)
{
    workpulse::setPulseTrial({true, {}});
    const auto cleared = qScopeGuard([] { workpulse::setPulseTrial({}); });
    int calls = 0;
    // The painting itself may run work that beats: it is not called again from inside.
    workpulse::Listening listening([&calls] {
        ++calls;
        workpulse::beat();
    });
    std::thread helper([] {
        for (int k = 0; k < 100; ++k)
            workpulse::beat();
    });
    helper.join();
    EXPECT_EQ(calls, 0);
    workpulse::beat();
    EXPECT_EQ(calls, 1);
}

} // namespace

} // namespace workpulsetest
