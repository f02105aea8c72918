/*
 * Checks the statistics tables that writelabindexstats types into the shipped Word templates
 * against figures recomputed here, without the program's own layer walk or sample matching. Each
 * test builds a LayerWalk from project text and a LabResultsSheet from workbook cells and the
 * walk's borehole numbers. It then writes into a WordDocument opened from a template and reads the
 * document's last table back as cell texts. The returned count is the number of layer blocks
 * written, each seven rows below the one heading row. Progress calls are captured by a recording
 * subclass, and one test saves the document and reads it back through LibreOffice.
 */
#include "labstats/labtablewriter.h"
#include "platform/office/worddocument.h"
#include "platform/workbook.h"
#include "platform/textfile.h"
#include "tests/labstats/generatedlab.h"
#include "testsupport/officecheck.h"
#include "tests/layerdata/projecttext.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace labtablewritertest {

using namespace labstats;

namespace {

// The example files sit three levels above the fixtures directory; cleanPath folds the ".." parts
// so that file names appended later join a plain path.
const QString examplesDir = QDir::cleanPath(QStringLiteral(MIRT_FIXTURES_DIR "/../../../examples"));

QString templatePath(LabTableLayout layout)
{
    // Landscape picks the wide template, and any other layout picks the one with the "-纵" suffix,
    // which the portrait tests open.
    return QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/wordtemplate/") +
           (layout == LabTableLayout::Landscape ? QStringLiteral("主要物理力学指标统计成果表.docx")
                                                : QStringLiteral("主要物理力学指标统计成果表-纵.docx"));
}

// The first sheet of a workbook as cell texts.
MemoryCells workbookCells(const QString& path)
{
    QString error;
    // An unreadable sheet is reported through EXPECT_TRUE rather than ASSERT, so the caller
    // receives empty cells and fails on its own checks.
    const std::optional<workbook::Sheet> sheet = workbook::readSheet(path, {}, &error);
    EXPECT_TRUE(sheet.has_value()) << error.toStdString();
    MemoryCells cells;
    // Sheet rows and columns are one-based, and both MemoryCells and Sheet use the same numbering,
    // so cells keep their positions.
    for (int r = 1; sheet && r <= sheet->rowCount(); ++r)
        for (int c = 1; c <= sheet->columnCount(); ++c)
            cells.set(r, c, sheet->text(r, c));
    return cells;
}

QStringList boreholesOf(const layerdata::LayerWalk& walk)
{
    // Borehole numbers in the walk's record order, trimmed of spaces; every test hands this list
    // to LabResultsSheet.
    QStringList numbers;
    for (const record::BoreholeRecordView& b : walk.records())
        numbers << b.number.trimmed().toString();
    return numbers;
}

// Stores every progress call in the order it arrives, with nothing dropped, so tests can check the
// messages and how the fraction moves.
class RecordingProgress : public LabTableProgress {
public:
    void setAction(const QString& text) override { actions << text; }
    void setItem(const QString& text) override { items << text; }
    void setFraction(float fraction) override { fractions << fraction; }
    QStringList actions;
    QStringList items;
    QList<float> fractions;
};

// The example project's samples by layer, read line by line from its records without the program's walk: a sample
// belongs to the layer whose depth range holds its mid depth (the deepest layer open downwards).
std::map<double, QStringList> exampleSamplesByLayer(const QString& text)
{
    std::map<double, QStringList> result;
    // Lines are split on CRLF, and each borehole's part of the file begins with a line that starts
    // with "**ZK".
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("**ZK")))
            continue;
        // Returns the lines strictly between the first `marker` at or after line i and the next
        // `next` after it, so each list is read from the current borehole's part only.
        auto list = [&](const QString& marker, const QString& next) {
            const qsizetype from = lines.indexOf(marker, i) + 1;
            return lines.mid(from, lines.indexOf(next, from) - from);
        };
        // Parallel lists: the depth bounds and the layer numbers, one entry each per layer, and
        // the samples as triples of identification, top and bottom depth.
        const QStringList depths = list("---1", "---2");
        const QStringList numbers = list("---3", "---4");
        const QStringList samples = list("---9", "---10");
        // Stepping by three with s + 2 < size ignores a trailing incomplete triple.
        for (qsizetype s = 0; s + 2 < samples.size(); s += 3) {
            const double mid = (samples[s + 1].toDouble() + samples[s + 2].toDouble()) / 2;
            for (qsizetype k = 0; k < numbers.size(); ++k) {
                const bool last = k + 1 == numbers.size();
                // Layer k takes the sample when its mid depth is above depths[k] and at most
                // depths[k+1], and the last layer takes any mid deeper than its bound. With depths
                // 0, 2, 5 a sample from 2.0 to 2.2 (mid 2.1) goes to the second layer, and a mid
                // of exactly 2 goes to the first.
                if (depths[k].toDouble() < mid && (last || mid <= depths[k + 1].toDouble())) {
                    // Keys are layer numbers read as doubles, so "0003.1" becomes 3.1 and the test
                    // looks layers up as 2, 3 and 5.
                    result[numbers[k].toDouble()] << samples[s];
                    break;
                }
            }
        }
    }
    return result;
}

