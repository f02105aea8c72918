/*
 * Checks how the report code gathers one layer's penetration tests, and their bearing capacities,
 * from a project text. projectWith builds a fixed two-borehole project in which only the SPT and
 * heavy test lists change. Each test passes a layer number, a kind and the correction setting to
 * collectlayerpenetrationtests or collectlayerpenetrationbearing. flat lays each resulting group
 * out as six strings, so a whole result compares in one expectation, and most tests loop over a
 * table of cases.
 */
#include "report/penetrationtests.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace penetrationteststest {

using namespace record;
using namespace report;

namespace {

// The arguments follow BoreholeTest's field order: blow counts, top, bottom, rod length and
// corrected value.
BoreholeTest test(const QString& blows, const QString& top, const QString& bottom, const QString& rod,
                  const QString& corrected)
{
    return {blows, top, bottom, rod, corrected};
}

// ZK1: 粉土 0-5 m (layer 2), 中砂 5-9 m (layer 3); ZK2: 粉土 0-3 m (layer 2), 黏土 3-4 m (layer 4), 粉土 4-6 m
// (layer 2 again), the deepest.
QString projectWith(const QList<BoreholeTest>& zk1Spt, const QList<BoreholeTest>& zk1Heavy,
                    const QList<BoreholeTest>& zk2Spt = {}, const QList<BoreholeTest>& zk2Heavy = {})
{
    // Soil names are the text before a full-width colon or comma, so 粉土：稍密 gives 粉土 and 中砂，中密
    // gives 中砂.
    BoreholeBlock zk1 = testBorehole("ZK1", {{"5.00", "2", "粉土：稍密"}, {"9.00", "3", "中砂，中密"}});
    zk1.sptTests = zk1Spt;
    zk1.heavyTests = zk1Heavy;
    BoreholeBlock zk2 =
        testBorehole("ZK2", {{"3.00", "2", "粉土：松散"}, {"4.00", "4", "黏土"}, {"6.00", "2", "粉砂：稍密"}});
    zk2.sptTests = zk2Spt;
    zk2.heavyTests = zk2Heavy;
    return testProjectText({zk1, zk2});
}

QStringList flat(const QList<PenetrationGroup>& groups)
{
    QStringList items;
    for (const PenetrationGroup& g : groups)
        items << g.borehole << g.measured << g.top << g.bottom << g.rodLength << g.used;
    return items;
}

TEST(PenetrationTests, SptGroupsTakeTheCountUsedByTheSetting)
{
    // The third test, at 6.15-6.45 m, lies in layer 3 and so is left out of layer 2's groups.
    const layerdata::LayerWalk walk(projectWith({test("12", "2.15", "2.45", "3.5", "11.6"), test("15", "4.15", "4.45", "5.5", "13.9"),
                                      test("20", "6.15", "6.45", "7.5", "17.8")},
                                     {}));
    // With the setting on, the used value is the corrected one, 11.6 and 13.9; with it off, the
    // used value repeats the measured count.
    const struct {
        bool autocorrect;
        QStringList items;
    } cases[] = {
        {true, {"ZK1", "12", "2.15", "2.45", "3.5", "11.6", "ZK1", "15", "4.15", "4.45", "5.5", "13.9"}},
        {false, {"ZK1", "12", "2.15", "2.45", "3.5", "12", "ZK1", "15", "4.15", "4.45", "5.5", "15"}},
    };
    for (const auto& c : cases) {
        const LayerPenetrationTests found = collectlayerpenetrationtests(walk, "0002.0", PenetrationKind::Spt, c.autocorrect);
        EXPECT_EQ(flat(found.groups), c.items);
        EXPECT_EQ(found.soilNames, QStringList{"粉土"});
        for (const PenetrationGroup& g : found.groups)
            EXPECT_EQ(g.soil, "粉土");
    }
    // A layer without tests, or a kind with no tests at all, gives no groups rather than failing.
    EXPECT_TRUE(collectlayerpenetrationtests(walk, "0004.0", PenetrationKind::Spt, true).groups.isEmpty());
    EXPECT_TRUE(collectlayerpenetrationtests(walk, "0002.0", PenetrationKind::HeavyDpt, true).groups.isEmpty());
}

TEST(PenetrationTests, HeavySeriesGiveOneGroupPerTenCentimetres)
{
    // A heavy series of n comma-separated counts over top-bottom becomes n groups of 10 cm each,
    // pairing each count with the corrected value at the same position; for example 5,7,9 at
    // 3.00-3.30 gives 3.00-3.10, 3.10-3.20 and 3.20-3.30.
    const struct {
        QString name;
        BoreholeTest series;
        bool autocorrect;
        QStringList items;
    } cases[] = {
        {"corrected values used, the last bottom as typed",
         test("5,7,9", "3.00", "3.3", "4.5", "5.0,6.9,8.7"), true,
         {"ZK1", "5", "3.00", "3.10", "4.5", "5.0", "ZK1", "7", "3.10", "3.20", "4.5", "6.9", "ZK1", "9", "3.20",
          "3.3", "4.5", "8.7"}},
        {"the measured values used", test("5,7,9", "3.00", "3.30", "4.5", "5.0,6.9,8.7"), false,
         {"ZK1", "5", "3.00", "3.10", "4.5", "5", "ZK1", "7", "3.10", "3.20", "4.5", "7", "ZK1", "9", "3.20", "3.30",
          "4.5", "9"}},
        {"full-width commas split alike", test("5，7，9", "3.00", "3.30", "4.5", "5.0,6.9,8.7"), true,
         {"ZK1", "5", "3.00", "3.10", "4.5", "5.0", "ZK1", "7", "3.10", "3.20", "4.5", "6.9", "ZK1", "9", "3.20",
          "3.30", "4.5", "8.7"}},
        {"mixed commas split alike", test("12，15,18", "3.00", "3.30", "4.5", "11.0，13.8,16.6"), true,
         {"ZK1", "12", "3.00", "3.10", "4.5", "11.0", "ZK1", "15", "3.10", "3.20", "4.5", "13.8", "ZK1", "18",
          "3.20", "3.30", "4.5", "16.6"}},
        {"a short corrected list is not taken again from its start", test("5,7,9", "3.00", "3.30", "4.5", "5.0"),
         true,
         {"ZK1", "5", "3.00", "3.10", "4.5", "5.0", "ZK1", "7", "3.10", "3.20", "4.5", "", "ZK1", "9", "3.20",
          "3.30", "4.5", ""}},
        {"one value", test("50.125", "2.00", "2.10", "3.0", "48.2"), true,
         {"ZK1", "50.125", "2.00", "2.10", "3.0", "48.2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case puts its single series into ZK1 alone, where both 2.00 m and 3.00 m lie in
        // layer 2.
        const layerdata::LayerWalk walk(projectWith({}, {c.series}));
        const LayerPenetrationTests found =
            collectlayerpenetrationtests(walk, "0002.0", PenetrationKind::HeavyDpt, c.autocorrect);
        EXPECT_EQ(flat(found.groups), c.items);
        EXPECT_EQ(found.soilNames, QStringList{"粉土"});
    }
}

TEST(PenetrationTests, ATestLiesInTheLayerOfItsMidDepth)
{
    // ZK2's tests have mid-depths 1.15, 3.65 and 6.65 m, giving layer 2, layer 4 and, below the
    // hole's 6.00 m bottom, the lower layer 2.
    const layerdata::LayerWalk walk(projectWith({test("10", "4.80", "5.20", "", "10"), test("11", "5.00", "5.40", "", "11"),
                                      test("12", "8.90", "9.50", "", "12")},
                                     {},
                                     {test("13", "1.00", "1.30", "", "13"), test("14", "3.50", "3.80", "", "14"),
                                      test("15", "6.50", "6.80", "", "15")}));
    const struct {
        QString layer;
        QStringList measured;
        QStringList soils;
    } cases[] = {
        // ZK1: mid 5.00 is the bottom of layer 2; mid 5.20 lies in 3, as does 9.20 below the hole's last layer.
        // ZK2: layer 2 at two places, the upper first, each test with the soil of its own place.
        {"0002.0", {"10", "13", "15"}, {"粉土", "粉砂"}},
        {"0003.0", {"11", "12"}, {"中砂"}},
        {"0004.0", {"14"}, {"黏土"}},
    };
    for (const auto& c : cases) {
        const LayerPenetrationTests found = collectlayerpenetrationtests(walk, c.layer, PenetrationKind::Spt, true);
        QStringList measured;
        for (const PenetrationGroup& g : found.groups)
            measured << g.measured;
        EXPECT_EQ(measured, c.measured) << c.layer.toStdString();
        // soilNames lists each distinct soil once, in the order the groups first meet it.
        EXPECT_EQ(found.soilNames, c.soils) << c.layer.toStdString();
    }
    // The bare number 2 finds the same three groups as 0002.0.
    const LayerPenetrationTests upper = collectlayerpenetrationtests(walk, "2", PenetrationKind::Spt, true);
    ASSERT_EQ(upper.groups.size(), 3);
    // Groups 1 and 2 are ZK2's tests at 1.15 m and 6.65 m.
    EXPECT_EQ(upper.groups[1].soil, "粉土");
    EXPECT_EQ(upper.groups[2].soil, "粉砂");
}

// Each line gives a soil, a row name and the capacities for N = 1, 2, 3 and so on; empty fields
// hold no value, and 中砂's line holds none that is a number.
const QString kAssignments = QStringLiteral("岩土名称,承载力行名,N=1起各击数的承载力\r\n"
                                            "粉土,中密,100,120,140,160,180,200,\r\n"
                                            "粉砂,稍密,,,150,170,\r\n"
                                            "中砂,无值,未定,,\r\n");

TEST(PenetrationBearing, OneRowPerBoreholeWithACapacityPerGroup)
{
    // ZK1's test at 1.15 m and ZK2's at 1.15 m lie in 粉土, and ZK2's heavy series at 4.50-4.80 m
    // lies in the lower layer 2, which is 粉砂.
    const layerdata::LayerWalk walk(projectWith({test("3", "1.00", "1.30", "2.5", "3"), test("反弹", "2.00", "2.30", "3.5", "反弹")},
                                     {},
                                     {test("4.5", "1.00", "1.30", "2.5", "4.5")},
                                     {test("2，5,7", "4.50", "4.80", "6.0", "2.0,5.0")}));
    const tables::PenetrationCapacities capacities(kAssignments);

    const LayerPenetrationBearing spt =
        collectlayerpenetrationbearing(walk, "0002.0", PenetrationKind::Spt, true, capacities);
    // The result has one entry per borehole that has tests in the layer, in borehole order.
    ASSERT_EQ(spt.boreholes.size(), 2);
    EXPECT_EQ(spt.boreholes[0].borehole, "ZK1");
    EXPECT_EQ(spt.boreholes[0].groups.size(), 2);
    // N = 3 in 粉土 reads 140 directly, and the rebound gets 舍弃 in place of a capacity.
    EXPECT_EQ(spt.boreholes[0].capacities, (QStringList{"140", "舍弃"}));
    EXPECT_EQ(spt.boreholes[1].borehole, "ZK2");
    // N = 4.5 lies halfway between 粉土's 160 at N = 4 and 180 at N = 5, which gives 170.
    EXPECT_EQ(spt.boreholes[1].capacities, QStringList{"170"});
    EXPECT_TRUE(spt.unusableSoil.isEmpty());

    // 粉砂 holds its first value below it; the interval without a corrected value has no capacity.
    const LayerPenetrationBearing heavy =
        collectlayerpenetrationbearing(walk, "0002.0", PenetrationKind::HeavyDpt, true, capacities);
    ASSERT_EQ(heavy.boreholes.size(), 1);
    // 2.0 lies below 粉砂's first value, 150 at N = 3, and 5.0 lies past its last value, 170 at N =
    // 4; each takes that nearest value.
    EXPECT_EQ(heavy.boreholes[0].capacities, (QStringList{"150", "170", "舍弃"}));
    EXPECT_EQ(heavy.tests.groups.size(), 3);

    // A soil without a line has empty capacities; one whose line holds no value stops the collection.
    const LayerPenetrationBearing none =
        collectlayerpenetrationbearing(walk, "0002.0", PenetrationKind::Spt, true, tables::PenetrationCapacities());
    EXPECT_EQ(none.boreholes[0].capacities, (QStringList{"", "舍弃"}));
    // Layer 4 holds none of these tests, so no borehole entries are made.
    EXPECT_TRUE(collectlayerpenetrationbearing(walk, "0004.0", PenetrationKind::Spt, true, capacities).boreholes.isEmpty());
}

TEST(PenetrationBearing, ALineWithoutValuesStopsTheCollection)
{
    // The 12 at 6.00-6.30 m lies in layer 3, 中砂, whose line has no numeric capacity.
    const layerdata::LayerWalk walk(projectWith({test("3", "1.00", "1.30", "2.5", "3"), test("12", "6.00", "6.30", "", "12")}, {}));
    const LayerPenetrationBearing found =
        collectlayerpenetrationbearing(walk, "0003.0", PenetrationKind::Spt, true, tables::PenetrationCapacities(kAssignments));
    EXPECT_EQ(found.unusableSoil, "中砂");
}

} // namespace

} // namespace penetrationteststest
