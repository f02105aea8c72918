// The pace at which a progress display paints: the first update at once, then one at most every interval, the
// ones between held until they fall due.
#include "platform/screenpaint.h"

#include <gtest/gtest.h>

namespace paintpacetest {

namespace {

TEST(PaintPace, PaintsAnUpdateWhenTheLastPaintIsAnIntervalOld)
{
    constexpr qint64 interval = screenpaint::PaintPace::intervalMilliseconds;
    const struct Case {
        const char* what;
        std::vector<qint64> updates; // the moments of the updates, each painted when due
        std::vector<bool> painted;
        bool holding;                // after the last update
        qint64 untilDue;             // after the last update
    } cases[] = {
        {"the first update is painted", {0}, {true}, false, interval},
        {"updates within the interval are held", {0, 1, 10, interval - 1}, {true, false, false, false}, true, 1},
        {"one an interval after the last paint is painted", {0, 5, interval}, {true, false, true}, false, interval},
        {"the interval counts from the last paint, not the last update",
         {0, interval, interval + 20, 2 * interval - 1, 2 * interval},
         {true, true, false, false, true},
         false,
         interval},
        {"a long pause paints the next update at once", {0, 1000}, {true, true}, false, interval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qint64 now = 0;
        screenpaint::PaintPace pace([&now] { return now; });
        for (size_t i = 0; i < c.updates.size(); ++i) {
            now = c.updates[i];
            const bool due = pace.due();
            EXPECT_EQ(due, c.painted[i]) << "update " << i;
            if (due)
                pace.painted();
        }
        EXPECT_EQ(pace.holding(), c.holding);
        EXPECT_EQ(pace.untilDue(), c.untilDue);
    }
}

TEST(PaintPace, APaintMadeAtOnceStartsTheIntervalAndTakesTheHeldUpdate)
{
    qint64 now = 0;
    screenpaint::PaintPace pace([&now] { return now; });
    pace.painted();
    now = 10;
    EXPECT_FALSE(pace.due());
    EXPECT_TRUE(pace.holding());
    pace.painted(); // a new action line, painted at once, shows the held update too
    EXPECT_FALSE(pace.holding());
    now = 10 + screenpaint::PaintPace::intervalMilliseconds - 1;
    EXPECT_FALSE(pace.due());
}

} // namespace

} // namespace paintpacetest
