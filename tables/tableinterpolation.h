#pragma once
// Linear interpolation in parameter tables held as text, such as the lab-based bearing-capacity tables of
// tgczl.csv. A two-dimensional table is a header row (a corner cell, then the column marks) and data rows (the
// row mark, then one value per column mark). A one-dimensional table is a row of marks and a row of values in the
// same layout: the marks row begins with the corner, the values row with its label, and cell i of the values
// belongs to cell i of the marks. Numbers are read by their numeric value (an empty cell counts as 0) and the
// result is the double in its general text form.
//
// Only data take part in the bracketing: the header row, the corner / row-mark column (the head column), and
// trailing empty cells and empty rows, as a spreadsheet writes them into a csv file, are never interpolated
// with. A mark at or before the first data mark gives the first data value, a mark past the last data mark the
// last data value.
//
// A table whose marks do not run one way (both a rise and a fall), or run no way at all (two or more data marks
// all equal, or no data at all), is reported with a message box; the lookup goes on all the same and returns the
// number the remaining steps give, which after such a message carries no meaning. A single data row or data cell
// is a table of its own and gives its value without a message; a table with no data gives 0.

#include <QString>

namespace tables {

// The value at `mark` along a one-dimensional table. Cell `headColumn` of both rows is the row's head (the corner
// of the marks row, the label of the values row) and takes no part; the caller passes the rows as the table has
// them, head included. 0 when the rows have no head cell. Trailing empty cells of the marks row take no part; a
// value cell missing beside a mark counts as 0. Between two equal marks the result is the mean of their values.
// An empty separator makes each row one cell. Shows "数值表有误，标尺必须从大到小或从小到大连续排列！请检查。"
// when the marks do not run one way.
QString tablelookup1d(const QString& mark, const QString& valuesRow, const QString& marksRow, const QString& sep,
                      int headColumn = 1);

// The value at (`rowMark`, `colMark`) in a two-dimensional table: rows are joined by `rowSep`, cells by
// `colSep`; row `headerRow` holds the column marks, and the rows after it are the data rows, cell `axisColumn`
// of each holding its row mark (both counted from 1, converted from the caller's numbers with halves to even). The two data rows that bracket the
// row mark are each interpolated along the column marks (their cell `axisColumn` being their head), and the two
// results are blended by the row mark's position between theirs.
//
// Input checks, each shown as a message box and then passed: an empty table ("二维数值表为空表！"), an empty row
// mark ("行标志值未输入！") or column mark ("列标志值未输入！"); an empty `rowSep` ("行分隔符未输入！将采用默认
// 分隔符**。") becomes "**" and an empty `colSep` ("列分隔符未输入！将采用默认分隔符,。") becomes ",", written back
// into the caller's variables. The row marks are checked for one direction as the one-dimensional lookup checks
// its marks; each of the two row interpolations checks the column marks again.
QString tablelookup2d(const QString& table, const QString& rowMark, const QString& colMark, QString& rowSep,
                      QString& colSep, double axisColumn, double headerRow);

// The same for separators that are not variables of the caller's (nothing to write back into).
QString tablelookup2d(const QString& table, const QString& rowMark, const QString& colMark, QString&& rowSep,
                      QString&& colSep, double axisColumn, double headerRow);

} // namespace tables
