#include "labstats/labsection.h"

#include "platform/office/worddocument.h"
#include "platform/textfile.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace labsectiontest {

using namespace labstats;
using namespace record;

namespace {

const QString examplesDir = QDir::cleanPath(QStringLiteral(MIRT_DATA_SOURCE_DIR "/../examples"));
const QString reportA4 = QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/勘察报告A4《岩土工程勘察规范》.docx");

// Sums of the given values per index.
LabIndexSums sumsOf(std::initializer_list<std::pair<int, std::initializer_list<float>>> values)
{
    LabIndexSums sums{};
    for (const auto& [index, xs] : values)
        for (float x : xs)
            sums[index - 1].add(x);
    return sums;
}

// The lab table of the report: the table whose heading names the liquidity index.
int labTable(const office::WordDocument& document)
{
    for (int t = 0; t < document.tableCount(); ++t)
        if (document.tableTexts(t).value(0).join(QString()).contains(QStringLiteral("液性")))
            return t;
    return -1;
}

// The lab workbook cells of one sample row: identification and index values.
void sampleRow(MemoryCells& cells, int row, const QString& id, std::initializer_list<std::pair<int, const char*>> v)
{
    cells.set(row, labIdentificationColumn, id);
    for (const auto& [index, text] : v)
        cells.set(row, labIndexColumn(index), QString::fromUtf8(text));
}

struct LookupCall {
    QString soil;
    tables::LabCapacityInputs inputs;
};

} // namespace

TEST(LabSection, RowsFollowTheLargestCountOfTheLayer)
{
    const struct {
        LabIndexSums sums;
        QStringList labels;
    } cases[] = {
        {sumsOf({{1, {25}}}), {"样本数(n)", "分析成果"}},
        {sumsOf({{1, {25, 26}}, {5, {0.8f}}}), {"样本数(n)", "范围值", "平均值"}},
        {sumsOf({{10, {0.2f, 0.3f, 0.4f}}}), {"样本数(n)", "范围值", "平均值"}},
        {sumsOf({{1, {20, 22, 24, 26}}}),
         {"样本数(n)", "范围值", "平均值", "标准差(S)", "变异系数(δ)", "修正系数(γs)", "标准值(x)"}},
        // Indices the report does not show (2, 3, 4, 6, 11) make no block.
        {sumsOf({{2, {1.9f, 2.0f}}, {11, {0.7f}}}), {}},
    };
    for (const auto& c : cases) {
        const std::optional<LabSectionBlock> block = labSectionBlock(QStringLiteral("粉质黏土②"), c.sums);
        if (c.labels.isEmpty()) {
            EXPECT_FALSE(block.has_value());
            continue;
        }
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block->rowLabels, c.labels);
        EXPECT_EQ(block->layerText, QStringLiteral("粉质黏土②"));
        ASSERT_EQ(block->cells.size(), c.labels.size());
        for (const auto& row : block->cells)
            EXPECT_EQ(row.size(), 10);
    }
}

