/*
 * Turns a layer's index sums into the text of its block in either lab statistics table.
 * labTableRows works out each shown index's statistics once, then builds the seven rows cell by
 * cell: the label and names go in the first row only, then the row name from statisticsRowName,
 * one statisticsCell per shown index formatted with that index's number picture, and an empty last
 * cell. Indices are 1-based throughout, so both the sums and the picture table are read at index −
 * 1.
 */
#include "labstats/labtable.h"

#include "platform/rangetext.h"
#include "platform/runtimerules.h"

namespace labstats {

namespace {

// Typed for any statistic whose value is absent.
const QString dash = QStringLiteral("—");

} // namespace

QString labIndexFormat(int index)
{
    static const char* formats[labIndexCount] = {"###0.00", "###0.00", "###0.00", "###0.00", "###0.000",
                                                 "###0.0",  "###0.0",  "###0.0",  "###0.0",  "###0.00",
                                                 "###0.0",  "###0.00", "###0.00", "###0.0",  "###0.0"};
    // An index outside 1..labIndexCount gets two decimals and is never used to read the array.
    return index >= 1 && index <= labIndexCount ? QString::fromLatin1(formats[index - 1]) : QStringLiteral("###0.00");
}

CorrectionSign labIndexSign(int index)
{
    // A larger water content, void ratio or compressibility is the unsafe side.
    return index == 1 || index == 5 || index == 12 ? CorrectionSign::Plus : CorrectionSign::Minus;
}

// Both layouts use this same call with the same sign, so a layer's numbers agree between the two
// tables.
Statistics labIndexStatistics(const ValueSums& sums, int index)
{
    return computeStatistics(sums, {labIndexSign(index), 4});
}

// The lists are function-local statics, so the returned reference stays valid for the program's
// life. Cell k of the portrait table shows index portrait[k]; for example, cell 2 is index 7.
const QList<int>& shownIndices(LabTableLayout layout)
{
    static const QList<int> landscape = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static const QList<int> portrait = {1, 5, 7, 8, 9, 10, 12, 13, 14, 15};
    return layout == LabTableLayout::Landscape ? landscape : portrait;
}

int labTableColumnCount(LabTableLayout layout)
{
    // The label, soil names and row name come first, then the shown indices, then the merged last
    // cell: 19 cells for landscape and 14 for portrait.
    return 3 + int(shownIndices(layout).size()) + 1;
}

QString statisticsRowName(StatisticsRow row)
{
    switch (row) {
    case StatisticsRow::Count: return QStringLiteral("样本数(n)");
    case StatisticsRow::Range: return QStringLiteral("范围值");
    case StatisticsRow::Mean: return QStringLiteral("平均值");
    case StatisticsRow::Deviation: return QStringLiteral("标准差(S)");
    case StatisticsRow::Variation: return QStringLiteral("变异系数(δ)");
    case StatisticsRow::Correction: return QStringLiteral("修正系数(γs)");
    case StatisticsRow::StandardValue: return QStringLiteral("标准值(x)");
    }
    // Every enumerator returns inside the switch, so this is reached only for an integer cast
    // outside the enum.
    return {};
}

QString statisticsProgressText(StatisticsRow row)
{
    switch (row) {
    case StatisticsRow::Count: return QStringLiteral("各指标样本数");
    case StatisticsRow::Range: return QStringLiteral("各指标范围值");
    case StatisticsRow::Mean: return QStringLiteral("各指标平均值");
    case StatisticsRow::Deviation: return QStringLiteral("各指标标准差（S）");
    case StatisticsRow::Variation: return QStringLiteral("各指标变异系数（δ）");
    case StatisticsRow::Correction: return QStringLiteral("各指标修正系数（γs）");
    case StatisticsRow::StandardValue: return QStringLiteral("各指标标准值（x）");
    }
    return {};
}

QStringList statisticsCell(StatisticsRow row, const Statistics& s, const QString& format)
{
    // δ and γs always get three decimals, whatever the index's own picture.
    const QString coefficient = QStringLiteral("###0.000");
    auto text = [](const auto& value, const QString& mask) {
        return value ? runtime::format(*value, mask) : dash;
    };
    switch (row) {
    case StatisticsRow::Count:
        // The count is the plain integer n and is not run through the index's picture.
        return {QString::number(s.n)};
    case StatisticsRow::Range:
        // Without values the cell holds only the paragraph break between its two lines; ends that read the same
        // are one value on one line.
        if (s.n <= 0)
            return {QString(), QString()};
        // The separator puts the dash at the end of the first line, and split turns the newline
        // into two paragraphs. For example, 1.5 and 2.3 under "###0.00" give "1.50-" and "2.30".
        return rangetext(runtime::format(s.minimum, format), runtime::format(s.maximum, format), QStringLiteral("-\n"))
            .split(u'\n');
    case StatisticsRow::Mean:
        return {text(s.mean, format)};
    case StatisticsRow::Deviation:
        return {text(s.deviation, format)};
    case StatisticsRow::Variation:
        return {text(s.variation, coefficient)};
    case StatisticsRow::Correction:
        return {text(s.correction, coefficient)};
    case StatisticsRow::StandardValue:
        return {text(s.standardValue, format)};
    }
    return {QString()};
}

QList<QList<QStringList>> labTableRows(LabTableLayout layout, const QString& label, const QString& names,
                                       const LabIndexSums& sums)
{
    const QList<int>& indices = shownIndices(layout);
    QList<Statistics> stats;
    // sums is indexed by index − 1, so sums[0] holds index 1.
    for (int index : indices)
        stats.append(labIndexStatistics(sums[index - 1], index));
    QList<QList<QStringList>> rows;
    // Row r is the StatisticsRow with value r, so the enum's order fixes the order of the rows.
    for (int r = 0; r < statisticsRowCount; ++r) {
        const auto row = static_cast<StatisticsRow>(r);
        QList<QStringList> cells;
        cells.append({r == 0 ? label : QString()});
        cells.append({r == 0 ? names : QString()});
        cells.append({statisticsRowName(row)});
        for (qsizetype k = 0; k < indices.size(); ++k)
            cells.append(statisticsCell(row, stats[k], labIndexFormat(indices[k])));
        cells.append({QString()});
        rows.append(cells);
    }
    return rows;
}

} // namespace labstats
