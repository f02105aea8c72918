/*
 * Checks how lab index values become table cells. Values are added one by one to a ValueSums;
 * labIndexStatistics (or computeStatistics with a chosen sign and minimum count) turns the sums
 * into a Statistics of optional numbers; statisticsCell then formats each of the seven rows with
 * the index's format. labTableRows lays those cells out for one layer as a landscape or portrait
 * block. The tests compare formatted cells, the unrounded numbers behind them, the minimum count
 * for a deviation, the guard against a negative variance, and the row names and progress texts.
 */
#include "labstats/labtable.h"
#include "labstats/statistics.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace statisticstest {

using namespace labstats;

namespace {

// Adds the values in the given order; an empty list gives sums with nothing added, which the "no
// value" case needs.
ValueSums sumsOf(const std::vector<float>& values)
{
    ValueSums s;
    for (float v : values)
        s.add(v);
    return s;
}

// The seven cells of one index, the range cell's paragraphs joined with "¶".
QStringList cellsOf(const std::vector<float>& values, int index)
{
    const Statistics s = labIndexStatistics(sumsOf(values), index);
    QStringList cells;
    // The row number is cast to StatisticsRow, so the cells come out in the enum's order, the same
    // order as the expected lists.
    for (int r = 0; r < statisticsRowCount; ++r)
        cells << statisticsCell(static_cast<StatisticsRow>(r), s, labIndexFormat(index)).join(u'¶');
    return cells;
}

// Worked case "four values, plus sign": the mean is 23 and S = √(20/3) = 2.58. δ = 2.58/23 =
// 0.112. γs = 1 + (1.704/2 + 4.678/16)·0.1123 = 1.128, and the standard value is 23·1.1285 =
// 25.95. With the minus sign, γs = 0.872 and the standard value is 20.05. In these cases indices 2
// and 13 take the minus sign, and index 1 the plus sign.
TEST(LabIndexStatistics, WorkedExamples)
{
    const struct {
        QString name;
        int index;
        std::vector<float> values;
        QStringList cells; // n, range, mean, S, δ, γs, standard value
    } cases[] = {
        {"four values, plus sign", 1, {20, 22, 24, 26}, {"4", "20.00-¶26.00", "23.00", "2.58", "0.112", "1.128", "25.95"}},
        {"four values, minus sign", 2, {20, 22, 24, 26}, {"4", "20.00-¶26.00", "23.00", "2.58", "0.112", "0.872", "20.05"}},
        {"index 13 has the minus sign", 13, {20, 22, 24, 26}, {"4", "20.00-¶26.00", "23.00", "2.58", "0.112", "0.872", "20.05"}},
        {"standard value from the full coefficient", 1, {18, 20, 20, 22}, {"4", "18.00-¶22.00", "20.00", "1.63", "0.082", "1.093", "21.87"}},
        {"three values: no S, δ, γs", 1, {20, 22, 24}, {"3", "20.00-¶24.00", "22.00", "—", "—", "—", "22.00"}},
        {"one value", 5, {0.812f}, {"1", "0.812", "0.812", "—", "—", "—", "0.812"}},
        {"no value", 1, {}, {"0", "¶", "—", "—", "—", "—", "—"}},
        {"all equal", 7, {30, 30, 30, 30, 30}, {"5", "30.0", "30.0", "0.0", "0.000", "1.000", "30.0"}},
        {"negative mean: δ but no γs", 10, {-0.2f, -0.3f, -0.1f, -0.2f}, {"4", "-0.30-¶-0.10", "-0.20", "0.08", "-0.408", "—", "-0.20"}},
        {"zero mean: no δ, no γs", 14, {0, 0, 0, 0}, {"4", "0.0", "0.0", "0.0", "—", "—", "0.0"}},
        {"zero mean from signed values", 10, {-1, 1, -1, 1}, {"4", "-1.00-¶1.00", "0.00", "1.15", "—", "—", "0.00"}},
        {"range above 1000", 14, {1200, 1500, 1350}, {"3", "1200.0-¶1500.0", "1350.0", "—", "—", "—", "1350.0"}},
        {"range below -1000", 14, {-1200, -1500}, {"2", "-1500.0-¶-1200.0", "-1350.0", "—", "—", "—", "-1350.0"}},
        {"a value 0 counts", 15, {0, 10, 20}, {"3", "0.0-¶20.0", "10.0", "—", "—", "—", "10.0"}},
        {"ends that differ but read the same: one value", 5, {0.8121f, 0.8124f}, {"2", "0.812", "0.812", "—", "—", "—", "0.812"}},
    };
    // The case name is printed on a mismatch, so a failing example can be found without a
    // debugger.
    for (const auto& c : cases)
        EXPECT_EQ(cellsOf(c.values, c.index), c.cells) << c.name.toStdString();
}

// In the "standard value from the full coefficient" case, 20·1.0934 gives 21.87, whereas the
// rounded 1.093 would give 21.86. That is why this test checks the numbers before formatting: the
// standard value uses the unrounded correction.
TEST(LabIndexStatistics, NumbersBehindTheCells)
{
    const Statistics s = labIndexStatistics(sumsOf({20, 22, 24, 26}), 1);
    EXPECT_EQ(s.n, 4);
    EXPECT_FLOAT_EQ(*s.mean, 23.0f);
    EXPECT_NEAR(*s.deviation, 2.5819889, 1e-6);
    EXPECT_NEAR(*s.variation, 0.1122604, 1e-6);
    EXPECT_NEAR(*s.correction, 1.0 + (1.704 / 2 + 4.678 / 16) * 0.1122604, 1e-6);
    EXPECT_NEAR(*s.standardValue, 23 * *s.correction, 1e-4);
}

// With five values, a minimum of four gives a deviation and a minimum of six does not. Without a
// deviation there is also no correction, and the standard value falls back to the mean, 10.
TEST(ComputeStatistics, CallersChooseHowManyValuesTheDeviationNeeds)
{
    const ValueSums sums = sumsOf({8, 9, 10, 11, 12});
    EXPECT_TRUE(computeStatistics(sums, {CorrectionSign::Minus, 4}).deviation.has_value());
    const Statistics six = computeStatistics(sums, {CorrectionSign::Minus, 6});
    EXPECT_FALSE(six.deviation.has_value());
    EXPECT_FALSE(six.correction.has_value());
    EXPECT_FLOAT_EQ(*six.standardValue, 10.0f);
}

TEST(ComputeStatistics, TheAbsoluteValueKeepsTheDeviationDefined)
{
    // Single-precision sums of equal values can leave Σx² − (Σx)²/n slightly negative.
    const ValueSums sums = sumsOf({0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    // Seven equal values of 0.1 with a minimum of four. The deviation must exist, must not be NaN
    // from the square root of a negative, and must stay close to zero.
    const Statistics s = computeStatistics(sums, {CorrectionSign::Plus, 4});
    ASSERT_TRUE(s.deviation.has_value());
    EXPECT_FALSE(std::isnan(*s.deviation));
    EXPECT_LT(*s.deviation, 1e-3);
}

TEST(LabTableRows, LandscapeAndPortraitBlocks)
{
    // The sums are indexed from zero, so sums[0] holds index 1 and sums[12] holds index 13.
    LabIndexSums sums{};
    for (float v : {20.f, 22.f, 24.f, 26.f}) {
        sums[0].add(v);
        sums[12].add(v);
    }
    sums[1].add(1.9f); // index 2: shown in the landscape table only

    const auto landscape = labTableRows(LabTableLayout::Landscape, "③", "粉质黏土、黏土", sums);
    // Landscape has seven statistics rows of 19 cells. The layer number, the soil name and the row
    // name come first. Then index k sits in cell k + 2, so index 1 is in cell 3, index 2 in cell 4
    // and index 13 in cell 15.
    ASSERT_EQ(landscape.size(), 7);
    for (const auto& row : landscape)
        EXPECT_EQ(row.size(), 19);
    EXPECT_EQ(landscape[0][0], QStringList{"③"});
    EXPECT_EQ(landscape[0][1], QStringList{"粉质黏土、黏土"});
    // The layer number stands only in the block's first row; the rows below carry an empty cell.
    EXPECT_EQ(landscape[1][0], QStringList{""});
    EXPECT_EQ(landscape[0][2], QStringList{"样本数(n)"});
    EXPECT_EQ(landscape[6][2], QStringList{"标准值(x)"});
    EXPECT_EQ(landscape[0][3], QStringList{"4"});
    EXPECT_EQ(landscape[0][4], QStringList{"1"});
    EXPECT_EQ(landscape[6][3], QStringList{"25.95"});
    EXPECT_EQ(landscape[6][15], QStringList{"20.05"}); // index 13
    EXPECT_EQ(landscape[1][5], (QStringList{"", ""})); // index 3 without values: a paragraph break only
    EXPECT_EQ(landscape[0][18], QStringList{""});

    const auto portrait = labTableRows(LabTableLayout::Portrait, "③", "粉质黏土", sums);
    ASSERT_EQ(portrait.size(), 7);
    for (const auto& row : portrait)
        EXPECT_EQ(row.size(), 14);
    // Portrait has 14 cells. Index 1 is in cell 3 and index 13 in cell 10. Cell 4 holds index 5,
    // whose count of 0 shows that index 2 is left out.
    EXPECT_EQ(portrait[6][3], QStringList{"25.95"}); // index 1
    EXPECT_EQ(portrait[6][10], QStringList{"20.05"}); // index 13 in cell 11
    EXPECT_EQ(portrait[0][4], QStringList{"0"});      // index 5, not index 2
}

// Each row has a table name and a text shown in the progress window while that row is being
// filled; both are checked in enum order.
TEST(LabTableRows, RowNamesAndProgressTexts)
{
    const QStringList names = {"样本数(n)", "范围值", "平均值", "标准差(S)", "变异系数(δ)", "修正系数(γs)", "标准值(x)"};
    const QStringList progress = {"各指标样本数", "各指标范围值", "各指标平均值", "各指标标准差（S）",
                                  "各指标变异系数（δ）", "各指标修正系数（γs）", "各指标标准值（x）"};
    for (int r = 0; r < statisticsRowCount; ++r) {
        EXPECT_EQ(statisticsRowName(static_cast<StatisticsRow>(r)), names[r]);
        EXPECT_EQ(statisticsProgressText(static_cast<StatisticsRow>(r)), progress[r]);
    }
}

} // namespace

} // namespace statisticstest
