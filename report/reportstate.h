#pragma once
// What the writers of one report run hand to each other and to the report driver. A writer that computes something
// a later writer needs leaves it here: the in-situ statistics with their capacities, the per-layer summary lines
// of the layer narrative, the workload counts, the chosen bearing stratum, the corrosivity conclusion and the abort
// request. Everything is kept as typed values, one entry per layer of the run's layer list where a value belongs
// to a layer, so that no borehole number or soil name can shift a field into the wrong column.
//
// The driver resets the state at the start of every run (reset()); after a run, complete or stopped, the members
// keep what the run left in them until the next run.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace report {

// The two kinds of penetration test the report evaluates: the standard penetration test and the heavy dynamic
// penetration test (重Ⅱ). Their writers are twins.
enum class Penetration { Spt, HeavyDpt };

// One borehole's tests in one layer: one entry per test (for 重Ⅱ per value of a blow series) in each list.
struct PenetrationBoreholeRow {
    QString borehole;
    QStringList depths;     // "top-bottom" of each test
    QStringList measured;   // the blow counts as entered
    QStringList rodLengths;
    QStringList used;       // the blow counts the statistics use
    QStringList capacities; // the looked-up capacity, or "舍弃" where the count used is not a number
};

// The statistics of one layer's penetration tests, every value as the tables show it ("—" for one not given).
struct PenetrationLayerSummary {
    QString layer;     // the item of the layer list ("0003.1")
    QString label;     // the layer label
    QString soilNames; // the soils of the tested occurrences, joined by "、"
    QString count;     // n′, the values retained
    QString range;
    QString mean;
    QString deviation;   // S
    QString variation;   // δ
    QString correction;  // γs
    QString standard;    // the standard value
    QString capacity;    // the bearing capacity at the standard value; "" when the layer's soil has none
    QList<PenetrationBoreholeRow> boreholes; // in project order; a borehole without a test in the layer has none
};

// One kind of penetration test over the whole project: a summary per tested layer, in layer-list order. Empty
// when the project has no such test.
struct PenetrationSummary {
    QList<PenetrationLayerSummary> layers;
    bool isEmpty() const { return layers.isEmpty(); }
};

// What the layer narrative says of one layer, for the bearing-stratum paragraph and the bearing-capacity table.
struct LayerSummary {
    QString layer;           // the item of the layer list
    QString labelLine;       // number text, "、", soil names, "（", label, "）", "：" — e.g. "3.1、淤泥质土（③-1）："
    QString depthRange;      // the depth range of the layer's top, e.g. "1.20m～3.50m"
    QString thicknessPhrase; // e.g. "2.10m～4.60m" or "大于3.00m"

    // The label line after its number and before its final "：" ("淤泥质土（③-1）"); empty for an empty line.
    QString layerText() const;
};

// One entry of a layer-top table: a borehole and the elevation of the layer's top in it.
struct LayerTop {
    QString borehole;
    float elevation = 0;
};

struct ReportState {
    // The run stops after the in-situ statistics when a writer sets this (a capacity table it cannot use).
    bool reportabort = false;

    PenetrationSummary sptsummary;
    PenetrationSummary heavydptsummary;

    // Set by the lab section only when the lab statistics table received at least one layer block; when it is
    // not set the lab section is gone from the document.
    bool labresultsmark = false;

    QString corrosiontext; // the groundwater corrosivity conclusion; appended to by the corrosivity evaluation

    // The workload table's counts as it shows them ("—" for none); the 重Ⅱ workload in metres.
    QString undisturbedcount;
    QString disturbedcount;
    QString sptcount;
    QString heavydptcount;

    int boreholecount = 0; // below 12 the appendix tables are filled by splitting cells

    // One capacity text per layer of the layer list, in list order; "" where the source gave none. A list shorter
    // than the layer list gives "" for the layers past its end.
    QStringList labcapacitylines;
    QStringList sptcapacitylines;
    QStringList heavydptcapacitylines;

    // The groundwater analysis, item by item (0 to 21): the value (none for a cell that is empty or no number),
    // its environment class code and the grade word of each criterion.
    std::array<std::optional<float>, 22> watervalues;
    std::array<int, 22> waterclasses{};
    std::array<QString, 22> watergrades;

    // One summary per layer of the layer list, in list order, filled by the layer narrative.
    QList<LayerSummary> layersummaries;

    QString bearingstratum; // the recommended bearing stratum; empty when none was chosen

    // The layer-top table of the layer the narrative is working on.
    QList<LayerTop> narrativetops;

    // Empties what a run must not take over from the previous one. The abort request is cleared by the command.
    void reset();

    // The capacity of layer `index` of the layer list in one of the capacity lists ("" when it has none).
    static QString capacityAt(const QStringList& lines, qsizetype index);
};

} // namespace report