TEST(LabTableWriter, ExampleProjectLandscapeTableMatchesAnIndependentComputation)
{
    // value_or turns a missing file into empty text, which the next assertion catches.
    const QString projectText = textfile::read(examplesDir + QStringLiteral("/example-project.txt")).value_or(QString());
    ASSERT_FALSE(projectText.isEmpty());
    const MemoryCells cells = workbookCells(examplesDir + QStringLiteral("/example-project—土工试验成果汇总表.xls"));
    const layerdata::LayerWalk walk(projectText);
    const LabResultsSheet sheet(cells, boreholesOf(walk));
    office::WordDocument document(templatePath(LabTableLayout::Landscape));
    RecordingProgress progress;
    const QStringList layers = walk.collectlayernumbers();
    ASSERT_EQ(layers, (QStringList{"0001.0", "0002.0", "0003.0", "0003.1", "0004.0", "0005.0", "0006.0", "0007.0"}));

    // Style 1 gives circled-number labels, and only three of the eight layers have samples, hence
    // three blocks.
    EXPECT_EQ(writelabindexstats(document, LabTableLayout::Landscape, layers, walk, sheet, LayerLabels(1), &progress),
              3);

    // One block of seven rows per layer with samples, in layer order, below the heading row.
    const int table = document.tableCount() - 1;
    const QList<QStringList> rows = document.tableTexts(table);
    // One heading row plus three blocks of seven rows gives 22 rows.
    ASSERT_EQ(rows.size(), 1 + 3 * 7);
    const QStringList labels = {"②", "③", "⑤"};
    const QStringList names = {"粉质黏土", "淤泥质粉质黏土", "粉质黏土"};
    // Keys into exampleSamplesByLayer's result for the three labelled layers.
    const double layerValues[] = {2, 3, 5};

    // The workbook's rows by identification, read here without the program's matching.
    std::map<QString, int> rowOf;
    // Workbook data rows begin at row 7 with the sample identification in column 2; emplace keeps
    // the first row for a repeated identification.
    for (int r = 7; r <= cells.lastRow(); ++r)
        rowOf.emplace(cells.cellText(r, 2), r);
    const auto samplesByLayer = exampleSamplesByLayer(projectText);

    for (int block = 0; block < 3; ++block) {
        // Blocks begin at rows 1, 8 and 15.
        const int r0 = 1 + 7 * block;
        // The label, the name and the last column each span the block's seven rows as one
        // vertically merged cell.
        for (int column : {0, 1, 18}) {
            EXPECT_EQ(document.verticalMerge(table, r0, column), "restart") << block << " " << column;
            for (int r = r0 + 1; r < r0 + 7; ++r)
                EXPECT_EQ(document.verticalMerge(table, r, column), "continue") << block << " " << column;
        }
        EXPECT_EQ(rows[r0][0], labels[block]);
        EXPECT_EQ(rows[r0][1], names[block]);
        EXPECT_EQ(rows[r0 + 6][2], "标准值(x)");

        const QStringList samples = samplesByLayer.at(layerValues[block]);
        ASSERT_FALSE(samples.isEmpty());
        // Indices 1 to 15 fill table columns 3 to 17, and labIndexColumn gives each index's column
        // in the workbook.
        for (int index = 1; index <= 15; ++index) {
            std::vector<double> xs;
            for (const QString& s : samples) {
                const auto it = rowOf.find(s);
                if (it == rowOf.end())
                    continue;
                const QString text = cells.cellText(it->second, labIndexColumn(index));
                // An empty workbook cell is not a value, so it neither adds to n nor to the sums.
                if (!text.isEmpty())
                    xs.push_back(text.toDouble());
            }
            const int column = 2 + index;
            const std::string where = "layer " + labels[block].toStdString() + " index " + std::to_string(index);
            // The block's first row holds n, the number of values found for that index.
            ASSERT_EQ(rows[r0][column], QString::number(xs.size())) << where;
            ASSERT_GE(xs.size(), 4u) << where;
            const double n = double(xs.size());
            double sum = 0, squares = 0;
            for (double x : xs) {
                sum += x;
                squares += x * x;
            }
            const double mean = sum / n;
            // Sample standard deviation from the running sums, sqrt(|Σx² − (Σx)²/n| / (n − 1));
            // fabs keeps rounding from producing a negative radicand.
            const double s = std::sqrt(std::fabs(squares - sum * sum / n) / (n - 1));
            const double delta = s / mean;
            // Indices 1, 5 and 12 take the plus sign, and every other index takes the minus sign.
            const double sign = index == 1 || index == 5 || index == 12 ? 1 : -1;
            // For n = 4 the factor is 1.704/2 + 4.678/16 ≈ 1.1444, so δ = 0.1 gives γs ≈ 1.114 or
            // 0.886.
            const double gamma = 1 + sign * (1.704 / std::sqrt(n) + 4.678 / (n * n)) * delta;
            const double standard = mean * gamma;
            // Decimals come from labIndexFormat; a format such as "0.00" gives 4 − 1 − 1 = 2
            // decimals and a unit of 0.01.
            const int decimals = labIndexFormat(index).size() - labIndexFormat(index).indexOf(u'.') - 1;
            const double unit = std::pow(10.0, -decimals);
            // Each cell must lie within half a unit of the computed value and show exactly as many
            // decimals as the unit has; δ and γs are held to three decimals.
            const auto near = [&](const QString& cell, double expected, double u, const char* what) {
                EXPECT_NEAR(cell.toDouble(), expected, u / 2 + 1e-6) << where << " " << what << " " << cell.toStdString();
                EXPECT_EQ(cell.size() - cell.indexOf(u'.') - 1, std::lround(-std::log10(u))) << where << " " << what;
            };
            const double lo = *std::min_element(xs.begin(), xs.end());
            const double hi = *std::max_element(xs.begin(), xs.end());
            // The range cell is "min-" and max separated by a line break.
            const QStringList range = rows[r0 + 1][column].split(u'\n');
            ASSERT_EQ(range.size(), 2) << where;
            ASSERT_TRUE(range[0].endsWith(u'-')) << where;
            near(range[0].chopped(1), lo, unit, "min");
            near(range[1], hi, unit, "max");
            near(rows[r0 + 2][column], mean, unit, "mean");
            near(rows[r0 + 3][column], s, unit, "S");
            near(rows[r0 + 4][column], delta, 0.001, "δ");
            near(rows[r0 + 5][column], gamma, 0.001, "γs");
            near(rows[r0 + 6][column], standard, unit, "standard value");
        }
    }

    // The progress: what is read and written for each layer, the sample being read, and a bar that advances within
    // each layer and ends at 100 %.
    EXPECT_EQ(progress.actions.size(), 6);
    EXPECT_EQ(progress.actions[0], "正在读取——②粉质黏土——原状样的土工试验数据");
    EXPECT_EQ(progress.actions[1], "正在写入——②粉质黏土——统计成果");
    EXPECT_TRUE(progress.items.contains("●ZK1钻孔——原状样ZK1-1"));
    EXPECT_TRUE(progress.items.contains("各指标修正系数（γs）"));
    EXPECT_FLOAT_EQ(progress.fractions.last(), 1.0f);
    int between = 0;
    for (float f : progress.fractions)
        if (f > 0.05f && f < 0.95f)
            ++between;
    // More than a hundred updates fall strictly between 5 % and 95 %, so the bar moves in many
    // small steps rather than jumping.
    EXPECT_GT(between, 100);

    // LibreOffice reads the document and finds the numbers in the table.
    QTemporaryDir dir;
    const QString path = dir.filePath("landscape.docx");
    document.save(path);
    const QStringList texts = officeTexts({path});
    ASSERT_EQ(texts.size(), 1);
    // LibreOffice puts every cell on its own line: each statistics row name is followed by its fifteen cells.
    QStringList lines = texts[0].split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    // Row 1 of each block, the two-line range, is skipped; every other row's name is searched for
    // in the converted text.
    for (int row : {0, 2, 3, 4, 5, 6}) {
        const QString name = rows[1 + row][2];
        QList<qsizetype> at;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i] == name)
                at << i;
        // Each row name must appear once per block and nowhere else.
        ASSERT_EQ(at.size(), 3) << name.toStdString();
        for (int block = 0; block < 3; ++block)
            for (int column = 3; column < 18; ++column)
                EXPECT_EQ(lines.value(at[block] + column - 2), rows[1 + 7 * block + row][column])
                    << name.toStdString() << " block " << block << " column " << column;
    }
    EXPECT_TRUE(lines.contains("②") && lines.contains("③") && lines.contains("⑤"));
}

