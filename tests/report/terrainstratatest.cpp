/*
 * Tests the terrain and strata texts of the report: the elevation and slope sentences built from
 * lists of collars and slopes, the slopes taken between neighbouring boreholes of geological
 * sections, the list of layers under three label styles, and the per-layer paragraphs of the
 * example project. Project texts come from reportProjectText or from the example file. Each text
 * is read twice, by layerdata::LayerWalk for the layers and by
 * ProjectDocument::fromText(...).sectionList() for the sections, and the builders take both
 * results together.
 */
#include "report/terrainstrata.h"
#include "platform/textfile.h"
#include "report/layernarrative.h"
#include "tests/report/reportprojecttext.h"

#include <gtest/gtest.h>

#include <QDir>

namespace terrainstratatest {

using namespace project;
using namespace report;

// A spread of collar elevations up to 0.2 m gives the one-level sentence with the highest value:
// 12.35 and 12.50 differ by 0.15, so the sentence says 12.50m. Larger spreads name the highest and
// lowest boreholes, and on a tie the later borehole is named.
TEST(TerrainText, ElevationSentence)
{
    struct Case {
        const char* name;
        QList<Collar> collars;
        QString sentence;
    };
    const Case cases[] = {
        {"within 0.2 m", {{"ZK1", 12.35f}, {"ZK2", 12.50f}}, "场地地平标高12.50m，相对高差小于0.2m，"},
        {"the later borehole wins a tie, both elevations to the centimetre",
         {{"ZK1", 10.00f}, {"ZK2", 12.30f}, {"ZK3", 12.30f}},
         "场地地形标高最高12.30m，位于ZK3处，标高最低10.00m，位于ZK1处，相对高差2.30m，"},
        {"a tie at the bottom goes to the later borehole too", {{"ZK1", 8.5f}, {"ZK2", 12.3f}, {"ZK3", 8.5f}},
         "场地地形标高最高12.30m，位于ZK2处，标高最低8.50m，位于ZK3处，相对高差3.80m，"},
        {"one borehole", {{"ZK1", 35.86f}}, "场地地平标高35.86m，相对高差小于0.2m，"},
        // Nothing to say, rather than a site level of 0.00 m.
        {"no borehole", {}, ""},
    };
    // Each case's name is streamed into the failure message, so a failing case can be told apart
    // from the others.
    for (const Case& c : cases)
        EXPECT_EQ(elevationsentence(c.collars), c.sentence) << c.name;
}

// Slopes are rise over run. In the spread case, 0.2, 0.15 and 0.1 are angles of about 11.3°, 8.5°
// and 5.7°, which the expected sentence shows as 12°, 9° and 6°. An empty list and slopes under 1°
// both read as flat.
TEST(TerrainText, SlopeSentence)
{
    struct Case {
        const char* name;
        QList<float> slopes;
        QString sentence;
    };
    const Case cases[] = {
        {"no section", {}, "地形平坦。"},
        {"all on one level", {0, 0, 0}, "地形平坦。"},
        {"below 1°", {0.01f}, "地形平坦。"},
        {"gentle", {0.05f, 0.03f}, "地形总体变化坡度小于3°，地势平缓。"},
        {"spread angles", {0.2f, 0.15f, 0.1f}, "地形变化坡度一般为6～9°，最大坡度约12°。"},
        {"close angles and a steep pair", {0.2f, 0.03f, 0.025f}, "地形变化坡度1～12°，一般约为2°。"},
        {"zero slopes keep their place", {0, 0.3f, 0}, "地形变化坡度0～17°，一般约为0°。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terrainslopesentence(c.slopes), c.sentence) << c.name;
}

TEST(TerrainText, SlopesOfNeighboursInTheSections)
{
    // The sections carry their own elevations, which differ from the collars. The slopes therefore
    // follow the section values, while the elevation sentence follows the collars. ZK9 has no
    // borehole record.
    const QString text = reportProjectText(
        {reportBorehole("ZK1", "10.00", {{"1.00", "1", "粉土"}}), reportBorehole("ZK2", "12.30", {{"1.00", "1", "粉土"}}),
         reportBorehole("ZK3", "12.30", {{"1.00", "1", "粉土"}})},
        {{"1-1'", {{"ZK1", "0", "10.00"}, {"ZK2", "20.00", "12.00"}, {"ZK3", "0", "12.50"}}},
         {"2-2'", {{"ZK9", "0", "30.00"}}},
         {"3-3'", {{"ZK3", "0", "12.50"}, {"ZK1", "10.00", "10.50"}}}});
    const QList<ProjectDocument::Section> sections = ProjectDocument::fromText(text).sectionList();
    // 2 m over 20 m; 0.5 m over a spacing of 0, taken as 0.5 m; the single-borehole section adds nothing; the
    // last borehole of a section is not paired with the first of the next.
    EXPECT_EQ(terrainslopes(sections), (QList<float>{0.1f, 1.0f, 0.2f}));
    // The slopes 0.1, 1.0 and 0.2 are about 5.7°, 45° and 11.3°. They give the range 6～12° with
    // 45° as the largest, next to the collar sentence for 10.00 m and 12.30 m.
    EXPECT_EQ(buildterraintext(layerdata::LayerWalk(text), sections),
              "场地地形标高最高12.30m，位于ZK3处，标高最低10.00m，位于ZK1处，相对高差2.30m，"
              "地形变化坡度一般为6～12°，最大坡度约45°。");

    // A section elevation that is no number pairs nothing on either side of it.
    const QList<ProjectDocument::Section> broken = {
        {"1-1'", "200", "100", {{"ZK1", "0", "10"}, {"ZK2", "20", "?"}, {"ZK3", "20", "12"}}, true}};
    EXPECT_TRUE(terrainslopes(broken).isEmpty());

    // A project without boreholes gets no terrain text at all.
    EXPECT_EQ(buildterraintext(layerdata::LayerWalk(reportProjectText({})), {}), "");
}

// A layer's name is the text of its description before "：" or "，". Layer 2.1 is named 淤泥质土 in ZK1
// and 粉土 in ZK2; both names are listed, and its label follows only the last one.
TEST(StrataList, EveryLayerWithItsNamesAndLabel)
{
    const QString text = reportProjectText({
        reportBorehole("ZK1", "20", {{"1.00", "1", "杂填土：杂色"}, {"3.00", "2", "粉质黏土：褐黄色"},
                                     {"5.00", "2.1", "淤泥质土：灰色"}}),
        reportBorehole("ZK2", "20", {{"1.00", "1", "杂填土"}, {"4.00", "2.1", "粉土，灰色"}, {"6.00", "3", ""}}),
    });
    const layerdata::LayerWalk walk(text);
    struct Case {
        int style;
        QString text;
    };
    // A layer without a description has its label alone.
    const Case cases[] = {
        {1, "自上而下，场地岩土层主要有杂填土（①）、粉质黏土（②）、淤泥质土、粉土（②-1）、（③）。"},
        {4, "自上而下，场地岩土层主要有杂填土（1）、粉质黏土（2）、淤泥质土、粉土（2-①）、（3）。"},
        {3, "自上而下，场地岩土层主要有杂填土（A）、粉质黏土（B）、淤泥质土、粉土（B-1）、（C）。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildstratalisttext(walk, labstats::LayerLabels(c.style)), c.text) << c.style;

    // No layers, no list (rather than "…主要有。").
    EXPECT_EQ(buildstratalisttext(layerdata::LayerWalk(reportProjectText({})), labstats::LayerLabels(1)), "");
}

TEST(ExampleProject, TerrainStrataAndOneParagraphPerLayer)
{
    // The path is cleaned after going up from the fixtures folder to the examples folder. An
    // unreadable file gives an empty text, which the assertion below turns into a stop.
    const QString text =
        textfile::read(QDir::cleanPath(QStringLiteral(MIRT_FIXTURES_DIR "/../../../examples/example-project.txt")))
            .value_or(QString());
    ASSERT_FALSE(text.isEmpty());
    const layerdata::LayerWalk walk(text);
    const QList<ProjectDocument::Section> sections = ProjectDocument::fromText(text).sectionList();
    EXPECT_EQ(buildterraintext(walk, sections),
              "场地地形标高最高36.48m，位于ZK10处，标高最低35.62m，位于ZK6处，相对高差0.86m，地形平坦。");
    EXPECT_EQ(buildstratalisttext(walk, labstats::LayerLabels(1)),
              "自上而下，场地岩土层主要有素填土（①）、粉质黏土（②）、淤泥质粉质黏土（③）、粉土（③-1）、中砂（④）、"
              "粉质黏土（⑤）、强风化泥质砂岩（⑥）、中风化泥质砂岩（⑦）。");

    const LayerNarrative narrative = writelayerfeatures(walk, sections, labstats::LayerLabels(1));
    const QStringList lines = narrative.text.split("\r\n");
    // Seven layers and one sublayer make 8 summaries, checked next.
    EXPECT_EQ(lines.first(), "根据本次钻探成果，场地岩土层可划分为7层及1个亚层，其工程地质特征自上而下分述如下：");
    ASSERT_EQ(narrative.layers.size(), 8);
    // Each layer's paragraph opens with its heading, followed by one line per borehole that holds the layer.
    qsizetype line = 1;
    for (const LayerSummary& layer : narrative.layers) {
        ASSERT_LT(line, lines.size());
        // chopped(1) drops the final "：" of labelLine, as the 3.1 heading below shows, so only the
        // heading's text before it is matched.
        EXPECT_TRUE(lines[line].startsWith(layer.labelLine.chopped(1))) << lines[line].toStdString();
        ++line;
        while (line < lines.size() && lines[line].startsWith("ZK"))
            ++line;
    }
    // The text ends in CR LF, so splitting leaves one empty entry after the last paragraph, and
    // the walk must stop just before it.
    EXPECT_EQ(line, lines.size() - 1);
    EXPECT_EQ(lines.last(), "");
    EXPECT_EQ(narrative.layers[3].labelLine, "3.1、粉土（③-1）：");
    EXPECT_EQ(narrative.layers[3].depthRange, "6.50m～7.60m");
    // The index adds up to 33, the line printed on failure; it must name the three boreholes that
    // hold that layer.
    EXPECT_TRUE(lines[4 + 10 + 10 + 9].contains("揭示于ZK2、ZK3、ZK8孔，")) << lines[33].toStdString();
}

} // namespace terrainstratatest
