#include "layerdata/layerextraction.h"
#include "platform/runtimerules.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace layerextractiontest {

using namespace layerdata;
using namespace record;

using runtime::val;

namespace {

// A borehole with per-layer states, water contents and capacities filled from its descriptions.
BoreholeBlock filled(BoreholeBlock b, const QString& collar)
{
    b.header[BoreholeBlock::CollarElevation] = collar;
    for (qsizetype i = 0; i < b.layers[BoreholeBlock::LayerNumber].size(); ++i) {
        const QString n = b.layers[BoreholeBlock::LayerNumber][i];
        b.layers[BoreholeBlock::Genesis] << "Q4al";
        b.layers[BoreholeBlock::StateDensity] << (n == "2" && i > 1 ? "硬塑" : "可塑");
        b.layers[BoreholeBlock::WaterContent] << "湿";
        b.layers[BoreholeBlock::AllowableBearing] << "1" + n + "0";
        b.layers[BoreholeBlock::SideFriction] << "3" + n;
    }
    return b;
}

} // namespace

TEST(LayerCharacteristics, RowsPerBoreholeWithElevationsNotesAndRemarks)
{
    const QString text = testProjectText({
        filled(testBorehole("ZK1", {{"2.30", "1", "素填土：杂色"}, {"5.80", "2", "粉质粘土：灰褐色"}, {"8.00", "3", "中砂"}}),
               "100.50"),
        // Layer 2 twice with 砂 between: top from the first, bottom and texts from the second.
        filled(testBorehole("ZK2", {{"1.20", "1", "耕土"}, {"3.50", "2", "粘土：黄褐色"}, {"4.10", "2.5", "砂"},
                                    {"6.00", "2", "粘土 ，灰色"}}),
               "50"),
        filled(testBorehole("ZK3", {{"1.00", "1", "耕土"}}), "10"),                     // stops above: 未揭至
        filled(testBorehole("ZK4", {{"1.00", "1", "耕土"}, {"4.00", "3.1", "砂"}}), "x"), // deeper, no 2: 缺失
    });
    const LayerWalk walk(text);
    const LayerCharacteristics layer = collectlayercharacteristics(walk, "0002.0");
    ASSERT_EQ(layer.rows.size(), 4);
    EXPECT_EQ(layer.rows[0].characteristicsItems(),
              (QStringList{"ZK1", "98.20", "94.70", "3.50", "  粉质粘土：灰褐色", "可塑", "湿", "120", ""}));
    EXPECT_EQ(layer.rows[1].characteristicsItems(),
              (QStringList{"ZK2", "48.80", "44.00", "4.80", "  粘土 ，灰色\r\n*注：含砂夹层。", "硬塑", "湿", "120",
                           "未揭穿"}));
    const QString padded = QString(16, ' ') + "—";
    EXPECT_EQ(layer.rows[2].characteristicsItems(),
              (QStringList{"ZK3", "—", "—", "—", padded, "—", "—", "—", "未揭至"}));
    EXPECT_EQ(layer.rows[3].remark, "缺失");
    EXPECT_EQ((QList<bool>{layer.rows[0].present, layer.rows[1].present, layer.rows[2].present, layer.rows[3].present}),
              (QList<bool>{true, true, false, false}));
    EXPECT_EQ(layer.soilNames, (QStringList{"粉质粘土", "粘土"}));
    EXPECT_EQ(layer.states, (QStringList{"**可塑**", "**可塑****硬塑**"}));

    // The distribution: genesis, the top depth as typed (of the first occurrence, like the top elevation beside
    // it), side friction.
    const LayerCharacteristics distribution = collectlayerdistribution(walk, "2");
    EXPECT_EQ(distribution.rows[1].distributionItems(),
              (QStringList{"ZK2", "Q4al", "1.20", "48.80", "44.00", "4.80", "  粘土 ，灰色\r\n*注：含砂夹层。", "硬塑",
                           "湿", "120", "32", "未揭穿"}));
    EXPECT_EQ(distribution.rows[2].distributionItems().size(), 12);
    EXPECT_TRUE(distribution.states.isEmpty());

    // The narrative's rows are the distribution's but for the texts only the tables show, which a borehole with
    // the layer leaves empty there.
    for (const QString item : {"1", "2", "2.5", "3", "3.1"}) {
        const LayerCharacteristics full = collectlayerdistribution(walk, item);
        const LayerCharacteristics narrative = collectlayernarrativerows(walk, item);
        EXPECT_EQ(narrative.soilNames, full.soilNames) << item.toStdString();
        ASSERT_EQ(narrative.rows.size(), full.rows.size()) << item.toStdString();
        for (qsizetype r = 0; r < full.rows.size(); ++r) {
            BoreholeLayerRow expected = full.rows[r];
            if (expected.present) {
                EXPECT_EQ(narrative.rows[r].topElevationValue, float(val(expected.topElevation)));
                EXPECT_EQ(narrative.rows[r].thicknessValue, float(val(expected.thickness)));
                expected.topElevation = expected.bottomElevation = expected.thickness = QString();
                expected.bearing = expected.sideFriction = QString();
            }
            EXPECT_EQ(narrative.rows[r].distributionItems(), expected.distributionItems()) << item.toStdString();
            EXPECT_EQ(narrative.rows[r].present, expected.present) << item.toStdString();
        }
    }

    // An elevation that is no number counts as 0.
    const LayerCharacteristics sand = collectlayercharacteristics(walk, "3.1");
    EXPECT_EQ(sand.rows[3].topElevation, "-1.00");
    EXPECT_TRUE(collectlayercharacteristics(LayerWalk(testProjectText({})), "1").rows.isEmpty());
}

} // namespace layerextractiontest
