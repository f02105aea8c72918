/*
 * Checks that report::reportDateText spells a date in Chinese numerals, the year digit by digit
 * with ○ for zero, against fixed dates.
 */
#include "report/reportdate.h"

#include <gtest/gtest.h>

namespace reportdatetest {

// A lone ten is expected as 一十 (2010-10-10 gives 一十月一十日), while 11 and 12 open with 十 and 20 and
// 30 end with it.
TEST(ReportDate, WritesEveryYearDigitAndTheMonthAndDayRules)
{
    const struct {
        QDate date;
        const char* text;
    } cases[] = {
        {QDate(2007, 3, 15), "二○○七年三月十五日"},
        {QDate(2024, 2, 29), "二○二四年二月二十九日"},
        {QDate(2010, 10, 10), "二○一○年一十月一十日"},
        {QDate(2008, 10, 1), "二○○八年一十月一日"},
        {QDate(2026, 12, 20), "二○二六年十二月二十日"},
        {QDate(2031, 11, 30), "二○三一年十一月三十日"},
        {QDate(2019, 1, 31), "二○一九年一月三十一日"},
        {QDate(2020, 5, 11), "二○二○年五月十一日"},
    };
    // The ISO date names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(report::reportDateText(c.date).toStdString(), c.text) << c.date.toString(Qt::ISODate).toStdString();
}

} // namespace reportdatetest