TEST(LabTableWriter, PortraitTableOfTheSameProject)
{
    const QString projectText = textfile::read(examplesDir + QStringLiteral("/example-project.txt")).value_or(QString());
    ASSERT_FALSE(projectText.isEmpty());
    const MemoryCells cells = workbookCells(examplesDir + QStringLiteral("/example-project—土工试验成果汇总表.xls"));
    const layerdata::LayerWalk walk(projectText);
    const LabResultsSheet sheet(cells, boreholesOf(walk));
    office::WordDocument landscape(templatePath(LabTableLayout::Landscape));
    office::WordDocument portrait(templatePath(LabTableLayout::Portrait));
    const QStringList layers = walk.collectlayernumbers();
    // The landscape table serves only as the reference, so its count goes unchecked.
    writelabindexstats(landscape, LabTableLayout::Landscape, layers, walk, sheet, LayerLabels(3));
    ASSERT_EQ(writelabindexstats(portrait, LabTableLayout::Portrait, layers, walk, sheet, LayerLabels(3)), 3);

    const QList<QStringList> wide = landscape.tableTexts(landscape.tableCount() - 1);
    const QList<QStringList> tall = portrait.tableTexts(portrait.tableCount() - 1);
    ASSERT_EQ(tall.size(), wide.size());
    // The portrait table's ten indices are the landscape table's columns of the same indices, standard values
    // included: both tables compute them by one rule.
    const QList<int> shown = shownIndices(LabTableLayout::Portrait);
    for (qsizetype r = 1; r < tall.size(); ++r) {
        // Three leading cells, ten index cells and one last cell.
        ASSERT_EQ(tall[r].size(), 14);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(tall[r][k], wide[r][k]);
        for (qsizetype k = 0; k < shown.size(); ++k)
            EXPECT_EQ(tall[r][3 + k], wide[r][2 + shown[k]]) << "row " << r << " index " << shown[k];
    }
    // Style 3 labels layer 2 with a letter.
    EXPECT_EQ(tall[1][0], "B");
    for (int column : {0, 1, 13})
        EXPECT_EQ(portrait.verticalMerge(portrait.tableCount() - 1, 8, column), "restart");
}

