#include "tables/tableinterpolation.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>

namespace tableinterpolationtest {

using namespace tables;

namespace {

const QString kDirection = QStringLiteral("数值表有误，标尺必须从大到小或从小到大连续排列！请检查。");

// Header row of column marks 10 and 20 under the corner 0; data rows with row marks 1 and 2.
const QString kTable = QStringLiteral("0,10,20**1,100,200**2,300,400");

struct Lookup2dCase {
    const char* what;
    QString table;
    QString rowMark;
    QString colMark;
    QString expected;
    QStringList messages = {};
    double axisColumn = 1;
    double headerRow = 1;
};

struct Lookup1dCase {
    const char* what;
    QString mark;
    QString values;
    QString marks;
    QString expected;
    QStringList messages = {};
    int headColumn = 1;
};

} // namespace

TEST(TableLookup2d, InterpolatesBetweenDataRowsAndClampsAtTheirEnds)
{
    const std::vector<Lookup2dCase> cases = {
        {"between rows and columns", kTable, "1.5", "15", "250"},
        {"on a row and a column", kTable, "2", "20", "400"},
        {"on the first data row", kTable, "1", "15", "150"},
        {"past the last row", kTable, "5", "15", "350"},
        {"past the last column", kTable, "1", "25", "200"},
        {"before the first column of two rows", kTable, "1.5", "5", "200"},
        // The header row takes no part in the bracketing: a row mark before the first data row is clamped to it.
        {"between the header's corner and the first row", kTable, "0.5", "15", "150"},
        {"before the header's corner", kTable, "-1", "15", "150"},
        // The row-mark column takes no part either: a column mark before the first column mark gives the first
        // data value, never the row's own mark.
        {"before the first column", kTable, "1", "-5", "100"},
        {"before the first column and row", kTable, "-1", "-5", "100"},
        {"trailing row separator", kTable + "**", "1.5", "15", "250"},
        {"trailing row separators", kTable + "****", "5", "25", "400"},
        {"trailing empty cells", "0,10,20,**1,100,200,**2,300,400,", "1", "25", "200"},
        {"trailing empty cells past the last row", "0,10,20,,**1,100,200,,**2,300,400,,", "5", "25", "400"},
        {"a row of empty cells", "0,10,20**1,100,200**2,300,400**,,", "5", "15", "350"},
        {"an empty row inside", "0,10,20****1,100,200**2,300,400", "1.5", "15", "250"},
        {"falling rows", "0,10,20**2,300,400**1,100,200", "1.5", "15", "250"},
        {"falling rows, before the first", "0,10,20**2,300,400**1,100,200", "0.5", "15", "150"},
        {"falling rows, past the last", "0,10,20**2,300,400**1,100,200", "3", "15", "350"},
        {"falling columns", "0,20,10**1,200,100**2,400,300", "1", "15", "150"},
        {"falling columns, past the last", "0,20,10**1,200,100**2,400,300", "2", "5", "300"},
        {"row marks in the last column", "10,20,0**100,200,1**300,400,2", "1.5", "15", "250", {}, 3},
        {"column number halves to even", "10,0,20**100,1,200**300,2,400", "1.5", "15", "250", {}, 2.5},
        {"header row below a title row", "标题**0,10,20**1,100,200**2,300,400", "0.5", "15", "150", {}, 1, 2},
        {"one data row", "0,10,20**1,100,200", "5", "15", "150"},
        {"fractions", kTable, "1.25", "12.5", "175"},
        {"row marks that rise and fall",
         "0,10,20**1,100,200**3,300,400**2,500,600", "2.5", "15", "300", {kDirection}},
        {"equal row marks", "0,10,20**1,100,200**1,300,400", "1.5", "15", "150", {kDirection}},
        {"column marks that rise and fall, checked for both rows",
         "0,10,5,20**1,100,50,200**2,300,150,400", "1.5", "7", "200", {kDirection, kDirection}},
        {"a header without data rows", "0,10,20", "1", "15", "0", {kDirection}},
        {"the empty table", "", "1", "15", "0", {QStringLiteral("二维数值表为空表！"), kDirection}},
        {"no row mark", kTable, "", "15", "150", {QStringLiteral("行标志值未输入！")}},
        {"no column mark", kTable, "1.5", "", "200", {QStringLiteral("列标志值未输入！")}},
    };
    for (const Lookup2dCase& c : cases) {
        dialogs::ScriptedDialogs dialogs;
        QString rowSep = QStringLiteral("**");
        QString colSep = QStringLiteral(",");
        EXPECT_EQ(tablelookup2d(c.table, c.rowMark, c.colMark, rowSep, colSep, c.axisColumn, c.headerRow), c.expected)
            << c.what;
        EXPECT_EQ(dialogs.messages(), c.messages) << c.what;
        EXPECT_EQ(rowSep, QStringLiteral("**")) << c.what;
        EXPECT_EQ(colSep, QStringLiteral(",")) << c.what;
    }
}

TEST(TableLookup2d, EmptySeparatorsAreReportedAndReplacedInTheCallersVariables)
{
    dialogs::ScriptedDialogs dialogs;
    QString rowSep;
    QString colSep;
    EXPECT_EQ(tablelookup2d(kTable, QStringLiteral("1.5"), QStringLiteral("15"), rowSep, colSep, 1, 1),
              QStringLiteral("250"));
    EXPECT_EQ(rowSep, QStringLiteral("**"));
    EXPECT_EQ(colSep, QStringLiteral(","));
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("行分隔符未输入！将采用默认分隔符**。"),
                                                QStringLiteral("列分隔符未输入！将采用默认分隔符,。")}));
    for (const auto& asked : dialogs.asked())
        EXPECT_EQ(asked.buttons, dialogs::Buttons::Ok);
}

