/*
 * Gathers one layer's penetration tests from the walk's occurrences and turns them into groups:
 * one per SPT test, one per 0.1 m interval of a 重Ⅱ blow series. collectlayerpenetrationtests keeps
 * a test in an occurrence by its mid depth and records each soil once.
 * collectlayerpenetrationbearing builds on that result, sorting the groups into borehole rows and
 * looking up a capacity for each numeric count used. It stops at the first soil whose lookup is
 * unusable.
 */
#include "report/penetrationtests.h"

#include "platform/runtimerules.h"
#include "platform/workpulse.h"

namespace report {

namespace {

// The values of a 重Ⅱ series: both kinds of comma separate alike.
QStringList seriesValues(QString series)
{
    // Full-width commas become ASCII ones so that one split serves both; empty parts are kept, so
    // "3,,4" gives three values, the middle one empty.
    series.replace(QStringLiteral("，"), QStringLiteral(","));
    QStringList values = series.split(u',');
    for (QString& v : values)
        v = v.trimmed();
    return values;
}

// The groups of one test lying in an occurrence.
QList<PenetrationGroup> testGroups(const layerdata::LayerOccurrence& o, const record::BoreholeTestView& test,
                                   PenetrationKind kind, bool autocorrect)
{
    const QString measured = test.blows.trimmed().toString();
    const QString top = test.depth1.trimmed().toString();
    const QString bottom = test.depth2.trimmed().toString();
    const QString rod = test.rodLength.trimmed().toString();
    const QString used = autocorrect ? test.corrected.trimmed().toString() : measured;
    if (kind == PenetrationKind::Spt)
        return {{o.borehole, measured, top, bottom, rod, used, o.soil}};

    const QStringList values = seriesValues(measured);
    const QStringList usedValues = seriesValues(used);
    QList<PenetrationGroup> groups;
    // Depth is accumulated in single precision from the typed start, so top "2.0" with three
    // values gives 2.00-2.10, 2.10-2.20, then 2.20 up to the typed end depth.
    float depth = static_cast<float>(runtime::val(top));
    for (qsizetype j = 0; j < values.size(); ++j) {
        PenetrationGroup g{o.borehole, values[j], runtime::format(depth, u"###0.00"), {}, rod,
                           usedValues.value(j), o.soil};
        depth += 0.1f;
        g.bottom = j + 1 < values.size() ? runtime::format(depth, u"###0.00") : bottom;
        groups.append(g);
    }
    return groups;
}

const QList<record::BoreholeTestView>& testList(const record::BoreholeRecordView& record, PenetrationKind kind)
{
    return kind == PenetrationKind::Spt ? record.sptTests : record.heavyTests;
}

} // namespace

LayerPenetrationTests collectlayerpenetrationtests(const layerdata::LayerWalk& walk, const QString& layer,
                                                   PenetrationKind kind, bool autocorrect)
{
    LayerPenetrationTests result;
    for (const layerdata::LayerOccurrence& o : walk.occurrences(layer)) {
        // A site probed continuously holds thousands of tests a layer.
        workpulse::beat();
        for (const record::BoreholeTestView& test : testList(*o.record, kind)) {
            // Only a test whose mid depth falls inside this occurrence belongs to the layer here.
            if (!o.holds(layerdata::middepth(test.depth1, test.depth2)))
                continue;
            result.groups.append(testGroups(o, test, kind, autocorrect));
            if (!result.soilNames.contains(o.soil))
                result.soilNames.append(o.soil);
        }
    }
    return result;
}

LayerPenetrationBearing collectlayerpenetrationbearing(const layerdata::LayerWalk& walk, const QString& layer,
                                                       PenetrationKind kind, bool autocorrect,
                                                       const tables::PenetrationCapacities& capacities)
{
    LayerPenetrationBearing result;
    result.tests = collectlayerpenetrationtests(walk, layer, kind, autocorrect);
    for (const PenetrationGroup& g : result.tests.groups) {
        // A new row starts whenever the borehole differs from the previous group's.
        if (result.boreholes.isEmpty() || result.boreholes.last().borehole != g.borehole)
            result.boreholes.append({g.borehole, {}, {}});
        BoreholeBearing& row = result.boreholes.last();
        row.groups.append(g);
        // A count that is no number is left out of the statistics and has no capacity.
        if (!runtime::isNumeric(g.used)) {
            row.capacities.append(QStringLiteral("舍弃"));
            continue;
        }
        const tables::CapacityLookup found = capacities.lookup(g.soil, g.used);
        // Returning here leaves the remaining groups without capacities; the caller stops on
        // unusableSoil.
        if (found.unusable()) {
            result.unusableSoil = g.soil;
            return result;
        }
        row.capacities.append(found.capacity);
    }
    return result;
}

} // namespace report
