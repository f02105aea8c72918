/*
 * Tests the editable document laid out from a BoreholeBlock, whose lines each carry text and a
 * label flag. The tests pin where labels, values and separators stand, so a reader can find values
 * by offset. They cover the seven-character label lines, header values two lines apart after the
 * number, depths running up to the lithology label, and layer areas with one value after each
 * separator. They also cover entry lists that each end in a closing entry, and series lines at
 * fixed offsets from the series label.
 */
#include "record/boreholedocument.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace boreholedocumenttest {

using namespace record;

namespace {

// Four depths give three layers. Header values are h1 onward and layer values fF-L name field and
// layer, so each line's place can be read off its text.
BoreholeBlock threeLayers()
{
    BoreholeBlock b;
    // The number carries blanks that the document must trim, as the third line shows.
    b.number = QStringLiteral(" ZK5 ");
    for (int k = 0; k < BoreholeBlock::HeaderFieldCount; ++k)
        b.header[k] = QStringLiteral("h%1").arg(k + 1);
    b.depths = {QStringLiteral("0.00"), QStringLiteral("1.50"), QStringLiteral("4.00"), QStringLiteral("9.20")};
    for (int f = 0; f < BoreholeBlock::LayerFieldCount; ++f)
        for (int k = 1; k <= 3; ++k)
            b.layers[f] << QStringLiteral("f%1-%2").arg(f).arg(k);
    b.undisturbedSamples = {{"ZK5-1", "2.00", "2.20"}, {"ZK5-2", "5.00", "5.20"}};
    b.sptTests = {{"7", "3.00", "3.30", "", "6.6"}, {"9", "6.00", "6.30", "8.5", "8.0"}};
    b.heavyTests = {{"12", "8.00", "8.10", "", "10.0"}};
    b.series = {{"重型", "10", "10", "4.00", {"5", "", "7"}}};
    b.curveScale = QStringLiteral("10");
    return b;
}

QStringList texts(const BoreholeDocument& d)
{
    QStringList out;
    for (const BoreholeDocument::Line& line : d.lines())
        out << line.text;
    return out;
}

} // namespace

// A label line is the label padded with blanks to seven characters, so the five-character labels
// gain two blanks.
TEST(BoreholeDocumentLayout, ShortLabelLinesAreSevenCharacters)
{
    EXPECT_EQ(BoreholeDocument::padLabel(BoreholeDocument::numberLabel()), QStringLiteral("钻孔编号：  "));
    EXPECT_EQ(BoreholeDocument::padLabel(BoreholeDocument::depthLabel()), QStringLiteral("分层孔深：  "));
    ASSERT_EQ(BoreholeDocument::headerLabels().size(), BoreholeBlock::HeaderFieldCount);
    for (const BoreholeDocument::HeaderLabel& h : BoreholeDocument::headerLabels())
        EXPECT_EQ(h.labelLine().size(), 7) << h.label.toStdString();
    EXPECT_TRUE(BoreholeDocument::headerLabels()[BoreholeBlock::CollarY].label.endsWith(QStringLiteral("Y座标：")));
}

// Index 0 is empty, then come the number label and the number. Header field k has its label at
// index 1+2k and its value at 2+2k, so h1 sits at index 4.
TEST(BoreholeDocumentLayout, HeaderValueKIsTheTwoKthLineAfterTheNumber)
{
    const BoreholeDocument d = BoreholeDocument::fromBlock(threeLayers());
    const QStringList lines = texts(d);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("钻孔编号：  "));
    EXPECT_EQ(lines[2], QStringLiteral("ZK5"));
    for (int k = 1; k <= BoreholeBlock::HeaderFieldCount; ++k) {
        EXPECT_EQ(lines[2 + 2 * k], QStringLiteral("h%1").arg(k));
        EXPECT_TRUE(d.lines()[1 + 2 * k].label);
        EXPECT_FALSE(d.lines()[2 + 2 * k].label);
    }
    // A value begins nine characters after the start of its label in the plain text (label, blanks, CR LF).
    const QString text = d.text();
    // Nine is the seven padded label characters plus CR and LF, and '孔口高程：' must be the third
    // header label, whose value is h3.
    EXPECT_EQ(text.mid(text.indexOf(QStringLiteral("孔口高程：")) + 9, 2), QStringLiteral("h3"));
}

// Depth values follow the depth label directly and stop where the lithology label begins, with no
// separator lines between them.
TEST(BoreholeDocumentLayout, DepthsRunToTheLithologyLabel)
{
    const QStringList lines = texts(BoreholeDocument::fromBlock(threeLayers()));
    const qsizetype depth = lines.indexOf(QStringLiteral("分层孔深：  "));
    EXPECT_EQ(lines.mid(depth + 1, 5),
              (QStringList{"0.00", "1.50", "4.00", "9.20", "岩性描述：  "}));
}