TEST(TableLookup2d, ReadsALabCapacityTableAsTheReportPreparesIt)
{
    // Title line dropped and the corner replaced by "0"; e down the rows, IL across, every line ending with the
    // empty cell and line break a spreadsheet writes, and a row of empty cells before the next table.
    const QString table = QStringLiteral("0,0,0.25,0.5,\r\n"
                                         "0.5,300,280,260,\r\n"
                                         "0.6,280,260,240,\r\n"
                                         "0.7,260,240,220,\r\n"
                                         ",,,,\r\n");
    struct Case {
        QString e;
        QString il;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"0.55", "0", "290"},
        {"0.55", "0.125", "280"},
        {"0.6", "-0.1", "280"},  // a hard clay below the first IL head: the first capacity, never e
        {"0.45", "0.25", "280"}, // e below the first row: the first row, never the IL heads
        {"0.8", "0.9", "220"},
        {"0.650", "0.50", "230"},
    };
    for (const Case& c : cases) {
        dialogs::ScriptedDialogs dialogs;
        EXPECT_EQ(tablelookup2d(table, c.e, c.il, QStringLiteral("\r\n"), QStringLiteral(","), 1, 1), c.expected)
            << c.e.toStdString() << " / " << c.il.toStdString();
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

TEST(TableLookup1d, InterpolatesAlongTheDataCells)
{
    const std::vector<Lookup1dCase> cases = {
        {"between marks", "15", "1,100,200", "0,10,20", "150"},
        {"on a mark", "10", "1,100,200", "0,10,20", "100"},
        // Cell 1 is the row's head and takes no part: before the first mark comes the first data value.
        {"before the first mark", "-5", "1,100,200", "0,10,20", "100"},
        {"between the head and the first mark", "5", "1,100,200", "0,10,20", "100"},
        {"past the last mark", "25", "1,100,200", "0,10,20", "200"},
        {"repeated mark", "15", "1,100,300,400", "0,10,10,20", "350"},
        {"trailing empty cells", "35", "承载力,180,160,140,", "0,10,20,30,", "140"},
        {"falling marks", "15", "fak,140,160,180", "0,30,20,10", "170"},
        {"falling marks, past the last", "5", "fak,140,160,180", "0,30,20,10", "180"},
        {"one data cell", "3", "fak,100", "0,10", "100"},
        {"no head cell", "-5", "1,100,200", "0,10,20", "1", {}, 0},
        {"no head cell, between", "5", "1,100,200", "0,10,20", "50.5", {}, 0},
        {"head in the last cell", "15", "100,200,1", "10,20,0", "150", {}, 3},
        {"a value missing beside its mark counts as 0", "25", "1,100", "0,10,20", "0"},
        {"marks that rise and fall", "25", "x,100,300,200", "0,10,30,20", "250", {kDirection}},
        {"equal marks", "15", "x,100,300", "0,10,10", "100", {kDirection}},
        {"only the head", "25", "", "0,", "0", {kDirection}},
    };
    for (const Lookup1dCase& c : cases) {
        dialogs::ScriptedDialogs dialogs;
        EXPECT_EQ(tablelookup1d(c.mark, c.values, c.marks, QStringLiteral(","), c.headColumn), c.expected) << c.what;
        EXPECT_EQ(dialogs.messages(), c.messages) << c.what;
    }
}

TEST(TableLookup1d, ReadsTheWaterContentTableAsTheReportPassesIt)
{
    // Lines 1 and 2 of the prepared table: the corner "0" before the w heads, a row label before the capacities.
    const QString marks = QStringLiteral("0,20,25,30,35,");
    const QString values = QStringLiteral("承载力特征值,200,180,150,120,");
    struct Case {
        QString w;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"22.5", "190"}, {"15.00", "200"}, {"0", "200"}, {"40", "120"}, {"30", "150"}, {"31.2", "142.8"},
    };
    for (const Case& c : cases) {
        dialogs::ScriptedDialogs dialogs;
        EXPECT_EQ(tablelookup1d(c.w, values, marks, QStringLiteral(",")), c.expected) << c.w.toStdString();
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

} // namespace tableinterpolationtest