TEST(LabSection, CellsAndCapacityInputsOfALayer)
{
    // w: 20, 22, 24, 26 (n = 4); e: two values; IL: four values with a negative mean; wL (index 7) none.
    const std::optional<LabSectionBlock> block = labSectionBlock(
        QStringLiteral("粉质黏土②"),
        sumsOf({{1, {20, 22, 24, 26}}, {5, {0.8f, 0.9f}}, {10, {-0.2f, -0.1f, -0.3f, 0.1f}}}));
    ASSERT_TRUE(block.has_value());
    const auto cell = [&](int row, int column) { return block->cells[row][column].join(u'¶'); };
    // Columns: w, e, wL, wP, IP, IL, a1-2, Es1-2, c, φ.
    EXPECT_EQ(cell(0, 0), "4");
    EXPECT_EQ(cell(0, 1), "2");
    EXPECT_EQ(cell(0, 2), "0");
    EXPECT_EQ(cell(1, 0), "20.00-¶26.00");
    EXPECT_EQ(cell(1, 1), "0.800-¶0.900");
    EXPECT_EQ(cell(1, 2), "¶"); // only the paragraph mark
    EXPECT_EQ(cell(2, 0), "23.00");
    EXPECT_EQ(cell(2, 1), "0.850");
    EXPECT_EQ(cell(2, 2), "—");
    EXPECT_EQ(cell(3, 0), "2.58");
    EXPECT_EQ(cell(3, 1), "—");
    EXPECT_EQ(cell(4, 0), "0.112");
    EXPECT_EQ(cell(5, 0), "1.128");
    EXPECT_EQ(cell(5, 1), "—");
    EXPECT_EQ(cell(6, 0), "25.95");
    EXPECT_EQ(cell(6, 1), "0.850"); // no γs: the standard value is the mean
    EXPECT_EQ(cell(6, 2), "—");
    // IL: a negative mean gives a negative δ, no γs and the mean as standard value.
    EXPECT_EQ(cell(2, 5), "-0.13");
    EXPECT_TRUE(cell(4, 5).startsWith(u'-')) << cell(4, 5).toStdString();
    EXPECT_EQ(cell(5, 5), "—");
    EXPECT_EQ(cell(6, 5), "-0.13");

    // The capacity reads the texts typed last for w, e and IL.
    EXPECT_EQ(block->inputs.w, QStringLiteral("25.95"));
    EXPECT_EQ(block->inputs.e, QStringLiteral("0.850"));
    EXPECT_EQ(block->inputs.il, QStringLiteral("-0.13"));
    // Without e values the layer has no e input: its capacity is not looked up with another layer's.
    const std::optional<LabSectionBlock> noE = labSectionBlock(QStringLiteral("粉土④"), sumsOf({{1, {30, 31}}}));
    ASSERT_TRUE(noE.has_value());
    EXPECT_EQ(noE->inputs.w, QStringLiteral("30.50"));
    EXPECT_FALSE(noE->inputs.e.has_value());
    EXPECT_FALSE(noE->inputs.il.has_value());
}

