#include "tables/rodcorrectiontable.h"

#include "platform/runtimerules.h"
#include "platform/workbook.h"

#include <vector>

namespace tables {
namespace {

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// The first column whose values the text copy holds: SPT rows start after their caption, 重Ⅱ rows with the blow
// count (row 2 with the corner).
int firstColumn(RodTableKind kind)
{
    return kind == RodTableKind::Spt ? 2 : 1;
}

// The last column before the first 0 from column 2 on; 1 when column 2 already is 0.
int lastValueColumn(const RodCorrectionTable& table, int row)
{
    int c = 2;
    while (c <= kRodTableLastColumn && table[row][c] != 0)
        ++c;
    return c - 1;
}

// Whether the text copy goes on with `row`: SPT rows while their first value is not 0, 重Ⅱ rows while their blow
// count is not 0; the 重Ⅱ row of rod lengths is always written.
bool rowIsWritten(RodTableKind kind, const RodCorrectionTable& table, int row)
{
    if (row > kRodTableLastRow)
        return false;
    if (kind == RodTableKind::Spt)
        return table[row][2] != 0;
    return row == 2 || table[row][1] != 0;
}

bool positiveAndRising(const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (!(values[i] > 0) || (i > 0 && !(values[i] > values[i - 1])))
            return false;
    return true;
}

// What the corrections need of a table just read: every row of the text copy as long as the row of rod lengths,
// both axes positive and rising, and a row to interpolate in. An empty table (no rod length) is accepted.
bool checkTable(RodTableKind kind, const RodCorrectionTable& table, QString* reason)
{
    const int lengthsEnd = lastValueColumn(table, 2);
    if (lengthsEnd < 2)
        return true;

    std::vector<float> lengths;
    for (int c = 2; c <= lengthsEnd; ++c)
        lengths.push_back(table[2][c]);
    if (!positiveAndRising(lengths))
        return fail(reason, QStringLiteral("第2行的触探杆长度必须是正数，并从左到右递增。"));

    int rows = 0;
    std::vector<float> counts;
    for (int r = 3; rowIsWritten(kind, table, r); ++r) {
        ++rows;
        if (kind == RodTableKind::HeavyDpt)
            counts.push_back(table[r][1]);
        if (lastValueColumn(table, r) != lengthsEnd)
            return fail(reason, QStringLiteral("第%1行的数值个数与第2行的触探杆长度个数不同，"
                                               "请检查表中是否有空白、0或不是数值的单元格。")
                                    .arg(r));
    }
    if (rows == 0)
        return fail(reason, kind == RodTableKind::Spt
                                ? QStringLiteral("第3行没有与触探杆长度对应的校正系数。")
                                : QStringLiteral("A列从第3行起没有锤击数。"));
    if (!positiveAndRising(counts))
        return fail(reason, QStringLiteral("A列的锤击数必须是正数，并从上到下递增。"));
    return true;
}

} // namespace

bool readCorrectionWorkbook(const workbook::Sheet& sheet, RodTableKind kind,
                            RodCorrectionTable& table, QString* reason)
{
    table = {};
    for (int r = 2; !sheet.text(r, 1).isEmpty(); ++r) {
        if (r > kRodTableLastRow)
            return fail(reason, QStringLiteral("表格超过%1行（工作表第2至%2行）。")
                                    .arg(kRodTableLastRow - 1)
                                    .arg(kRodTableLastRow));
        // The row's first empty cell ends it; a caption or other text is read for its numeric value, 0.
        for (int c = 1;; ++c) {
            const QString text = sheet.text(r, c);
            if (text.isEmpty())
                break;
            if (c > kRodTableLastColumn)
                return fail(reason, QStringLiteral("第%1行超过%2列（A至AC列）。").arg(r).arg(kRodTableLastColumn));
            table[r][c] = float(runtime::val(text));
        }
    }
    if (!checkTable(kind, table, reason)) {
        table = {};
        return false;
    }
    return true;
}

QStringList correctionTextCopy(RodTableKind kind, const RodCorrectionTable& table)
{
    QStringList cells;
    int n = 1;
    for (int r = 2; rowIsWritten(kind, table, r); ++r) {
        int c = firstColumn(kind);
        if (kind == RodTableKind::HeavyDpt) {
            // The corner of the lengths row and the blow count of a data row, whatever their value.
            cells.append(runtime::generalText(table[r][1]));
            c = 2;
        }
        const int last = lastValueColumn(table, r);
        for (; c <= last; ++c)
            cells.append(runtime::generalText(table[r][c]));
        n = last;
    }
    cells.prepend(QString::number(n));
    return cells;
}

bool parseCorrectionTextCopy(RodTableKind kind, const QStringList& lines, RodCorrectionTable& table, QString* reason)
{
    table = {};
    qsizetype count = lines.size();
    while (count > 0 && lines[count - 1].trimmed().isEmpty())
        --count;
    if (count == 0)
        return fail(reason, QStringLiteral("文件是空的。"));

    const std::optional<int> n = runtime::toInteger(lines[0]);
    if (!n)
        return fail(reason, QStringLiteral("第1行不是列数。"));
    const int first = firstColumn(kind);
    const int perRow = *n - first + 1;
    if (perRow < 1) {
        // No cell per row: the lines after it could never be used up.
        if (count == 1)
            return true;
        return fail(reason, QStringLiteral("第1行的列数%1太小。").arg(*n));
    }
    if (*n > kRodTableLastColumn)
        return fail(reason, QStringLiteral("第1行的列数%1超过%2。").arg(*n).arg(kRodTableLastColumn));

    qsizetype line = 1;
    RodCorrectionTable read{};
    for (int r = 2; line < count; ++r) {
        if (r > kRodTableLastRow)
            return fail(reason, QStringLiteral("数值超过%1行。").arg(kRodTableLastRow - 1));
        if (count - line < perRow)
            return fail(reason, QStringLiteral("最后一行的数值不完整。"));
        for (int c = first; c <= *n; ++c)
            read[r][c] = float(runtime::val(lines[line++]));
    }
    table = read;
    return true;
}

} // namespace tables
