#include "layerdata/layerwalk.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace layerwalktest {

using namespace layerdata;
using namespace record;

namespace {

TEST(SoilName, CutsAtTheEarliestSeparator)
{
    const struct {
        QString description;
        QString soil;
    } cases[] = {
        {"耕土：灰褐色", "耕土"},
        {"粉质粘土,灰黄色，可塑", "粉质粘土"},
        {"中砂", "中砂"},
        {"强风化泥质粉砂岩：褐红色", "强风化泥质粉砂岩"},
        {"2.5米以下为粉砂", "2"},
        {"粘土 ：可塑", "粘土"},
        {"粉土；稍密:很湿", "粉土"},
        {"淤泥、淤泥质土。流塑", "淤泥"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(soilname(c.description), c.soil) << c.description.toStdString();
}

TEST(LayerItem, FourDigitsBeforeThePoint)
{
    const struct {
        double value;
        QString item;
    } cases[] = {{3, "0003.0"}, {3.1, "0003.1"}, {12.25, "0012.25"}, {0.5, "0000.5"}, {0, "0000.0"},
                 {10000, "10000.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(layeritem(c.value), c.item);
}

TEST(CollectLayerNumbers, DistinctNumericValuesSortedAsText)
{
    const struct {
        QString name;
        QList<QStringList> boreholes; // layer numbers per borehole
        QStringList items;
    } cases[] = {
        {"one layer however typed", {{"3"}, {"3.0"}, {"03"}}, {"0003.0"}},
        {"sub-layer 3.1 and 3.10", {{"3.1", "3.10"}}, {"0003.1"}},
        {"numeric order", {{"10", "2"}, {"1", "2.1", "2"}}, {"0001.0", "0002.0", "0002.1", "0010.0"}},
        {"layer 0 first", {{"2", "0"}}, {"0000.0", "0002.0"}},
        {"blanks around the number", {{" 3 ", "4"}}, {"0003.0", "0004.0"}},
        {"no borehole", {}, {}},
        {"blank numbers number no layer", {{"", "2"}, {" ", "  "}}, {"0002.0"}},
    };
    for (const auto& c : cases) {
        QString text;
        {
            QList<BoreholeBlock> records;
            int k = 0;
            for (const QStringList& numbers : c.boreholes) {
                BoreholeBlock b = testBorehole(QStringLiteral("ZK%1").arg(++k), {});
                double depth = 0;
                for (const QString& n : numbers) {
                    depth += 2;
                    b.depths << QString::number(depth);
                    b.layers[BoreholeBlock::LayerNumber] << n;
                    b.layers[BoreholeBlock::Lithology] << QStringLiteral("粉土");
                }
                records.append(b);
            }
            text = testProjectText({});
            for (const BoreholeBlock& b : records)
                text.insert(text.lastIndexOf(QStringLiteral("**end")), b.text());
        }
        EXPECT_EQ(LayerWalk(text).collectlayernumbers(), c.items) << c.name.toStdString();
    }
}

// A layer left without a number belongs to no layer, not to a layer "0": only the layer numbered 0 has
// occurrences of 0.
TEST(LayerWalk, ALayerWithoutANumberIsNoOccurrenceOfLayerZero)
{
    const QString text = testProjectText({
        testBorehole("ZK1", {{"1.00", "0", "耕土"}, {"3.00", "1", "粉土"}}),
        testBorehole("ZK4", {{"1.50", "", "素填土"}, {"4.00", " ", "粉质黏土"}}),
    });
    const LayerWalk walk(text);
    EXPECT_EQ(walk.collectlayernumbers(), (QStringList{"0000.0", "0001.0"}));
    const QList<LayerOccurrence> zero = walk.occurrences(QStringLiteral("0000.0"));
    ASSERT_EQ(zero.size(), 1);
    EXPECT_EQ(zero.first().borehole, QStringLiteral("ZK1"));
    EXPECT_EQ(zero.first().soil, QStringLiteral("耕土"));
}

TEST(LayerWalk, MidDepthAssignsTestsToOneLayer)
{
    const QString text = testProjectText({testBorehole(
        "ZK1", {{"2.50", "1", "粉质粘土：可塑"}, {"6.00", "2", "粉砂：稍密"}},
        {{"1", "2.35", "2.65"}, {"2", "2.45", "2.75"}, {"3", "6.90", "7.10"}, {"4", "0.00", "0.00"}})});
    const LayerWalk walk(text);
    EXPECT_EQ(walk.collectlayersamples("0001.0").samples, (QList<LayerSample>{{"ZK1", "1"}}));
    // Mid depth 2.60 lies in the lower layer, and 7.0 below the hole's last layer still belongs to it; a mid depth
    // at the top of the first layer lies in no layer.
    EXPECT_EQ(walk.collectlayersamples("0002.0").samples, (QList<LayerSample>{{"ZK1", "2"}, {"ZK1", "3"}}));
}

TEST(CollectLayerSamples, ListsSamplesAndTheSoilNamesThatGaveThem)
{
    const QString text = testProjectText({
        testBorehole("ZK1", {{"1.2", "1", "耕土：灰褐色"}, {"6.5", "2", "粉质粘土：可塑"}},
                     {{"1", "2.0", "2.2"}, {"2", "4.0", "4.2"}}),
        // The same layer twice in one borehole, the upper first; sample numbers pass as written.
        testBorehole("ZK2", {{"1.0", "1", "耕土"}, {"3.0", "2", "粘土，可塑"}, {"4.0", "3", "粉砂"},
                             {"8.0", "2.0", "粉质粘土"}},
                     {{"01", "6.0", "6.2"}, {"1A", "2.0", "2.2"}, {"1", "2.4", "2.6"}}),
        // Layer 2 without a sample in it adds no soil name.
        testBorehole("ZK3", {{"5.0", "2", "淤泥质粘土"}}, {}),
        // An empty sample list adds nothing.
        testBorehole("ZK4", {{"3.0", "2", "粉质粘土"}}, {}),
        // Mid depth equal to the bottom of layer 1 belongs to layer 1; equal to the top of layer 2 it belongs above.
        testBorehole("ZK5", {{"2.0", "1", "杂填土"}, {"5.0", "2", "粉质粘土"}}, {{"9", "1.9", "2.1"}}),
    });
    const LayerWalk walk(text);

    const LayerSamples layer2 = walk.collectlayersamples("0002.0");
    EXPECT_EQ(layer2.samples, (QList<LayerSample>{{"ZK1", "1"}, {"ZK1", "2"}, {"ZK2", "1A"}, {"ZK2", "1"},
                                                  {"ZK2", "01"}}));
    EXPECT_EQ(layer2.soilNames, (QStringList{"粉质粘土", "粘土"}));

    const LayerSamples layer1 = walk.collectlayersamples("0001.0");
    EXPECT_EQ(layer1.samples, (QList<LayerSample>{{"ZK5", "9"}}));
    EXPECT_EQ(layer1.soilNames, QStringList{"杂填土"});

    EXPECT_TRUE(walk.collectlayersamples("0003.0").samples.isEmpty());
    EXPECT_TRUE(walk.collectlayersamples("0003.0").soilNames.isEmpty());
    EXPECT_TRUE(walk.unreadableRecords().isEmpty());
}

TEST(LayerWalk, NamesRecordsItCannotRead)
{
    QString text = testProjectText({testBorehole("ZK1", {{"3.0", "1", "粉土"}}, {{"1", "1.0", "1.2"}}),
                                    testBorehole("ZK2", {{"3.0", "1", "粉土"}}, {{"2", "1.0", "1.2"}})});
    // ZK2 loses its layer-number marker.
    const qsizetype zk2 = text.indexOf(QStringLiteral("**ZK2"));
    text.remove(text.indexOf(QStringLiteral("---3\r\n"), zk2), 6);
    const LayerWalk walk(text);
    ASSERT_EQ(walk.unreadableRecords().size(), 1);
    EXPECT_TRUE(walk.unreadableRecords().first().startsWith(QStringLiteral("ZK2")));
    EXPECT_EQ(walk.collectlayersamples("1").samples, (QList<LayerSample>{{"ZK1", "1"}}));
}

// The walk looks at its records as views of the project text: they must outlive the text it was given, and a
// later change to that text must not reach them.
TEST(LayerWalk, KeepsTheTextItsRecordsLookAt)
{
    std::optional<LayerWalk> walk;
    {
        QString text = testProjectText({testBorehole("ZK7", {{"3.0", "1", "粉土：稍密"}}, {{"5", "1.0", "1.2"}})});
        walk.emplace(text);
        text.fill(u'x'); // the caller's copy changes, then goes
    }
    ASSERT_EQ(walk->records().size(), 1);
    EXPECT_EQ(walk->records().first().number, u"ZK7");
    const auto lithology = walk->records().first().layers[BoreholeBlock::Lithology];
    ASSERT_EQ(lithology.size(), 1u);
    EXPECT_EQ(lithology[0], u"粉土：稍密");
    EXPECT_EQ(walk->collectlayersamples("1").samples, (QList<LayerSample>{{"ZK7", "5"}}));
    // A copy of the walk keeps the text too.
    const LayerWalk copy = *walk;
    walk.reset();
    EXPECT_EQ(copy.occurrences("1").value(0).soil, u"粉土");
    EXPECT_EQ(copy.occurrences("1").value(0).record->undisturbedSamples.value(0).depth2, u"1.2");
}

// A layer is its numeric value however it is written, and asking again gives the same occurrences.
TEST(LayerWalk, OneLayerGivesOneListOfOccurrences)
{
    const LayerWalk walk(testProjectText({
        testBorehole("ZK1", {{"1.0", "1", "耕土"}, {"4.0", "2", "粉土"}, {"6.0", "2", "粉砂"}}, {}),
        testBorehole("ZK2", {{"2.0", "2.0", "粉质粘土"}}, {}),
    }));
    const auto described = [](const QList<LayerOccurrence>& list) {
        QStringList out;
        for (const LayerOccurrence& o : list)
            out << QStringLiteral("%1/%2/%3-%4/%5/%6")
                       .arg(o.borehole)
                       .arg(o.position)
                       .arg(o.top)
                       .arg(o.bottom)
                       .arg(o.soil)
                       .arg(o.deepest);
        return out;
    };
    const QStringList expected{"ZK1/1/1-4/粉土/0", "ZK1/2/4-6/粉砂/1", "ZK2/0/0-2/粉质粘土/1"};
    EXPECT_EQ(described(walk.occurrences("2")), expected);
    for (const char* spelling : {"2", "0002.0", " 2.00 "})
        EXPECT_EQ(described(walk.occurrences(spelling)), expected) << spelling;
    EXPECT_EQ(described(walk.occurrences("1")), QStringList{"ZK1/0/0-1/耕土/0"});
    EXPECT_TRUE(walk.occurrences("3").isEmpty());
}

} // namespace

} // namespace layerwalktest