TEST(LabSection, BlocksAreSplitUnderTheLayerAndCapacityCells)
{
    // Layer 1 without samples, layer 2 with one sample, layer 3 with four samples, layer 4 with samples that have
    // no values, layer 5 with three samples but no e.
    const QString text = testProjectText({
        testBorehole(QStringLiteral("ZK1"),
                     {{"1.00", "1", "素填土：杂色"}, {"3.00", "2", "粉质黏土：可塑"}, {"8.00", "3", "淤泥质黏土：软塑"},
                      {"10.00", "4", "粉土：稍密"}, {"14.00", "5", "粉质黏土：硬塑"}},
                     {{"1", "1.50", "1.70"}, {"2", "3.50", "3.70"}, {"3", "4.50", "4.70"}, {"4", "5.50", "5.70"},
                      {"5", "6.50", "6.70"}, {"6", "8.50", "8.70"}, {"7", "10.50", "10.70"},
                      {"8", "11.50", "11.70"}, {"9", "12.50", "12.70"}}),
    });
    MemoryCells cells;
    sampleRow(cells, 7, "ZK1-1", {{1, "26.1"}, {5, "0.812"}, {10, "0.45"}});
    sampleRow(cells, 8, "-2", {{1, "40.2"}, {5, "1.10"}, {10, "1.10"}, {14, "10"}});
    sampleRow(cells, 9, "-3", {{1, "41.0"}, {5, "1.12"}, {10, "1.05"}, {14, "11"}});
    sampleRow(cells, 10, "-4", {{1, "39.8"}, {5, "1.08"}, {10, "1.20"}, {14, "12"}});
    sampleRow(cells, 11, "-5", {{1, "42.5"}, {5, "1.15"}, {10, "1.15"}, {14, "9"}});
    sampleRow(cells, 12, "-6", {});
    sampleRow(cells, 13, "-7", {{1, "21.0"}, {10, "0.20"}});
    sampleRow(cells, 14, "-8", {{1, "22.0"}, {10, "0.25"}});
    sampleRow(cells, 15, "-9", {{1, "23.0"}, {10, "0.30"}});
    const layerdata::LayerWalk walk(text);
    const LabResultsSheet sheet(cells, {QStringLiteral("ZK1")});

    office::WordDocument document(reportA4);
    QList<LookupCall> calls;
    const LabCapacityLookup lookup = [&](const QString& soil, const tables::LabCapacityInputs& inputs) {
        calls.append({soil, inputs});
        return inputs.e ? QStringLiteral("1%1").arg(calls.size()) : QString();
    };
    const LabTableResult result =
        writelabstatisticstable(document, walk.collectlayernumbers(), walk, sheet, LayerLabels(1), lookup);
    EXPECT_EQ(result.blocks, 3);
    EXPECT_EQ(result.capacities, (QStringList{"", "11", "12", "", ""}));

    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].soil, QStringLiteral("粉质黏土"));
    EXPECT_EQ(calls[0].inputs.e, QStringLiteral("0.812"));
    EXPECT_EQ(calls[1].inputs.w, QStringLiteral("42.24")); // the standard value of the seven-row block
    EXPECT_EQ(calls[2].soil, QStringLiteral("粉质黏土"));
    EXPECT_FALSE(calls[2].inputs.e.has_value()); // layer 5's own e: none
    EXPECT_EQ(calls[2].inputs.w, QStringLiteral("22.00"));

    const int table = labTable(document);
    ASSERT_GE(table, 0);
    const QList<QStringList> rows = document.tableTexts(table);
    // Heading, then 2 + 7 + 3 rows; no empty row left over.
    ASSERT_EQ(rows.size(), 1 + 2 + 7 + 3);
    const struct {
        int row;
        int count;
        const char* layer;
        const char* capacity;
    } blocks[] = {{1, 2, "粉质黏土②", "11"}, {3, 7, "淤泥质黏土③", "12"}, {10, 3, "粉质黏土⑤", ""}};
    for (const auto& b : blocks) {
        EXPECT_EQ(rows[b.row][0], QString::fromUtf8(b.layer));
        EXPECT_EQ(rows[b.row][12], QString::fromUtf8(b.capacity));
        EXPECT_EQ(rows[b.row][1], "样本数(n)");
        for (int column : {0, 12}) {
            EXPECT_EQ(document.verticalMerge(table, b.row, column), "restart") << b.layer;
            for (int r = b.row + 1; r < b.row + b.count; ++r)
                EXPECT_EQ(document.verticalMerge(table, r, column), "continue") << b.layer << " row " << r;
        }
        for (int r = b.row; r < b.row + b.count; ++r)
            EXPECT_EQ(rows[r].size(), 13);
    }
    EXPECT_EQ(rows[2][1], "分析成果");
    EXPECT_EQ(rows[2][2], "26.10");
    EXPECT_EQ(rows[9][1], "标准值(x)");
    EXPECT_EQ(rows[12][1], "平均值");
    EXPECT_EQ(rows[12][7], "0.25"); // IL
}

