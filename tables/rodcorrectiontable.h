#pragma once
// The rod-length correction tables as the user keeps them: a workbook in the parameter folder, the array the
// program computes with, and the text copy beside the workbook from which the program loads the array.
//
// Workbook (first worksheet, rows and columns counted from 1):
//   SPT (bgjzxs.xls):  row 2 the rod lengths in metres from column 2 on, rising to the right; row 3 the
//                      coefficient of each length in the same column; A2 and A3 hold captions. Further rows with a
//                      caption in column A are taken along.
//   重Ⅱ (zejzxs.xls):  row 2 the rod lengths from column 2 on; column 1 the blow counts from row 3 down, rising;
//                      cell (r, c) the coefficient for the blow count of row r at the length of column c; the corner
//                      A2 holds a caption.
//   The first row whose column A is empty ends a table.
//
// Array: element [r][c] is sheet cell (r, c), rows and columns 0 to 30, row 0 and column 0 unused. A 0 ends a row's
// values, and a row whose first used cell is 0 ends the table, so a table holds at most the sheet rows 2 to 29
// and the columns 1 to 29: the last row and column of the array always keep the closing 0.
//
// Text copy (bgjzxs.txt, zejzxs.txt; code page 936, CR LF, one number per line, a final CR LF): n, the last column
// written in the last row written; then the rows from sheet row 2, each cell in the general text of a single
// (3, 0.92). SPT rows hold columns 2 to n, 重Ⅱ rows columns 1 to n (row 2 starts with the corner's value).

#include <QString>
#include <QStringList>
#include <array>

namespace workbook {
class Sheet;
}

namespace tables {

enum class RodTableKind { Spt, HeavyDpt };

using RodCorrectionTable = std::array<std::array<float, 31>, 31>;

// The largest table: sheet rows up to 29, columns up to 29.
inline constexpr int kRodTableLastRow = 29;
inline constexpr int kRodTableLastColumn = 29;

// Reads the table from the first worksheet of a workbook into `table`, which is cleared first, so rows a
// user deleted from the workbook do not linger. Each row runs to its first empty cell; a caption or any text that
// is no number reads as 0. False, with a Chinese `reason`, for a workbook the corrections would misread: more
// rows or columns than a table holds, rows of different length (a missing or non-numeric coefficient), rod
// lengths or blow counts that are not positive and rising, or rod lengths without a row of coefficients (SPT)
// or of blow counts (重Ⅱ). A workbook without any rod length (B2 empty) is an empty table, not a failure.
bool readCorrectionWorkbook(const workbook::Sheet& sheet, RodTableKind kind,
                            RodCorrectionTable& table, QString* reason = nullptr);

// The lines of the text copy of `table`, n first.
QStringList correctionTextCopy(RodTableKind kind, const RodCorrectionTable& table);

// Reads the lines of a text copy into `table`, which is cleared first. Refused (false, with `reason`; the table
// stays empty) when line 1 is no whole number, when n leaves a row no cell (below 2 for SPT, below 1 for 重Ⅱ)
// and lines follow, when n or the number of rows exceeds the table, or when the last row is incomplete.
// Empty lines at the end are ignored. The single line "1" is the empty table.
bool parseCorrectionTextCopy(RodTableKind kind, const QStringList& lines, RodCorrectionTable& table,
                             QString* reason = nullptr);

} // namespace tables