TEST(LabTableWriter, LayersWithoutSamplesAndSamplesMissingFromTheWorkbook)
{
    // Sample 1 (2.0 to 2.2) lies in layer 2 and sample 2 (5.0 to 5.2) in layer 3, while layer 1
    // has none.
    const QString text = testProjectText({
        testBorehole("ZK1", {{"1.0", "1", "素填土：杂色"}, {"4.0", "2", "粉质黏土：可塑"}, {"9.0", "3", "淤泥：流塑"}},
                     {{"1", "2.0", "2.2"}, {"2", "5.0", "5.2"}}),
    });
    MemoryCells cells;
    cells.set(7, 2, "ZK1-1");
    cells.set(7, labIndexColumn(1), "24.6");
    const layerdata::LayerWalk walk(text);
    const LabResultsSheet sheet(cells, {"ZK1"});
    office::WordDocument document(templatePath(LabTableLayout::Landscape));
    ASSERT_EQ(writelabindexstats(document, LabTableLayout::Landscape, walk.collectlayernumbers(), walk, sheet,
                                 LayerLabels(1)),
              2);
    const QList<QStringList> rows = document.tableTexts(document.tableCount() - 1);
    // One heading row plus two blocks of seven rows gives 15 rows.
    ASSERT_EQ(rows.size(), 15);
    // Layer 1 has no sample: no rows. Layer 2: one value of index 1.
    EXPECT_EQ(rows[1][0], "②");
    EXPECT_EQ(rows[1][3], "1");
    EXPECT_EQ(rows[2][3], "24.60"); // one value: the range is that value
    EXPECT_EQ(rows[4][3], "—");
    EXPECT_EQ(rows[7][3], "24.60");
    EXPECT_EQ(rows[2][4], "\n"); // no value: a paragraph break only
    // Layer 3's sample is not in the workbook: seven rows all the same.
    EXPECT_EQ(rows[8][0], "③");
    for (int column = 3; column < 18; ++column) {
        // With no values the count is 0, the range holds only a break, and each statistic shows a
        // dash.
        EXPECT_EQ(rows[8][column], "0");
        EXPECT_EQ(rows[9][column], "\n");
        for (int r = 10; r < 15; ++r)
            EXPECT_EQ(rows[r][column], "—");
    }
}

