#pragma once
// The in-situ penetration tests of one layer: the standard penetration tests (SPT, one group per test) and the
// heavy dynamic penetration tests 重Ⅱ (one group per 10 cm interval of a blow series), each with the soil of the
// occurrence it lies in, and, for the report, the bearing capacity of every group.
//
// A test lies in a layer occurrence by its mid depth, as samples do (LayerWalk). Groups come in project order:
// boreholes as the project holds them, a borehole's occurrences from the top down, the tests in list order.
//
// A 重Ⅱ series is split into its values at "," and "，" alike, the measured and the corrected series the same
// way; value j of the series used belongs to interval j, and a used series shorter than the measured one leaves
// the later intervals without a value (no capacity). Interval j starts at the series' start depth + 0.1·j (single
// precision, "###0.00"); the last interval ends at the series' end depth as typed.

#include "tables/bearingcapacity.h"
#include "layerdata/layerwalk.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

enum class PenetrationKind { Spt, HeavyDpt };

// One test (SPT) or one 10 cm interval (重Ⅱ), every text trimmed as typed.
struct PenetrationGroup {
    QString borehole;
    QString measured;  // the blow count as typed (重Ⅱ: the interval's value, whole)
    QString top;       // SPT: as typed; 重Ⅱ: the interval's top, "###0.00"
    QString bottom;    // SPT: as typed; 重Ⅱ: the interval's bottom, the last one as typed
    QString rodLength;
    QString used;      // the corrected count when the correction setting is on, else the measured one
    QString soil;      // of the occurrence the test lies in
    bool operator==(const PenetrationGroup&) const = default;
};

struct LayerPenetrationTests {
    QList<PenetrationGroup> groups;
    QStringList soilNames; // the soils of the groups, each once, in order of first appearance
};

// The groups of one layer. `autocorrect` chooses the corrected counts as the counts used.
LayerPenetrationTests collectlayerpenetrationtests(const layerdata::LayerWalk& walk, const QString& layer,
                                                   PenetrationKind kind, bool autocorrect);

// One borehole's groups in a layer with the capacity of each: the lookup's whole number, "" where the soil has no
// line in the assignment file, "舍弃" where the count used is no number.
struct BoreholeBearing {
    QString borehole;
    QList<PenetrationGroup> groups;
    QStringList capacities;
};

struct LayerPenetrationBearing {
    LayerPenetrationTests tests;
    QList<BoreholeBearing> boreholes; // those with at least one group, in project order
    // Set when a soil's line of the assignment file holds no value at all: the collection stopped there.
    QString unusableSoil;
};

// The groups of one layer and their capacities from the assignment file's lookup (zbbgczl.csv for the SPT,
// zbzeczl.csv for 重Ⅱ).
LayerPenetrationBearing collectlayerpenetrationbearing(const layerdata::LayerWalk& walk, const QString& layer,
                                                       PenetrationKind kind, bool autocorrect,
                                                       const tables::PenetrationCapacities& capacities);

} // namespace report
