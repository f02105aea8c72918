#include "tables/tableinterpolation.h"

#include "platform/dialogs.h"
#include "platform/runtimerules.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace tables {
namespace {

const QString kDirectionMessage = QStringLiteral("数值表有误，标尺必须从大到小或从小到大连续排列！请检查。");

QStringList splitCells(const QString& text, const QString& sep)
{
    if (sep.isEmpty())
        return {text};
    return text.split(sep, Qt::KeepEmptyParts);
}

bool isBlank(const QString& cell)
{
    return cell.trimmed().isEmpty();
}

// Whether the marks rise. Neighbours are compared in order; a table that both rises and falls, or that has two
// or more marks and neither rises nor falls, or that has no mark at all, is reported, and is then read as rising
// when any rise was seen. One mark alone is a valid table: there is nothing to compare it with.
bool marksRise(const std::vector<double>& marks)
{
    bool rise = false;
    bool fall = false;
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        if (marks[i + 1] > marks[i])
            rise = true;
        else if (marks[i + 1] < marks[i])
            fall = true;
    }
    if ((rise && fall) || (!rise && !fall && marks.size() != 1))
        dialogs::message(kDirectionMessage);
    return rise;
}

struct Bracket {
    std::size_t lower = 0;
    std::size_t upper = 0;
};

// The first mark that reaches or passes `mark` in the table's direction, and the one before it. Before the first
// mark both are the first, past the last both are the last: the lookups clamp at the ends of the data.
Bracket bracket(const std::vector<double>& marks, double mark, bool rising)
{
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const double d = rising ? mark - marks[k] : marks[k] - mark;
        if (!(d > 0))
            return k == 0 ? Bracket{0, 0} : Bracket{k - 1, k};
    }
    return {marks.size() - 1, marks.size() - 1};
}

// Converts a caller's row or column number; a number no 32-bit integer holds names no row or column.
int toIndex(double number)
{
    return runtime::toInteger(number, INT_MIN, INT_MAX).value_or(0);
}

double lookup1d(double mark, const QStringList& values, const QStringList& marks, int headColumn)
{
    // A spreadsheet ends csv rows with empty cells up to the widest row; they are no marks.
    qsizetype last = marks.size();
    while (last > 0 && isBlank(marks[last - 1]))
        --last;

    std::vector<double> markValues;
    std::vector<double> cellValues;
    for (qsizetype j = 0; j < last; ++j) {
        if (j == qsizetype(headColumn) - 1)
            continue;
        markValues.push_back(runtime::val(marks[j]));
        cellValues.push_back(runtime::val(values.value(j)));
    }

    const bool rising = marksRise(markValues);
    if (markValues.empty())
        return 0;

    const Bracket b = bracket(markValues, mark, rising);
    const double previousMark = markValues[b.lower];
    const double currentMark = markValues[b.upper];
    const double previousValue = cellValues[b.lower];
    const double currentValue = cellValues[b.upper];
    if (previousMark == currentMark)
        return (previousValue + currentValue) / 2;
    return previousValue
        + std::abs((mark - previousMark) / (currentMark - previousMark)) * (currentValue - previousValue);
}

QString resultText(double value)
{
    return runtime::generalText(value + 0.0); // no "-0"
}

} // namespace

QString tablelookup1d(const QString& mark, const QString& valuesRow, const QString& marksRow, const QString& sep,
                      int headColumn)
{
    return resultText(
        lookup1d(runtime::val(mark), splitCells(valuesRow, sep), splitCells(marksRow, sep), headColumn));
}

QString tablelookup2d(const QString& table, const QString& rowMark, const QString& colMark, QString& rowSep,
                      QString& colSep, double axisColumn, double headerRow)
{
    if (table.isEmpty())
        dialogs::message(QStringLiteral("二维数值表为空表！"));
    if (rowMark.isEmpty())
        dialogs::message(QStringLiteral("行标志值未输入！"));
    if (colMark.isEmpty())
        dialogs::message(QStringLiteral("列标志值未输入！"));
    if (rowSep.isEmpty()) {
        dialogs::message(QStringLiteral("行分隔符未输入！将采用默认分隔符**。"));
        rowSep = QStringLiteral("**");
    }
    if (colSep.isEmpty()) {
        dialogs::message(QStringLiteral("列分隔符未输入！将采用默认分隔符,。"));
        colSep = QStringLiteral(",");
    }

    const int axis = toIndex(axisColumn);
    const int header = toIndex(headerRow);

    // Data rows are the rows after the header row that have any content: the line break that ends a csv file and
    // a spreadsheet's row of empty cells hold no row mark.
    const QStringList rows = table.split(rowSep, Qt::KeepEmptyParts);
    QStringList headerCells;
    std::vector<QStringList> dataRows;
    std::vector<double> rowMarks;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList cells = rows[r].split(colSep, Qt::KeepEmptyParts);
        if (r == qsizetype(header) - 1) {
            headerCells = std::move(cells);
            continue;
        }
        if (r < qsizetype(header) - 1) // a title above the header row
            continue;
        if (std::all_of(cells.cbegin(), cells.cend(), isBlank))
            continue;
        rowMarks.push_back(runtime::val(cells.value(qsizetype(axis) - 1)));
        dataRows.push_back(std::move(cells));
    }

    const bool rising = marksRise(rowMarks);
    if (dataRows.empty())
        return resultText(0);

    const double mark = runtime::val(rowMark);
    const Bracket b = bracket(rowMarks, mark, rising);
    const double previous = rowMarks[b.lower];
    const double current = rowMarks[b.upper];
    const double t = previous != current ? std::abs((mark - previous) / (current - previous)) : 1.0;

    const double column = runtime::val(colMark);
    const double lowerValue = lookup1d(column, dataRows[b.lower], headerCells, axis);
    const double upperValue = lookup1d(column, dataRows[b.upper], headerCells, axis);
    return resultText(lowerValue + (upperValue - lowerValue) * t);
}

QString tablelookup2d(const QString& table, const QString& rowMark, const QString& colMark, QString&& rowSep,
                      QString&& colSep, double axisColumn, double headerRow)
{
    return tablelookup2d(table, rowMark, colMark, rowSep, colSep, axisColumn, headerRow);
}

} // namespace tables