TEST(LabTableWriter, NoLayerWithSamplesLeavesTheHeadingOnly)
{
    const QString text = testProjectText({testBorehole("ZK1", {{"3.0", "1", "素填土"}})});
    const layerdata::LayerWalk walk(text);
    const MemoryCells cells;
    const LabResultsSheet sheet(cells, {"ZK1"});
    office::WordDocument document(templatePath(LabTableLayout::Portrait));
    RecordingProgress progress;
    EXPECT_EQ(writelabindexstats(document, LabTableLayout::Portrait, walk.collectlayernumbers(), walk, sheet,
                                 LayerLabels(1), &progress),
              0);
    EXPECT_EQ(document.tableTexts(document.tableCount() - 1).size(), 1);
    EXPECT_FLOAT_EQ(progress.fractions.last(), 1.0f / 120);
}

TEST(LabTableWriter, ATemplateWithoutTheEmptyLastRowIsRefused)
{
    // A project with a sample, so that failing to write is down to the template alone.
    const QString text = testProjectText({testBorehole("ZK1", {{"3.0", "1", "粉土"}}, {{"1", "1.0", "1.2"}})});
    const layerdata::LayerWalk walk(text);
    const MemoryCells cells;
    const LabResultsSheet sheet(cells, {"ZK1"});
    // The portrait template's table has fourteen cells a row, not the nineteen of the landscape table.
    office::WordDocument document(templatePath(LabTableLayout::Portrait));
    try {
        writelabindexstats(document, LabTableLayout::Landscape, walk.collectlayernumbers(), walk, sheet, LayerLabels(1));
        // Reached only when writelabindexstats returns instead of throwing.
        FAIL() << "no failure";
    } catch (const LabTableFailure& failure) {
        // The failure message must give the landscape row width of 19 cells that the template
        // lacks.
        EXPECT_TRUE(failure.message.contains("19")) << failure.message.toStdString();
    }
}

TEST(LabTableWriter, GeneratedProjectAtScale)
{
    MemoryCells cells;
    // The generator fills `cells` alongside the project text, so the sheet and the walk describe
    // the same samples.
    const QString text = generatedLabProject(200, 10, &cells);
    const layerdata::LayerWalk walk(text);
    const LabResultsSheet sheet(cells, boreholesOf(walk));
    // Every sample is found, the short forms inside their borehole's run included.
    int found = 0;
    for (const QString& layer : walk.collectlayernumbers())
        for (const auto& s : walk.collectlayersamples(layer).samples)
            found += sheet.sampleRow(s.borehole, s.sample).has_value();
    EXPECT_EQ(found, 2000);
    office::WordDocument document(templatePath(LabTableLayout::Landscape));
    EXPECT_EQ(writelabindexstats(document, LabTableLayout::Landscape, walk.collectlayernumbers(), walk, sheet,
                                 LayerLabels(1)),
              3);
    const QList<QStringList> rows = document.tableTexts(document.tableCount() - 1);
    // The index 1 counts from the three blocks' first rows add up to every sample, so none is lost
    // between the lookup and the table.
    EXPECT_EQ(rows[1][3].toInt() + rows[8][3].toInt() + rows[15][3].toInt(), 2000);
}

} // namespace

} // namespace labtablewritertest