TEST(LabSection, EveryLayerBlockIsSplitHoweverManyLayersHaveSamples)
{
    // Eight layers of one metre, each with two samples: eight blocks of three rows.
    BoreholeBlock b = testBorehole(QStringLiteral("ZK1"), {});
    MemoryCells cells;
    for (int layer = 1; layer <= 8; ++layer) {
        b.depths << QStringLiteral("%1.00").arg(layer);
        b.layers[BoreholeBlock::LayerNumber] << QString::number(layer);
        b.layers[BoreholeBlock::Lithology] << QStringLiteral("粉质黏土：可塑");
        for (int s = 0; s < 2; ++s) {
            const int sample = 2 * layer + s - 1;
            b.undisturbedSamples.append({QString::number(sample), QStringLiteral("%1.%2").arg(layer - 1).arg(20 + 40 * s),
                                         QStringLiteral("%1.%2").arg(layer - 1).arg(40 + 40 * s)});
            sampleRow(cells, 6 + sample, QStringLiteral("ZK1-%1").arg(sample), {{1, s ? "30" : "20"}});
        }
    }
    const QString text = testProjectText({b});
    const layerdata::LayerWalk walk(text);
    const LabResultsSheet sheet(cells, {QStringLiteral("ZK1")});
    office::WordDocument document(reportA4);
    const LabTableResult result =
        writelabstatisticstable(document, walk.collectlayernumbers(), walk, sheet, LayerLabels(1), {});
    EXPECT_EQ(result.blocks, 8);
    const int table = labTable(document);
    const QList<QStringList> rows = document.tableTexts(table);
    ASSERT_EQ(rows.size(), 1 + 8 * 3);
    for (int block = 0; block < 8; ++block) {
        const int r0 = 1 + 3 * block;
        EXPECT_EQ(rows[r0][0], QStringLiteral("粉质黏土") + LayerLabels(1).mainLabel(block + 1));
        EXPECT_EQ(rows[r0 + 1][2], QStringLiteral("20.00-\n30.00"));
        EXPECT_EQ(rows[r0 + 2][2], QStringLiteral("25.00"));
        EXPECT_EQ(document.verticalMerge(table, r0 + 2, 0), "continue") << block;
    }
}

// Without a workbook the section goes; the user is told which workbook was looked for, and how it is put there,
// only when the project has undisturbed samples it would have held the results of.
TEST(LabSection, AMissingWorkbookIsNamedWhenTheProjectHasUndisturbedSamples)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("另存的工程.txt"));
    const QString looked = QDir::toNativeSeparators(dir.filePath(QStringLiteral("另存的工程—土工试验成果汇总表.xls")));
    const struct {
        const char* what;
        QString projectText;
        QString message;
    } cases[] = {
        {"undisturbed samples",
         testProjectText({testBorehole("ZK1", {{"1.0", "1", "素填土：杂色"}, {"6.0", "2", "粉质黏土：可塑"}},
                                       {{"1", "2.0", "2.2"}, {"2", "4.0", "4.2"}})}),
         QStringLiteral("土工试验成果汇总表不存在！\n") + looked
             + QStringLiteral("\n本工程取有原状样，报告中未写入土工试验成果统计及据此确定的承载力。"
                              "\n请用“勘察报告 > 土工试验成果调入”把土工试验成果汇总表调入到上面的位置"
                              "（或用“勘察报告 > 土工试验成果输入”建立并填写），再生成。")},
        {"no undisturbed sample",
         testProjectText({testBorehole("ZK1", {{"1.0", "1", "素填土：杂色"}, {"6.0", "2", "粉质黏土：可塑"}})}), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const layerdata::LayerWalk walk(c.projectText);
        const QStringList layers = walk.collectlayernumbers();
        office::WordDocument document(reportA4);
        const LabSectionResult result = writelabsection(document, project, walk, layers, LayerLabels(1), {});
        EXPECT_FALSE(result.kept);
        EXPECT_FALSE(result.workbookRead);
        EXPECT_EQ(result.message, c.message);
        EXPECT_FALSE(document.hasBookmark(labSectionBookmark()));
        EXPECT_EQ(result.capacities, QStringList(layers.size(), QString()));
    }
}

