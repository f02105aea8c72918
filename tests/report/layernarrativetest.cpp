#include "report/layernarrative.h"

#include "platform/rangetext.h"
#include "platform/textfile.h"
#include "tests/report/reportprojecttext.h"

#include <gtest/gtest.h>

namespace layernarrativetest {

using namespace report;

namespace {

// Borehole groups of the given sizes, the boreholes named by their group: P1 passes through the layer, N1 ends in
// it, M1 misses it, R1 stops above it.
BoreholeGroups groups(int t, int np, int m, int r)
{
    BoreholeGroups g;
    for (int i = 1; i <= t; ++i)
        g.penetrated << QStringLiteral("P%1").arg(i);
    for (int i = 1; i <= np; ++i)
        g.notPenetrated << QStringLiteral("N%1").arg(i);
    for (int i = 1; i <= m; ++i)
        g.missing << QStringLiteral("M%1").arg(i);
    for (int i = 1; i <= r; ++i)
        g.notReached << QStringLiteral("R%1").arg(i);
    return g;
}

} // namespace

TEST(LayerNarrative, LayerCountSentence)
{
    struct Case {
        QStringList layers;
        QString counted;
    };
    const Case cases[] = {
        {{"0001.0", "0002.0", "0002.1", "0002.2", "0003.0"}, "3层及2个亚层"},
        {{"0001.0", "0002.0", "0003.0"}, "3层"},
        // Counted, not read off the last number: a gap in the numbering is no extra layer.
        {{"0001.0", "0002.0", "0004.0"}, "3层"},
        {{"0001.0", "0002.1"}, "2层及1个亚层"},
        {{"0012.25"}, "1层及1个亚层"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layercountsentence(c.layers),
                  "根据本次钻探成果，场地岩土层可划分为" + c.counted + "，其工程地质特征自上而下分述如下：\r\n")
            << c.layers.join(' ').toStdString();
}

TEST(LayerNarrative, LayerNumberText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0003.0", "3"}, {"0003.1", "3.1"}, {"0012.25", "12.25"}, {"0003.05", "3.05"}, {"0003.5", "3.5"}};
    for (const auto& [item, text] : cases)
        EXPECT_EQ(layernumbertext(item), text) << item;
}

TEST(LayerNarrative, DistributionClause)
{
    struct Case {
        const char* name;
        BoreholeGroups groups;
        QString clause;
    };
    const Case cases[] = {
        {"every borehole passes through", groups(3, 0, 0, 0), "分布广泛，各孔均有揭示，"},
        {"a few end in it", groups(2, 1, 0, 0), "分布广泛，各孔均有揭示，其中N1孔未揭穿，"},
        {"most end in it", groups(1, 2, 0, 0), "分布广泛，各孔均有揭示，其中仅P1孔揭穿，"},
        {"all end in it", groups(0, 2, 0, 0), "分布广泛，各孔均有揭示，均未揭穿，"},
        {"rarely missing", groups(5, 0, 1, 0), "分布较广泛，仅M1孔缺失，"},
        {"rarely missing, all end in it", groups(0, 5, 1, 0), "分布较广泛，仅M1孔缺失，其中各孔均未揭穿，"},
        {"missing in a fifth", groups(4, 0, 1, 0), "揭示于P1、P2、P3、P4孔，"},
        {"often missing", groups(2, 0, 1, 0), "揭示于P1、P2孔，"},
        {"often missing, some end in it", groups(2, 1, 1, 0), "揭示于P1、P2、N1孔，其中N1孔未揭穿，"},
        {"often missing, all end in it", groups(0, 2, 1, 0), "揭示于N1、N2孔，其中各孔均未揭穿，"},
        {"rarely not reached, all pass through", groups(4, 0, 0, 1), "分布较广泛，仅R1孔未揭至外，其余各孔均有揭示，"},
        {"rarely not reached, a few end in it", groups(3, 1, 0, 1),
         "分布较广泛，仅R1孔未揭至外，其余各孔均有揭示，其中N1未揭穿，"},
        {"rarely not reached, all end in it", groups(0, 4, 0, 1),
         "分布较广泛，仅R1孔未揭至外，其余各孔均有揭示，均未揭穿，"},
        {"rarely not reached or missing", groups(3, 1, 1, 1),
         "分布较广泛，仅R1孔未揭至及M1缺失外，其余各孔均有揭示，其中N1未揭穿，"},
        {"rarely not reached or missing, most end in it", groups(1, 3, 1, 1),
         "分布较广泛，仅R1孔未揭至及M1缺失外，其余各孔均有揭示，其中P1揭穿，"},
        {"often not reached, one ends in it", groups(0, 1, 0, 2), "揭示于N1孔，未揭穿，"},
        {"often not reached, two end in it", groups(0, 2, 0, 2), "揭示于N1、N2孔，均未揭穿，"},
        {"often not reached, some pass through", groups(1, 1, 0, 2), "揭示于P1、N1孔，其中P1揭穿，"},
        {"often not reached, no more pass through than miss it", groups(2, 0, 0, 2), "揭示于P1、P2孔，"},
        {"not reached in three tenths", groups(7, 0, 0, 3), "其中R1、R2、R3未揭至或缺失外，其余均有揭示，"},
        {"often not reached, more pass through, some missing", groups(5, 0, 1, 3), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(distributionclause(c.groups), c.clause) << c.name;
}

TEST(LayerNarrative, ThicknessClauseAndPhrase)
{
    struct Case {
        const char* name;
        BoreholeGroups groups;
        QString clause;
        QString phrase;
    };
    const Case cases[] = {
        {"all pass through", groups(3, 0, 0, 0), "层厚1.00m～2.50m，", "1.00m～2.50m"},
        {"some missing", groups(2, 0, 1, 0), "钻孔揭示层厚1.00m～2.50m，", "1.00m～2.50m"},
        {"some end in it", groups(2, 1, 0, 0), "层厚大于1.00m，", "大于1.00m"},
        {"some end in it, some missing", groups(2, 1, 1, 0), "层厚一般大于1.00m，", "一般大于1.00m"},
        {"one passes through", groups(1, 0, 0, 2), "层厚2.50m，", "1.00m～2.50m"},
        {"none passes through", groups(0, 1, 0, 2), "层厚大于1.00m，", "大于1.00m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thicknessclause(c.groups, 1.0f, 2.5f), c.clause) << c.name;
        EXPECT_EQ(thicknessphrase(c.groups, 1.0f, 2.5f), c.phrase) << c.name;
    }
    // Every borehole shows the layer equally thick: one value, not a range from it to itself.
    EXPECT_EQ(thicknessclause(groups(3, 0, 0, 0), 3.5f, 3.5f), QStringLiteral("层厚3.50m，"));
    EXPECT_EQ(thicknessphrase(groups(3, 0, 0, 0), 3.5f, 3.5f), QStringLiteral("3.50m"));
}

TEST(LayerNarrative, ARangeWithEqualEndsIsOneValue)
{
    EXPECT_EQ(rangetext(QStringLiteral("3.50m"), QStringLiteral("3.50m")), QStringLiteral("3.50m"));
    EXPECT_EQ(rangetext(QStringLiteral("3.50m"), QStringLiteral("4.20m")), QStringLiteral("3.50m～4.20m"));
    EXPECT_EQ(rangetext(QStringLiteral("5"), QStringLiteral("5")) + u'°', QStringLiteral("5°"));
    // A table cell's own separator: the ends on two lines, or the one value alone.
    EXPECT_EQ(rangetext(QStringLiteral("20.00"), QStringLiteral("26.00"), QStringLiteral("-\n")), QStringLiteral("20.00-\n26.00"));
    EXPECT_EQ(rangetext(QStringLiteral("20.00"), QStringLiteral("20.00"), QStringLiteral("-\n")), QStringLiteral("20.00"));
}

TEST(LayerNarrative, StateAndMoistureRanges)
{
    struct Case {
        QStringList values;
        QString state;
        QString moisture;
    };
    const Case cases[] = {
        {{"可塑", "硬塑"}, "可塑-硬塑", ""},
        {{"可塑"}, "可塑", ""},
        {{"稍密", "中密"}, "稍密-中密", ""},
        {{"可塑～硬塑"}, "可塑-硬塑", ""},
        // The longer word is read first and taken out: 稍湿 is not also 湿, 半坚硬 not also 坚硬.
        {{"稍湿"}, "", "稍湿"},
        {{"半坚硬"}, "半坚硬", ""},
        {{"湿", "稍湿"}, "", "稍湿-湿"},
        {{"稍湿～湿"}, "", "稍湿-湿"},
        // 很湿, the grade of 粉土 between 湿 and 饱和, is not also 湿.
        {{"很湿"}, "", "很湿"},
        {{"稍湿", "很湿"}, "", "稍湿-很湿"},
        {{"很湿", "饱和"}, "", "很湿-饱和"},
        {{"湿～很湿"}, "", "湿-很湿"},
        {{"硬塑～半坚硬"}, "硬塑-半坚硬", ""},
        {{"坚硬", "半坚硬"}, "半坚硬-坚硬", ""},
        {{"流塑", "饱和", "干"}, "流塑", "干-饱和"},
        {{"—", ""}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(staterange(c.values), c.state) << c.values.join(' ').toStdString();
        EXPECT_EQ(moisturerange(c.values), c.moisture) << c.values.join(' ').toStdString();
    }
}

TEST(LayerNarrative, ParagraphPerLayerAndSummaries)
{
    const QString text = reportProjectText(
        {
            reportBorehole("ZK1", "20.00",
                           {{"1.20", "1", "杂填土：杂色，松散。", "Q4ml", "松散", "稍湿"},
                            {"4.00", "2", "粉质黏土：灰黄色，可塑。", "Q4al", "可塑", "湿"},
                            {"6.00", "2.1", "淤泥质土：灰色，流塑。", "Q4l", "流塑", "饱和"}}),
            reportBorehole("ZK2", "20.50",
                           {{"1.50", "1", "杂填土：杂色，含碎石，松散。", "Q4ml", "松散", "稍湿"},
                            {"5.00", "2", "粉质黏土：灰黄色，硬塑。", "Q4al", "硬塑", "湿"},
                            {"8.00", "3", "强风化泥岩：灰褐色，岩芯呈碎块状。", "K", "", ""}}),
            reportBorehole("ZK3", "21.00",
                           {{"1.00", "1", "杂填土：杂色。", "Q4ml", "松散", "稍湿"},
                            {"3.00", "2", "粉质黏土：灰黄色，可塑～硬塑。", "Q4al", "可塑～硬塑", "湿"}}),
        },
        {{"1-1'", {{"ZK1", "0", "20.00"}, {"ZK2", "20.00", "20.50"}, {"ZK3", "20.00", "21.00"}}}});
    const LayerNarrative narrative = writelayerfeatures(layerdata::LayerWalk(text),
                                                        project::ProjectDocument::fromText(text).sectionList(),
                                                        labstats::LayerLabels(1));
    const QString expected =
        "根据本次钻探成果，场地岩土层可划分为3层及1个亚层，其工程地质特征自上而下分述如下：\r\n"
        // All three pass through; the first layer's word is 高程; the top rises 0.5 m over 20 m twice.
        "1、杂填土（①）Q4ml：分布广泛，各孔均有揭示，顶板高程20.00m～21.00m，层厚1.00m～1.50m，"
        "顶板总体坡度小于2°，顶板平缓。土层呈杂色，含碎石，松散。松散，稍湿。\r\n"
        "ZK1杂填土：杂色，松散。\r\nZK2杂填土：杂色，含碎石，松散。\r\nZK3杂填土：杂色。\r\n"
        // ZK3 ends in the layer; the longest description is told, the state range from all three.
        "2、粉质黏土（②）Q4al：分布广泛，各孔均有揭示，其中ZK3孔未揭穿，顶板标高18.80m～20.00m，层厚大于2.00m，"
        "顶板总体坡度小于3°，顶板平缓。土层呈灰黄色，可塑～硬塑。可塑-硬塑，湿。\r\n"
        "ZK1粉质黏土：灰黄色，可塑。\r\nZK2粉质黏土：灰黄色，硬塑。\r\nZK3粉质黏土：灰黄色，可塑～硬塑。\r\n"
        // In one borehole only: one elevation, no slope.
        "2.1、淤泥质土（②-1）Q4l：揭示于ZK1孔，未揭穿，顶板标高16.00m，层厚大于2.00m，土层呈灰色，流塑。流塑，饱和。\r\n"
        "ZK1淤泥质土：灰色，流塑。\r\n"
        // A rock: no "土层呈", and no state or moisture words.
        "3、强风化泥岩（③）K：揭示于ZK2孔，未揭穿，顶板标高15.50m，层厚大于3.00m，灰褐色，岩芯呈碎块状。\r\n"
        "ZK2强风化泥岩：灰褐色，岩芯呈碎块状。\r\n";
    EXPECT_EQ(narrative.text, expected);
    const QList<QStringList> summaries = {
        {"0001.0", "1、杂填土（①）：", "0.00m", "1.00m～1.50m"},
        {"0002.0", "2、粉质黏土（②）：", "1.00m～1.50m", "大于2.00m"},
        {"0002.1", "2.1、淤泥质土（②-1）：", "4.00m", "一般大于2.00m"},
        {"0003.0", "3、强风化泥岩（③）：", "5.00m", "大于3.00m"},
    };
    QList<QStringList> written;
    for (const LayerSummary& s : narrative.layers)
        written.append({s.layer, s.labelLine, s.depthRange, s.thicknessPhrase});
    EXPECT_EQ(written, summaries);
    EXPECT_EQ(narrative.layers[2].layerText(), "淤泥质土（②-1）");

    // Style 4 names the sub-layer with a circled number.
    EXPECT_EQ(writelayerfeatures(layerdata::LayerWalk(text), {}, labstats::LayerLabels(4)).layers[2].labelLine,
              "2.1、淤泥质土（2-①）：");
}

// The state and moisture follow the description as clauses of their own, whether or not the user ended it with a
// mark; a description ending in one keeps it as typed.
TEST(LayerNarrative, StateAndMoistureArePartedFromTheDescription)
{
    const struct {
        const char* description;
        const char* state;
        const char* moisture;
        const char* clause;
    } cases[] = {
        {"素填土：杂色，含植物根系", "松散", "稍湿", "杂色，含植物根系，松散，稍湿。"},
        {"粉质黏土：灰黄色，可塑。", "可塑", "湿", "灰黄色，可塑。可塑，湿。"},
        {"粉质黏土：灰黄色，含铁锰质结核，", "可塑", "湿", "灰黄色，含铁锰质结核，可塑，湿。"},
        {"粉土：灰色，摇振反应迅速；", "稍密", "很湿", "灰色，摇振反应迅速；稍密，很湿。"},
        {"粉砂：灰色，含云母片（约5%）", "稍密", "饱和", "灰色，含云母片（约5%），稍密，饱和。"},
        {"中砂：灰色，颗粒均匀", "", "饱和", "灰色，颗粒均匀，饱和。"},
        {"黏土：褐红色", "硬塑", "", "褐红色，硬塑，"},
        // Nothing follows: the description ends the paragraph as typed.
        {"强风化泥岩：灰褐色，岩芯呈碎块状", "", "", "灰褐色，岩芯呈碎块状"},
        // Only the soil name: the state stands alone.
        {"素填土：", "松散", "稍湿", "松散，稍湿。"},
        {"粉土", "稍密", "湿", "粉土，稍密，湿。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describedstate(QString::fromUtf8(c.description), QString::fromUtf8(c.state),
                                 QString::fromUtf8(c.moisture)),
                  QString::fromUtf8(c.clause))
            << c.description;
}

// The operation guide's own example borehole, typed as it says (description, then state and moisture in their own
// columns), gives layer sentences an engineer hands in.
TEST(LayerNarrative, TheGuidesExampleBoreholeGivesWholeSentences)
{
    const QString guide = textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helptxt.txt")).value_or(QString());
    for (const QString typed : {"素填土：杂色，含植物根系【回车】 粉质黏土：褐黄色，含铁锰质结核【回车】 中砂：灰色，颗粒均匀【回车】",
                                "松散【回车】 可塑【回车】 稍密【回车】", "稍湿【回车】 湿【回车】 饱和【回车】"})
        ASSERT_TRUE(guide.contains(typed)) << "the guide's example changed: " << typed.toStdString();
    const QString text = reportProjectText({reportBorehole(
        "ZK1", "35.86",
        {{"1.20", "1", "素填土：杂色，含植物根系", "", "松散", "稍湿"},
         {"4.50", "2", "粉质黏土：褐黄色，含铁锰质结核", "", "可塑", "湿"},
         {"8.30", "3", "中砂：灰色，颗粒均匀", "", "稍密", "饱和"}})});
    const QString narrative = writelayerfeatures(layerdata::LayerWalk(text), {}, labstats::LayerLabels(1)).text;
    for (const QString sentence : {"土层呈杂色，含植物根系，松散，稍湿。\r\n", "土层呈褐黄色，含铁锰质结核，可塑，湿。\r\n",
                                   "土层呈灰色，颗粒均匀，稍密，饱和。\r\n"})
        EXPECT_TRUE(narrative.contains(sentence)) << sentence.toStdString() << "\n" << narrative.toStdString();
}

TEST(LayerNarrative, GenesisSymbolsAreListedOnceUpToTwenty)
{
    QList<record::BoreholeBlock> records;
    for (int i = 1; i <= 22; ++i)
        records << reportBorehole(QStringLiteral("ZK%1").arg(i), "10",
                                  {{"2.00", "1", "粉土", QStringLiteral("G%1").arg(i % 21 + 1)}});
    const QString text = reportProjectText(records);
    const LayerNarrative narrative =
        writelayerfeatures(layerdata::LayerWalk(text), {}, labstats::LayerLabels(1));
    QStringList symbols;
    for (int i = 1; i <= 21; ++i)
        symbols << QStringLiteral("G%1").arg(i % 21 + 1);
    symbols.removeLast(); // the 21st distinct symbol is not written
    EXPECT_TRUE(narrative.text.contains("1、粉土（①）" + symbols.join("、") + "：分布广泛")) << narrative.text.toStdString();
}

TEST(LayerNarrative, LayerPresentWhateverItsElevation)
{
    // A local datum above 10000 m is still an elevation: the layer is there in both boreholes.
    const QString text = reportProjectText({reportBorehole("ZK1", "12000.00", {{"2.00", "1", "粉土"}}),
                                            reportBorehole("ZK2", "12000.50", {{"3.00", "1", "粉土"}})});
    const LayerNarrative narrative = writelayerfeatures(layerdata::LayerWalk(text), {}, labstats::LayerLabels(1));
    EXPECT_TRUE(narrative.text.contains("1、粉土（①）：分布广泛，各孔均有揭示，均未揭穿，顶板高程12000.00m～12000.50m，"))
        << narrative.text.toStdString();

    // No layers: nothing to narrate, rather than "可划分为0层".
    const LayerNarrative empty = writelayerfeatures(layerdata::LayerWalk(reportProjectText({})), {}, labstats::LayerLabels(1));
    EXPECT_TRUE(empty.text.isEmpty());
    EXPECT_TRUE(empty.layers.isEmpty());
}

} // namespace layernarrativetest
