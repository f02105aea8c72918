#pragma once
// What the two lab statistics tables show for one layer: seven rows (count, range, mean, S, δ, γs, standard value)
// under the layer's label and soil names. The landscape table shows all fifteen indices in index order, the
// portrait table ten of them (1, 5, 7, 8, 9, 10, 12, 13, 14, 15). A cell is a list of paragraphs: the range cell
// holds the smallest value with a dash and the largest value on two lines, or, without values, two empty ones.

#include "labstats/labresults.h"
#include "labstats/statistics.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace labstats {

enum class LabTableLayout { Landscape, Portrait };

enum class StatisticsRow { Count, Range, Mean, Deviation, Variation, Correction, StandardValue };
constexpr int statisticsRowCount = 7;

// The number picture of an index ("###0.00" ...) and the sign of its correction coefficient.
QString labIndexFormat(int index);
CorrectionSign labIndexSign(int index);
// The statistics of one lab index: S, δ and γs from four values on.
Statistics labIndexStatistics(const ValueSums& sums, int index);

// The indices a layout shows, in cell order.
const QList<int>& shownIndices(LabTableLayout layout);
// Cells of one table row: label, soil names, row name, the shown indices, an empty last cell.
int labTableColumnCount(LabTableLayout layout);

QString statisticsRowName(StatisticsRow row);     // "样本数(n)" ...
QString statisticsProgressText(StatisticsRow row); // "各指标样本数" ...

// The paragraphs of one statistics cell; `format` is the index's number picture. The range is "low-" above "high", or
// one value when both ends read the same (platform/rangetext.h).
QStringList statisticsCell(StatisticsRow row, const Statistics& s, const QString& format);

// The seven rows of one layer, each with labTableColumnCount() cells; the label, names and last cells are filled
// in the first row only (they are merged down the block).
QList<QList<QStringList>> labTableRows(LabTableLayout layout, const QString& label, const QString& names,
                                       const LabIndexSums& sums);

} // namespace labstats
