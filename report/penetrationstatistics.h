#pragma once
// The statistics of the in-situ penetration tests, layer by layer: for the report's SPT and 重Ⅱ statistics
// tables, their appendix tables and the bearing-capacity table, and for the stand-alone statistics tables.
//
// Of the counts used, those that are no number ("反弹") take no part. With six or more numbers a value farther
// than three standard deviations from their mean is rejected (marked "舍弃"); the rest are retained and give the
// count n′, the range (the texts of the smallest and the largest, one text when both are equal), the mean, and,
// when at least six numbers were given and two are retained, S, δ, γs and the standard value of the one
// statistics routine (γs taken with the minus sign). Anything not given reads "—"; without S the standard value
// is the mean. A layer whose standard value is "—" has no bearing capacity.

#include "report/reportstate.h"

#include "tables/bearingcapacity.h"
#include "layerdata/layerwalk.h"
#include "report/penetrationtests.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace labstats {
class LayerLabels;
}
namespace office {
class WordDocument;
}

namespace report {

struct PenetrationValueStatistics {
    QString count;      // n′
    QString range;
    QString mean;
    QString deviation;  // S
    QString variation;  // δ
    QString correction; // γs
    QString standard;
    QList<bool> rejected; // per count used: no number, or beyond three standard deviations
};

PenetrationValueStatistics penetrationvaluestatistics(const QStringList& used);

PenetrationKind tableskind(Penetration kind);

// The assignment file a kind of test reads its capacities from: zbbgczl.csv or zbzeczl.csv.
QString penetrationassignmentfile(Penetration kind);

struct PenetrationStatisticsResult {
    PenetrationSummary summary;
    QStringList capacitylines; // one per layer of the layer list, "" where a layer has none
    // The soil whose line of the assignment file holds no value: the statistics stopped there.
    QString unusableSoil;
};

// The statistics of every layer of `chlist` with at least one test of the kind.
PenetrationStatisticsResult computepenetrationstatistics(const layerdata::LayerWalk& walk, const QStringList& chlist,
                                                         const labstats::LayerLabels& labels, Penetration kind,
                                                         bool autocorrect,
                                                         const tables::PenetrationCapacities& capacities);

// The rows of a report statistics table, from the cell that holds the selection on: per layer nine cells — the
// soil names followed by the label, n′, range, mean, S, δ, γs, standard value, bearing capacity.
void writepenetrationstatisticsrows(office::WordDocument& document, const PenetrationSummary& summary);

// The rows of an appendix table, from the cell that holds the selection on: per layer the label and the soil
// names, then per borehole its number, depths, measured counts, rod lengths, counts used and capacities, one
// paragraph per test. `split`: the borehole cells of a layer's row are split into exactly one row per borehole,
// label and soil names spanning them; otherwise every further borehole gets a row of its own with those two cells
// empty.
void fillpenetrationappendixtable(office::WordDocument& document, const PenetrationSummary& summary, bool split);

} // namespace report