// The example's workbook is what its generator makes from the example's own samples: a change of the example is made
// there, and no row of another job's sample comes back into it unseen.
TEST(ExampleLabResults, AreWhatTheirGeneratorMakes)
{
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    // The system interpreter, which has python3-xlwt; a user's own interpreter may not.
    generator.start(QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                          : QStringLiteral("python3"),
                    {QStringLiteral(MIRT_DATA_SOURCE_DIR "/../tools/make_example_labresults.py"),
                     QStringLiteral("--check")});
    ASSERT_TRUE(generator.waitForFinished(120000));
    EXPECT_EQ(generator.exitCode(), 0) << generator.readAll().toStdString()
                                       << " (run tools/make_example_labresults.py and commit the result)";
}

TEST(LabSection, ASectionWithoutLabDataIsDeleted)
{
    const QString projectText = textfile::read(examplesDir + QStringLiteral("/example-project.txt")).value_or(QString());
    ASSERT_FALSE(projectText.isEmpty());
    const layerdata::LayerWalk walk(projectText);
    const QStringList layers = walk.collectlayernumbers();

    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.xls"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
    }
    // The example's workbook with row 9 reading "ZK1-8" where the sample is ZK1-3 (the same length, written in
    // place): a row of no sample of the project among rows that are.
    const QString mistyped = dir.filePath(QStringLiteral("mistyped.xls"));
    {
        QByteArray bytes = fileBytes(examplesDir + QStringLiteral("/example-project—土工试验成果汇总表.xls"));
        ASSERT_EQ(bytes.count("ZK1-3"), 1);
        bytes.replace("ZK1-3", "ZK1-8");
        QFile f(mistyped);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const struct {
        QString workbook;
        bool kept;
        const char* message;
    } cases[] = {
        // The project's samples without their workbook: the workbook looked for is named.
        {QString(), false, "土工试验成果汇总表不存在！"},
        {garbage, false, "无法读取工作簿"},
        // The empty template: no sample of the project, so no block.
        {QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/exceltemplate/EXCEL土工试验成果总表.xls"), false, "没有本工程原状样"},
        // Every row of the example's own workbook is a sample of the example: nothing to tell.
        {examplesDir + QStringLiteral("/example-project—土工试验成果汇总表.xls"), true, ""},
        // A row of no sample takes no part, and is named.
        {mistyped, true, "有1行的土样编号与本工程钻孔的原状样对不上，未参加统计：第9行的“ZK1-8”。"},
    };
    int k = 0;
    for (const auto& c : cases) {
        const QString project = dir.filePath(QStringLiteral("p%1.txt").arg(++k));
        if (!c.workbook.isEmpty()) {
            ASSERT_TRUE(QFile::copy(c.workbook, dir.filePath(QStringLiteral("p%1—土工试验成果汇总表.xls").arg(k))));
        }
        office::WordDocument document(reportA4);
        int lookups = 0;
        const LabSectionResult result = writelabsection(document, project, walk, layers, LayerLabels(1),
                                                        [&](const QString&, const tables::LabCapacityInputs&) {
                                                            ++lookups;
                                                            return QStringLiteral("150");
                                                        });
        EXPECT_EQ(result.kept, c.kept) << c.workbook.toStdString();
        EXPECT_EQ(result.workbookRead, c.kept || QString::fromUtf8(c.message).startsWith(QStringLiteral("没有")));
        EXPECT_EQ(result.capacities.size(), layers.size());
        if (*c.message) {
            EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.message))) << result.message.toStdString();
        } else {
            EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
        }
        EXPECT_EQ(document.hasBookmark(labSectionBookmark()), c.kept);
        EXPECT_EQ(labTable(document) >= 0, c.kept);
        EXPECT_EQ(document.paragraphTexts().contains(QStringLiteral("表3  主要物理力学指标统计表")), c.kept);
        if (c.kept) {
            EXPECT_EQ(lookups, 3);
            EXPECT_EQ(result.capacities,
                      (QStringList{"", "150", "150", "", "", "150", "", ""}));
        } else {
            EXPECT_EQ(lookups, 0);
            EXPECT_EQ(result.capacities, QStringList(layers.size(), QString()));
        }
    }
}

} // namespace labsectiontest
