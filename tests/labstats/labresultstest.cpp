#include "labstats/labresults.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace labresultstest {

using namespace labstats;
using layerdata::LayerSample;

namespace {

// A sheet whose data rows (from row 7) hold an identification and the water content (index 1, column E).
MemoryCells sheet(const QList<std::pair<QString, QString>>& rows)
{
    MemoryCells cells;
    cells.set(1, 1, "土工试验成果总表");
    int r = labFirstDataRow;
    for (const auto& [id, w] : rows) {
        cells.set(r, labIdentificationColumn, id);
        cells.set(r, labIndexColumn(1), w);
        ++r;
    }
    return cells;
}

TEST(LabResultsSheet, MatchesSamplesToTheirOwnBorehole)
{
    const QStringList boreholes = {"ZK1", "ZK2", "ZK10", "ZK11"};
    const struct {
        QString name;
        QList<std::pair<QString, QString>> rows;
        LayerSample sample;
        int row; // 0: no row
    } cases[] = {
        {"full form", {{"ZK1-1", "20"}}, {"ZK1", "1"}, 7},
        {"short forms inside the run", {{"ZK1-1", "20"}, {"-2", "21"}, {"3", "22"}}, {"ZK1", "3"}, 9},
        {"dash short form inside the run", {{"ZK1-1", "20"}, {"-2", "21"}, {"3", "22"}}, {"ZK1", "2"}, 8},
        {"ZK1 never takes ZK10's rows", {{"ZK10-1", "20"}, {"-2", "21"}, {"ZK1-1", "22"}}, {"ZK1", "2"}, 0},
        {"ZK1 finds its own row below ZK10's", {{"ZK10-1", "20"}, {"ZK1-1", "22"}}, {"ZK1", "1"}, 8},
        {"ZK10 keeps its rows", {{"ZK1-1", "20"}, {"ZK10-1", "21"}, {"-2", "22"}}, {"ZK10", "2"}, 9},
        {"a short form after another borehole's full row", {{"ZK1-1", "20"}, {"ZK2-1", "21"}, {"-2", "22"}}, {"ZK1", "2"}, 0},
        {"the run of the right borehole", {{"ZK1-1", "20"}, {"ZK2-1", "21"}, {"-2", "22"}}, {"ZK2", "2"}, 9},
        {"a short form before any full row", {{"-2", "20"}, {"ZK1-1", "21"}}, {"ZK1", "2"}, 0},
        {"the run comes back with the borehole", {{"ZK1-1", "20"}, {"ZK2-1", "21"}, {"ZK1-2", "22"}, {"3", "23"}}, {"ZK1", "3"}, 10},
        {"a sample numbered like its identification", {{"ZK1-1", "20"}, {"ZK1-2", "21"}}, {"ZK1", "ZK1-2"}, 8},
        {"blanks around the dash do not match", {{"ZK1 - 1", "20"}}, {"ZK1", "1"}, 0},
        {"letter case counts", {{"zk1-1", "20"}}, {"ZK1", "1"}, 0},
        {"the first matching row counts", {{"ZK1-1", "20"}, {"ZK1-1", "30"}}, {"ZK1", "1"}, 7},
        {"blank identifications do not end the search",
         {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},
          {"", ""}, {"", ""}, {"ZK2-4", "25"}},
         {"ZK2", "4"}, 19},
        {"a borehole outside the project ends the run", {{"ZK1-1", "20"}, {"TK3-1", "21"}, {"-2", "22"}}, {"ZK1", "2"}, 0},
        {"a sample missing from the sheet", {{"ZK1-1", "20"}}, {"ZK1", "7"}, 0},
    };
    for (const auto& c : cases) {
        const MemoryCells cells = sheet(c.rows);
        const LabResultsSheet lab(cells, boreholes);
        const std::optional<int> row = lab.sampleRow(c.sample.borehole, c.sample.sample);
        EXPECT_EQ(row.value_or(0), c.row) << c.name.toStdString();
    }
}

TEST(LabResultsSheet, BoreholeNumbersHoldingADash)
{
    const MemoryCells cells = sheet({{"J-1-1", "20"}, {"-2", "21"}, {"J-2", "22"}});
    const LabResultsSheet lab(cells, {"J", "J-1"});
    EXPECT_EQ(lab.sampleRow("J-1", "1").value_or(0), 7);
    EXPECT_EQ(lab.sampleRow("J-1", "2").value_or(0), 8);
    EXPECT_EQ(lab.sampleRow("J", "2").value_or(0), 9);
    EXPECT_FALSE(lab.sampleRow("J", "1-1").has_value());
}

