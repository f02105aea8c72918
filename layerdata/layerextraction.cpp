#include "layerdata/layerextraction.h"

#include "platform/runtimerules.h"

#include <cmath>

namespace tables {
namespace {

const QString dash = QStringLiteral("—");

QString elevationText(float value)
{
    return runtime::format(value, u"###0.00");
}

QString countText(int count)
{
    return count > 0 ? QString::number(count) : dash;
}

QString lineOf(const QStringList& list, qsizetype p)
{
    return p < list.size() ? list[p].trimmed() : QString();
}

QStringList distinctsoils(const QList<LayerOccurrence>& occurrences)
{
    QStringList names;
    for (const LayerOccurrence& o : occurrences)
        if (!names.contains(o.soil))
            names << o.soil;
    return names;
}

LayerCharacteristics collect(const LayerWalk& walk, const QString& layer, bool withStates)
{
    LayerCharacteristics result;
    const double value = runtime::val(layer.trimmed());
    const QList<LayerOccurrence> all = walk.occurrences(layer);
    result.soilNames = distinctsoils(all);
    if (withStates)
        result.states = QStringList(result.soilNames.size());
    // The occurrences come record by record in the walk's order: each record takes the run that is its own.
    qsizetype next = 0;
    for (const BoreholeBlock& record : walk.records()) {
        BoreholeLayerRow row;
        row.borehole = record.number.trimmed();
        const QStringList& numbers = record.layers[BoreholeBlock::LayerNumber];
        bool deeper = false;
        for (const QString& n : numbers)
            deeper = deeper || runtime::val(n.trimmed()) > value;
        const float collar = static_cast<float>(runtime::val(record.header[BoreholeBlock::CollarElevation].trimmed()));

        const LayerOccurrence* first = nullptr;
        const LayerOccurrence* previous = nullptr;
        QStringList interlayers;
        float topElevation = 0;
        float bottomElevation = 0;
        for (; next < all.size() && all[next].record == &record; ++next) {
            const LayerOccurrence& o = all[next];
            if (!first) {
                first = &o;
                topElevation = collar - o.top;
                // The top depth beside the top elevation: both of the first occurrence.
                row.topDepth = lineOf(record.depths, o.position);
            }
            bottomElevation = collar - o.bottom;
            if (previous) {
                for (qsizetype between = previous->position + 1; between < o.position; ++between)
                    interlayers << soilname(lineOf(record.layers[BoreholeBlock::Lithology], between));
            }
            row.description = lineOf(record.layers[BoreholeBlock::Lithology], o.position);
            row.genesis = lineOf(record.layers[BoreholeBlock::Genesis], o.position);
            row.state = lineOf(record.layers[BoreholeBlock::StateDensity], o.position);
            row.waterContent = lineOf(record.layers[BoreholeBlock::WaterContent], o.position);
            row.bearing = lineOf(record.layers[BoreholeBlock::AllowableBearing], o.position);
            row.sideFriction = lineOf(record.layers[BoreholeBlock::SideFriction], o.position);
            row.remark = o.deepest ? QStringLiteral("未揭穿") : QString();

            if (withStates) {
                const QString stateItem = QStringLiteral("**") + row.state + QStringLiteral("**");
                QString& states = result.states[result.soilNames.indexOf(o.soil)];
                if (!states.contains(stateItem))
                    states += stateItem;
            }
            previous = &o;
        }

        if (first) {
            row.present = true;
            row.topElevation = elevationText(topElevation);
            row.bottomElevation = elevationText(bottomElevation);
            row.thickness = elevationText(topElevation - bottomElevation);
            row.description = QStringLiteral("  ") + row.description;
            if (!interlayers.isEmpty())
                row.description += QStringLiteral("\r\n*注：含") + interlayers.join(QStringLiteral("、")) +
                                   QStringLiteral("夹层。");
        } else {
            row.genesis = row.topDepth = row.topElevation = row.bottomElevation = row.thickness = dash;
            row.state = row.waterContent = row.bearing = row.sideFriction = dash;
            row.description = QString(16, QLatin1Char(' ')) + dash;
            row.remark = deeper ? QStringLiteral("缺失") : QStringLiteral("未揭至");
        }
        result.rows << row;
    }
    return result;
}

// A drilling date as year, month and day numbers, for finding the earliest start and the latest end.
std::array<double, 3> dateOf(const QString& year, const QString& month, const QString& day)
{
    return {runtime::val(year.trimmed()), runtime::val(month.trimmed()), runtime::val(day.trimmed())};
}

} // namespace

QStringList BoreholeLayerRow::characteristicsItems() const
{
    return {borehole, topElevation, bottomElevation, thickness, description, state, waterContent, bearing, remark};
}

QStringList BoreholeLayerRow::distributionItems() const
{
    return {borehole, genesis, topDepth, topElevation, bottomElevation, thickness, description, state,
            waterContent, bearing, sideFriction, remark};
}

LayerCharacteristics collectlayercharacteristics(const LayerWalk& walk, const QString& layer)
{
    return collect(walk, layer, true);
}

LayerCharacteristics collectlayerdistribution(const LayerWalk& walk, const QString& layer)
{
    return collect(walk, layer, false);
}

QStringList collectlayersoilnames(const LayerWalk& walk, const QString& layer)
{
    return distinctsoils(walk.occurrences(layer));
}

QStringList WorkloadSummary::items() const
{
    return {startYear, startMonth, startDay, endYear, endMonth, endDay,
            countText(typeOneBoreholes), countText(otherBoreholes), runtime::format(footage, u"####0.00"),
            countText(undisturbedSamples), countText(disturbedSamples), countText(rockSamples), QString(),
            countText(sptTests), heavyLength > 0 ? runtime::format(heavyLength, u"##0.00") : dash};
}

WorkloadSummary collectworkloadsummary(const LayerWalk& walk)
{
    WorkloadSummary summary;
    // Single precision, as the totals have always been added up.
    float footage = 0;
    float heavy = 0;
    bool anyDate = false;
    std::array<double, 3> earliest{};
    std::array<double, 3> latest{};
    for (const BoreholeBlock& record : walk.records()) {
        const auto& h = record.header;
        const auto start = dateOf(h[BoreholeBlock::StartYear], h[BoreholeBlock::StartMonth], h[BoreholeBlock::StartDay]);
        const auto end = dateOf(h[BoreholeBlock::EndYear], h[BoreholeBlock::EndMonth], h[BoreholeBlock::EndDay]);
        if (!anyDate || start < earliest) {
            earliest = start;
            summary.startYear = h[BoreholeBlock::StartYear];
            summary.startMonth = h[BoreholeBlock::StartMonth];
            summary.startDay = h[BoreholeBlock::StartDay];
        }
        if (!anyDate || end > latest) {
            latest = end;
            summary.endYear = h[BoreholeBlock::EndYear];
            summary.endMonth = h[BoreholeBlock::EndMonth];
            summary.endDay = h[BoreholeBlock::EndDay];
        }
        anyDate = true;

        if (h[BoreholeBlock::BoreholeType].trimmed() == u"1")
            ++summary.typeOneBoreholes;
        else
            ++summary.otherBoreholes;
        if (!record.depths.isEmpty())
            footage += static_cast<float>(runtime::val(record.depths.last().trimmed()));
        summary.undisturbedSamples += int(record.undisturbedSamples.size());
        summary.disturbedSamples += int(record.disturbedSamples.size());
        summary.rockSamples += int(record.rockSamples.size());
        summary.sptTests += int(record.sptTests.size());
        for (const BoreholeTest& test : record.heavyTests)
            heavy += std::fabs(static_cast<float>(runtime::val(test.depth2.trimmed())) -
                               static_cast<float>(runtime::val(test.depth1.trimmed())));
    }
    summary.footage = footage;
    summary.heavyLength = heavy;
    return summary;
}

} // namespace tables