// For each layer area, index at+1 holds a separator label and at+2 the value of layer 1, repeating
// every two lines. With three layers, index at+7 is the last separator, ending in the hole depth
// 9.20.
TEST(BoreholeDocumentLayout, EachLayerAreaHoldsOneValueAfterEachSeparator)
{
    const BoreholeDocument d = BoreholeDocument::fromBlock(threeLayers());
    const QStringList lines = texts(d);
    for (const BoreholeDocument::LayerArea& area : BoreholeDocument::layerAreas()) {
        qsizetype at = 0;
        while (at < lines.size() && lines[at].trimmed() != area.label)
            ++at;
        ASSERT_LT(at, lines.size()) << area.label.toStdString();
        for (int k = 1; k <= 3; ++k) {
            EXPECT_TRUE(d.lines()[at + 2 * k - 1].label);
            EXPECT_TRUE(lines[at + 2 * k - 1].contains(BoreholeDocument::separatorRun()));
            EXPECT_EQ(lines[at + 2 * k], QStringLiteral("f%1-%2").arg(area.field).arg(k));
        }
        // The last separator carries the hole depth and is not read.
        EXPECT_EQ(lines[at + 7], BoreholeDocument::separatorRun() + QStringLiteral("9.20"));
    }
}

// Each SPT test is opened by a repeated label. It has three value lines when its rod length is
// empty and four when the rod length is set, and a label followed by an empty line closes the
// list.
TEST(BoreholeDocumentLayout, EveryEntryListEndsWithAClosingEntry)
{
    const QStringList lines = texts(BoreholeDocument::fromBlock(threeLayers()));
    const QString spt = QStringLiteral("标贯击数、测试深度及杆长：");
    const qsizetype first = lines.indexOf(spt);
    // A test without a rod length has three value lines, one with a rod length four, then the closing entry.
    EXPECT_EQ(lines.mid(first, 11),
              (QStringList{spt, "7", "3.00", "3.30", spt, "9", "6.00", "6.30", "8.5", spt, ""}));
    // order records a label once per run, so it gives the order of the entry lists: rock samples
    // come before the tests, unlike in the record.
    QStringList order;
    for (const QString& line : lines)
        for (const BoreholeDocument::EntryArea& area : BoreholeDocument::entryAreas())
            if (line == area.label && (order.isEmpty() || order.last() != area.label))
                order << area.label;
    EXPECT_EQ(order, (QStringList{"原状样样品编号及取样深度：", "扰动样样品编号及取样深度：",
                                  "岩样样品编号及取样深度：", spt, "重Ⅱ击数、测试深度及杆长："}));
}

// Series values sit at offsets from the series label named by BoreholeDocument constants, with the
// blows label at offset 8. Readings follow as depth then count, the depths stepping by 0.10 from
// the start depth 4.00, and an empty reading at 4.30 ends them.
TEST(BoreholeDocumentLayout, SeriesLinesStandWhereTheReaderTakesThem)
{
    const QStringList lines = texts(BoreholeDocument::fromBlock(threeLayers()));
    const qsizetype s = lines.indexOf(BoreholeDocument::seriesLabel());
    ASSERT_GE(s, 0);
    EXPECT_EQ(lines[s + BoreholeDocument::SeriesType], QStringLiteral("重型"));
    EXPECT_EQ(lines[s + BoreholeDocument::SeriesSecondValue], QStringLiteral("10"));
    EXPECT_EQ(lines[s + BoreholeDocument::SeriesPenetration], QStringLiteral("10"));
    EXPECT_EQ(lines[s + BoreholeDocument::SeriesStartDepth], QStringLiteral("4.00"));
    EXPECT_EQ(lines[s + 8], BoreholeDocument::blowsLabel());
    // Depth and count of each reading, then one empty reading.
    EXPECT_EQ(lines.mid(s + BoreholeDocument::SeriesFirstDepthLine),
              (QStringList{"4.00", "5", "4.10", "", "4.20", "7", "4.30", ""}));
    // The curve scale is the value after the first curve-scale label.
    EXPECT_EQ(lines[lines.indexOf(BoreholeDocument::curveScaleLabel()) + 1], QStringLiteral("10"));
}

// Without series the document still shows exactly one empty series, so the curve scale 8 still
// stands after its label.
TEST(BoreholeDocumentLayout, ABoreholeWithoutSeriesShowsItsCurveScaleInTheEmptySeries)
{
    BoreholeBlock b = threeLayers();
    b.series.clear();
    b.curveScale = QStringLiteral("8");
    const QStringList lines = texts(BoreholeDocument::fromBlock(b));
    EXPECT_EQ(lines[lines.indexOf(BoreholeDocument::curveScaleLabel()) + 1], QStringLiteral("8"));
    EXPECT_EQ(lines.count(BoreholeDocument::seriesLabel()), 1);
}

} // namespace boreholedocumenttest
