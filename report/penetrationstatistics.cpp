#include "report/penetrationstatistics.h"

#include "labstats/layerlabels.h"
#include "labstats/statistics.h"
#include "platform/crlf.h"
#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"
#include "tables/bearingparameters.h"

#include <utility>

namespace report {

namespace {

const QString noStatistic = QStringLiteral("—");

} // namespace

PenetrationValueStatistics penetrationvaluestatistics(const QStringList& used)
{
    PenetrationValueStatistics result;
    labstats::ValueSums all;
    for (const QString& u : used)
        if (runtime::isNumeric(u))
            all.add(static_cast<float>(runtime::val(u)));
    // Rejection needs six numbers; with fewer every number is retained however far it lies.
    const labstats::Statistics first = labstats::computeStatistics(all, {labstats::CorrectionSign::Minus, 6});
    const bool screened = all.n >= 6 && first.mean && first.deviation;
    const float upper = screened ? static_cast<float>(*first.mean + 3 * *first.deviation) : 0;
    const float lower = screened ? static_cast<float>(*first.mean - 3 * *first.deviation) : 0;

    labstats::ValueSums kept;
    QString minText;
    QString maxText;
    for (const QString& u : used) {
        if (!runtime::isNumeric(u)) {
            result.rejected << true;
            continue;
        }
        const float v = static_cast<float>(runtime::val(u));
        if (screened && (v > upper || v < lower)) {
            result.rejected << true;
            continue;
        }
        result.rejected << false;
        if (kept.n == 0 || v < kept.minimum)
            minText = u;
        if (kept.n == 0 || v > kept.maximum)
            maxText = u;
        kept.add(v);
    }

    // S, δ and γs need six numbers before the rejection and two retained after it.
    const labstats::Statistics s =
        labstats::computeStatistics(kept, {labstats::CorrectionSign::Minus, all.n >= 6 ? 2 : 6});
    result.count = QString::number(kept.n);
    if (kept.n == 0)
        result.range = noStatistic;
    else if (kept.minimum == kept.maximum)
        result.range = maxText;
    else
        result.range = minText + u'-' + maxText;
    result.mean = s.mean && kept.sum > 0 ? runtime::format(*s.mean, u"###0.0") : noStatistic;
    result.deviation = s.deviation ? runtime::format(static_cast<float>(*s.deviation), u"##0.0") : noStatistic;
    result.variation = s.variation ? runtime::format(static_cast<float>(*s.variation), u"###0.000") : noStatistic;
    result.correction = s.correction ? runtime::format(static_cast<float>(*s.correction), u"0.000") : noStatistic;
    result.standard = s.correction && s.standardValue ? runtime::format(*s.standardValue, u"###0.0") : result.mean;
    return result;
}

PenetrationKind tableskind(Penetration kind)
{
    return kind == Penetration::Spt ? PenetrationKind::Spt : PenetrationKind::HeavyDpt;
}

QString penetrationassignmentfile(Penetration kind)
{
    return kind == Penetration::Spt ? tables::kSptAssignmentFile : tables::kHeavyAssignmentFile;
}

PenetrationStatisticsResult computepenetrationstatistics(const layerdata::LayerWalk& walk, const QStringList& chlist,
                                                         const labstats::LayerLabels& labels, Penetration kind,
                                                         bool autocorrect,
                                                         const tables::PenetrationCapacities& capacities)
{
    PenetrationStatisticsResult result;
    for (const QString& layer : chlist) {
        result.capacitylines << QString();
        const LayerPenetrationBearing found =
            collectlayerpenetrationbearing(walk, layer, tableskind(kind), autocorrect, capacities);
        if (!found.unusableSoil.isEmpty()) {
            result.unusableSoil = found.unusableSoil;
            return result;
        }
        if (found.tests.groups.isEmpty())
            continue;

        QStringList used;
        for (const PenetrationGroup& g : found.tests.groups)
            used << g.used;
        const PenetrationValueStatistics stats = penetrationvaluestatistics(used);

        PenetrationLayerSummary summary;
        summary.layer = layer;
        summary.label = labels.layerlabel(layer);
        summary.soilNames = found.tests.soilNames.join(QStringLiteral("、"));
        summary.count = stats.count;
        summary.range = stats.range;
        summary.mean = stats.mean;
        summary.deviation = stats.deviation;
        summary.variation = stats.variation;
        summary.correction = stats.correction;
        summary.standard = stats.standard;
        // The layer's capacity is that of its first soil at the standard value; none without a standard value.
        const tables::CapacityLookup capacity =
            capacities.lookup(found.tests.soilNames.value(0), stats.standard);
        if (capacity.unusable()) {
            result.unusableSoil = found.tests.soilNames.value(0);
            return result;
        }
        summary.capacity = capacity.capacity;
        result.capacitylines.last() = capacity.capacity;

        for (const BoreholeBearing& hole : found.boreholes) {
            PenetrationBoreholeRow row;
            row.borehole = hole.borehole;
            for (const PenetrationGroup& g : hole.groups) {
                row.depths << g.top + u'-' + g.bottom;
                row.measured << g.measured;
                row.rodLengths << g.rodLength;
                row.used << g.used;
            }
            row.capacities = hole.capacities;
            summary.boreholes << std::move(row);
        }
        result.summary.layers << std::move(summary);
    }
    return result;
}

void writepenetrationstatisticsrows(office::WordDocument& document, const PenetrationSummary& summary)
{
    for (const PenetrationLayerSummary& layer : summary.layers) {
        for (const QString& cell : {layer.soilNames + layer.label, layer.count, layer.range, layer.mean,
                                    layer.deviation, layer.variation, layer.correction, layer.standard,
                                    layer.capacity}) {
            document.nextCell();
            document.typeText(cell);
        }
    }
}

void fillpenetrationappendixtable(office::WordDocument& document, const PenetrationSummary& summary, bool split)
{
    // Places in the table found again after the layer's rows are typed; never a template's bookmark.
    const QString labelMark = QStringLiteral("合并层号");
    const QString endMark = QStringLiteral("合并层末");
    for (const PenetrationLayerSummary& layer : summary.layers) {
        document.nextCell();
        const int rows = int(layer.boreholes.size());
        if (split && rows > 1) {
            // The six borehole cells become one row per borehole; the caret comes back to the label cell.
            document.nextCell();
            document.nextCell();
            document.extendRightCells(6);
            document.splitSelectedCells(rows);
        }
        document.typeText(layer.label);
        const bool merge = !split && rows > 1;
        if (merge)
            document.addBookmark(labelMark);
        document.nextCell();
        document.typeText(layer.soilNames);
        // The boreholes' cells in one call: a long layer's rows are typed alike.
        QStringList cells;
        cells.reserve(qsizetype(rows) * 8);
        for (int r = 0; r < rows; ++r) {
            const PenetrationBoreholeRow& hole = layer.boreholes[r];
            if (r > 0) // past the label and soil cells of the borehole's row
                cells << QString() << QString();
            cells << hole.borehole << hole.depths.join(crlf) << hole.measured.join(crlf)
                  << hole.rodLengths.join(crlf) << hole.used.join(crlf) << hole.capacities.join(crlf);
        }
        document.typeCells(cells);
        if (merge) {
            // The layer's rows share its label and soil cells, as the split table's rows do: merged, they make one
            // block, kept on one page where it fits and showing its layer on every page it runs over.
            document.addBookmark(endMark);
            document.goToBookmark(labelMark);
            document.moveDown(rows - 1, true);
            document.mergeSelectedCells();
            document.nextCell();
            document.moveDown(rows - 1, true);
            document.mergeSelectedCells();
            document.goToBookmark(endMark);
            document.deleteBookmark(labelMark);
            document.deleteBookmark(endMark);
        }
        // The layer's rows are finished before the next layer is typed: a report of a thousand boreholes holds
        // thousands of these rows, most of the memory its document would take as nodes.
        document.setAsideTypedBlocks();
    }
}

} // namespace report
