/*
 * Tests of SpreadsheetReader that open workbook fixtures, read cells as text by row and column
 * counted from one, and refuse paths that hold no readable workbook. Each test calls open() first
 * and then asks cellText, rowCount, columnCount or isOpen. A failed open leaves the reader empty
 * and closed, even when an earlier open succeeded.
 */
#include "platform/spreadsheetreader.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using spreadsheet::SpreadsheetReader;

// The fixtures are written by tools/make_correction_tables.py: cells.xls by python3-xlwt, libreoffice.xls by
// LibreOffice Calc from libreoffice.csv (--libreoffice), as a spreadsheet program saves a workbook.

namespace {

// One expected cell: row and column count from one, and expected is what cellText returns, empty
// where no value stands.
struct CellCase {
    int row;
    int column;
    QString expected;
};

} // namespace

TEST(SpreadsheetReader, ReadsEveryKindOfCellOfTheFirstWorksheetAsText)
{
    SpreadsheetReader sheet;
    QString error;
    ASSERT_TRUE(sheet.open(MIRT_FIXTURE("cells.xls"), &error)) << error.toStdString();
    // Row 0, column 0 and negative positions read as empty text rather than failing, just as cells
    // beyond the used area do.
    const std::vector<CellCase> cases = {
        {1, 1, "触探杆长度(m)"},
        {1, 2, "3"},
        {1, 3, "0.92"},
        {1, 4, ""}, // an empty cell between values
        {1, 5, "-12.5"},
        {2, 1, "1234567890123"},
        {2, 2, "0.3"}, // 0.1 + 0.2 in its 15-digit general form
        {2, 3, "  空格  "},
        {3, 1, "0.333333333333333"},
        {3, 2, "2024-03-05"},
        {4, 4, "最后"},
        // Outside the used area, and positions that are no cell.
        {5, 1, ""},
        {1, 6, ""},
        {100, 100, ""},
        {0, 1, ""},
        {1, 0, ""},
        {-1, -1, ""},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(sheet.cellText(c.row, c.column), c.expected) << "cell (" << c.row << ", " << c.column << ")";
    // The used area reaches the farthest row and column holding a value: row 4 from (4,4) and
    // column 5 from (1,5).
    EXPECT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.columnCount(), 5);
}

TEST(SpreadsheetReader, ReadsAWorkbookSavedByLibreOffice)
{
    SpreadsheetReader sheet;
    QString error;
    ASSERT_TRUE(sheet.open(MIRT_FIXTURE("libreoffice.xls"), &error)) << error.toStdString();
    const std::vector<CellCase> cases = {
        {1, 1, "名称"}, {1, 3, "小数"},    {2, 1, "粉质黏土"}, {2, 2, "12"}, {2, 3, "0.925"},
        {3, 1, ""},     {3, 3, "-3.5"},    {4, 1, "最后一行"}, {4, 2, ""},   {4, 3, "1E+20"},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(sheet.cellText(c.row, c.column), c.expected) << "cell (" << c.row << ", " << c.column << ")";
}

TEST(SpreadsheetReader, RefusesWhatIsNoReadableWorkbookAndNamesIt)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("文本.xls"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1,2,3\r\n");
    }
    const QString empty = dir.filePath(QStringLiteral("empty.xls"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.filePath(QStringLiteral("folder.xls"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // A missing file, comma text under an .xls name, an empty file and a folder must each fail,
    // with the error naming the path and the reader left closed.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.xls")), text, empty, folder}) {
        SpreadsheetReader sheet;
        QString error;
        EXPECT_FALSE(sheet.open(path, &error)) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_FALSE(sheet.isOpen());
        EXPECT_EQ(sheet.cellText(1, 1), QString());
        EXPECT_EQ(sheet.rowCount(), 0);
    }
}

TEST(SpreadsheetReader, AFailedOpenForgetsTheWorkbookOpenedBefore)
{
    SpreadsheetReader sheet;
    ASSERT_TRUE(sheet.open(MIRT_FIXTURE("cells.xls")));
    // The failed second open drops the workbook from the first, so a cell that read "3" now reads
    // empty.
    EXPECT_FALSE(sheet.open(MIRT_FIXTURE("missing.xls")));
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(sheet.cellText(1, 2), QString());
}