// The rows none of the project's samples is matched to: counted, the first few named in the sheet's order, blank
// identifications passed over.
TEST(LabResultsSheet, RowsThatMatchNoSampleAreCountedAndTheFirstNamed)
{
    QList<std::pair<QString, QString>> typos = {{"ZK1-1", "20"}};
    for (int k = 1; k <= 7; ++k)
        typos.append({QStringLiteral("ZK1-0%1").arg(k), "21"});
    const struct {
        const char* name;
        QList<std::pair<QString, QString>> rows;
        QList<LayerSample> samples;
        int count;
        QList<std::pair<int, QString>> named;
    } cases[] = {
        // Samples numbered "1-1" in borehole ZK1 and in the sheet: the sheet's "1-1" is sample 1 of a borehole "1".
        {"numbered without the borehole", {{"1-1", "20"}, {"1-2", "21"}}, {{"ZK1", "1-1"}, {"ZK1", "1-2"}}, 2,
         {{7, "1-1"}, {8, "1-2"}}},
        {"every row matched", {{"ZK1-1", "20"}, {"-2", "21"}}, {{"ZK1", "1"}, {"ZK1", "2"}}, 0, {}},
        {"a sample numbered in full", {{"ZK1-1", "20"}}, {{"ZK1", "ZK1-1"}}, 0, {}},
        {"another job's row after a matched one", {{"ZK1-1", "20"}, {"", ""}, {"TK3-1", "21"}}, {{"ZK1", "1"}}, 1,
         {{9, "TK3-1"}}},
        {"a mistyped number among matched ones", {{"ZK1-1", "20"}, {"ZK1-2", "21"}, {"ZK1-03", "22"}, {"ZK1-4", "23"}},
         {{"ZK1", "1"}, {"ZK1", "2"}, {"ZK1", "3"}, {"ZK1", "4"}}, 1, {{9, "ZK1-03"}}},
        {"more rows than are named", typos, {{"ZK1", "1"}}, 7,
         {{8, "ZK1-01"}, {9, "ZK1-02"}, {10, "ZK1-03"}, {11, "ZK1-04"}, {12, "ZK1-05"}}},
        {"a project without samples", {{"ZK1-1", "20"}, {"ZK1-2", "21"}}, {}, 2, {{7, "ZK1-1"}, {8, "ZK1-2"}}},
        {"an empty sheet", {}, {{"ZK1", "1"}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryCells cells = sheet(c.rows);
        const LabResultsSheet lab(cells, {"ZK1", "ZK2"});
        const LabResultsSheet::UnmatchedRows unmatched = lab.unmatchedRows(c.samples);
        EXPECT_EQ(unmatched.count, c.count);
        QList<std::pair<int, QString>> named;
        for (const LabResultsSheet::UnmatchedRow& row : unmatched.first)
            named.append({row.row, row.identification});
        EXPECT_EQ(named, c.named);
    }
}

class RecordingProgress : public LabReadingProgress {
public:
    void readingSample(const QString& borehole, const QString& sample) override
    {
        events << QStringLiteral("●%1钻孔——原状样%2").arg(borehole, sample);
    }
    void indexRead(int index) override { events << QString::number(index); }
    QStringList events;
};

TEST(LabResultsSheet, AccumulatesNumericCellsOfMatchedRows)
{
    MemoryCells cells;
    const auto row = [&cells](int r, const QString& id, const QList<std::pair<int, QString>>& values) {
        cells.set(r, labIdentificationColumn, id);
        for (const auto& [index, text] : values)
            cells.set(r, labIndexColumn(index), text);
    };
    row(7, "ZK3-5", {{1, "24.5"}, {5, "0.712"}, {10, "0.35"}});
    row(8, "ZK3-6", {{1, "26.1"}, {5, "/"}, {10, ""}, {14, "0"}});
    row(9, "XX-1", {{1, "99"}}); // a sample of no borehole of the project
    row(10, "ZK10-6", {{1, "50"}});

    const LabResultsSheet lab(cells, {"ZK3", "ZK10"});
    RecordingProgress progress;
    const LabIndexSums sums = lab.accumulate({{"ZK3", "5"}, {"ZK3", "6"}, {"ZK3", "9"}, {"ZK3", "5"}}, &progress);

    // ZK3-5 twice, ZK3-6 once; the unmatched ZK3-9 adds nothing.
    EXPECT_EQ(sums[0].n, 3);
    EXPECT_FLOAT_EQ(sums[0].sum, 24.5f + 26.1f + 24.5f);
    EXPECT_FLOAT_EQ(sums[0].minimum, 24.5f);
    EXPECT_FLOAT_EQ(sums[0].maximum, 26.1f);
    EXPECT_FLOAT_EQ(sums[0].sumOfSquares, 24.5f * 24.5f + 26.1f * 26.1f + 24.5f * 24.5f);
    EXPECT_EQ(sums[4].n, 2); // "/" is skipped
    EXPECT_EQ(sums[9].n, 2); // the empty cell is skipped
    EXPECT_EQ(sums[13].n, 1); // 0 counts
    EXPECT_FLOAT_EQ(sums[13].minimum, 0.0f);
    EXPECT_EQ(sums[1].n, 0);

    // Each sample shows its name, then its fifteen index steps, also when it has no row.
    ASSERT_EQ(progress.events.size(), 4 * 16);
    EXPECT_EQ(progress.events[0], "●ZK3钻孔——原状样5");
    EXPECT_EQ(progress.events[32], "●ZK3钻孔——原状样9");
    EXPECT_EQ(progress.events[47], "15");
}

TEST(LabIndexColumns, FifteenIndicesInTheirColumns)
{
    const int columns[] = {5, 6, 7, 11, 8, 9, 10, 13, 14, 16, 15, 21, 22, 18, 19};
    for (int i = 1; i <= labIndexCount; ++i)
        EXPECT_EQ(labIndexColumn(i), columns[i - 1]);
}

} // namespace

namespace {

// A reader's answer holding one cell per row in column 1: the numbers, then the texts.
QByteArray answerOf(const std::vector<double>& numbers, const QStringList& texts)
{
    QByteArray records;
    QByteArray textBytes;
    quint32 row = 0;
    const auto record = [&records](quint32 r, quint16 kind, const void* payload) {
        QByteArray cell(16, '\0');
        const quint16 column = 1;
        std::memcpy(cell.data(), &r, 4);
        std::memcpy(cell.data() + 4, &column, 2);
        std::memcpy(cell.data() + 6, &kind, 2);
        std::memcpy(cell.data() + 8, payload, 8);
        records += cell;
    };
    for (const double n : numbers)
        record(++row, 0, &n);
    for (const QString& t : texts) {
        const QByteArray utf8 = t.toUtf8();
        const quint32 place[2] = {quint32(textBytes.size()), quint32(utf8.size())};
        textBytes += utf8;
        record(++row, 1, place);
    }
    return "MIRT-WORKBOOK 2\nSHEET 1\nS\nSIZE " + QByteArray::number(row) + " 1\nCELLS " + QByteArray::number(row)
           + " " + QByteArray::number(textBytes.size()) + "\n" + records + textBytes + "END\n";
}

} // namespace

// A workbook's cell reads as the value its text reads as, whether the same number was read before or not: also a
// number whose text rounds it (0.1 + 0.2 shows as 0.3 and reads as 0.3), and text cells, numeric or not.
TEST(WorkbookCells, ReadAsTheirTextsRead)
{
    const std::vector<double> numbers{25.3, 0.1 + 0.2, 1e20, -12.5, 0.0, -0.0, 1e-10, 123456789.123456789,
                                      2.0 / 3.0, 25.3, 0.1 + 0.2, 2.0 / 3.0};
    const QStringList texts{QStringLiteral("/"), QStringLiteral("12.5"), QStringLiteral("—")};
    QString error;
    const std::optional<workbook::Sheet> sheet =
        workbook::sheetFromAnswer(answerOf(numbers, texts), QStringLiteral("a.xls"), {}, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    const labstats::WorkbookCells cells(*sheet);
    labstats::MemoryCells asTexts;
    const int rows = int(numbers.size()) + int(texts.size());
    for (int row = 1; row <= rows; ++row)
        asTexts.set(row, 1, sheet->text(row, 1));
    for (int round = 0; round < 2; ++round)
        for (int row = 1; row <= rows + 1; ++row)
            EXPECT_EQ(cells.cellValue(row, 1), asTexts.cellValue(row, 1)) << "row " << row << ", round " << round;
    EXPECT_EQ(cells.cellValue(2, 1), std::optional<double>(0.3));
    EXPECT_EQ(cells.cellValue(int(numbers.size()) + 1, 1), std::nullopt);
}

} // namespace labresultstest
