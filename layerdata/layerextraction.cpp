#include "layerdata/layerextraction.h"

#include "platform/runtimerules.h"

namespace layerdata {
namespace {

const QString dash = QStringLiteral("—");

const QString elevationMask = QStringLiteral("###0.00");

QString elevationText(float value)
{
    return runtime::format(value, elevationMask);
}

QString lineOf(std::span<const QStringView> list, qsizetype p)
{
    return p < qsizetype(list.size()) ? list[std::size_t(p)].trimmed().toString() : QString();
}

QStringList distinctsoils(const QList<LayerOccurrence>& occurrences)
{
    QStringList names;
    for (const LayerOccurrence& o : occurrences)
        if (!names.contains(o.soil))
            names << o.soil;
    return names;
}

// Which texts of a row are made: the tables show them all, the report's narrative reads fewer.
enum class RowTexts { Characteristics, Distribution, Narrative };

LayerCharacteristics collect(const LayerWalk& walk, const QString& layer, RowTexts texts)
{
    const bool withStates = texts == RowTexts::Characteristics;
    // The elevation and thickness texts, the bearing, the side friction.
    const bool tableOnly = texts != RowTexts::Narrative;
    LayerCharacteristics result;
    const double value = runtime::val(QStringView(layer).trimmed());
    const QList<LayerOccurrence> all = walk.occurrences(layer);
    result.soilNames = distinctsoils(all);
    if (withStates)
        result.states = QStringList(result.soilNames.size());
    // The occurrences come record by record in the walk's order: each record takes the run that is its own.
    qsizetype next = 0;
    result.rows.reserve(walk.records().size());
    for (const record::BoreholeRecordView& record : walk.records()) {
        BoreholeLayerRow row;
        row.borehole = record.number.trimmed().toString();
        const LayerOccurrence* first = nullptr;
        float collar = 0;
        const LayerOccurrence* previous = nullptr;
        QStringList interlayers;
        float topElevation = 0;
        float bottomElevation = 0;
        for (; next < all.size() && all[next].record == &record; ++next) {
            const LayerOccurrence& o = all[next];
            if (!first) {
                first = &o;
                const QStringView elevation = record.header[record::BoreholeBlock::CollarElevation];
                collar = static_cast<float>(runtime::val(elevation.trimmed()));
                topElevation = collar - o.top;
                // The top depth beside the top elevation: both of the first occurrence.
                row.topDepth = lineOf(record.depths, o.position);
            }
            bottomElevation = collar - o.bottom;
            if (previous) {
                for (qsizetype between = previous->position + 1; between < o.position; ++between)
                    interlayers << soilname(lineOf(record.layers[record::BoreholeBlock::Lithology], between));
            }
            row.description = lineOf(record.layers[record::BoreholeBlock::Lithology], o.position);
            row.genesis = lineOf(record.layers[record::BoreholeBlock::Genesis], o.position);
            row.state = lineOf(record.layers[record::BoreholeBlock::StateDensity], o.position);
            row.waterContent = lineOf(record.layers[record::BoreholeBlock::WaterContent], o.position);
            if (tableOnly) {
                row.bearing = lineOf(record.layers[record::BoreholeBlock::AllowableBearing], o.position);
                row.sideFriction = lineOf(record.layers[record::BoreholeBlock::SideFriction], o.position);
            }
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
            row.topElevationValue = static_cast<float>(runtime::formattedValue(topElevation, elevationMask));
            row.thicknessValue =
                static_cast<float>(runtime::formattedValue(topElevation - bottomElevation, elevationMask));
            if (tableOnly) {
                row.topElevation = elevationText(topElevation);
                row.bottomElevation = elevationText(bottomElevation);
                row.thickness = elevationText(topElevation - bottomElevation);
            }
            row.description = QStringLiteral("  ") + row.description;
            if (!interlayers.isEmpty())
                row.description += QStringLiteral("\r\n*注：含") + interlayers.join(QStringLiteral("、")) +
                                   QStringLiteral("夹层。");
        } else {
            row.genesis = row.topDepth = row.topElevation = row.bottomElevation = row.thickness = dash;
            row.state = row.waterContent = row.bearing = row.sideFriction = dash;
            row.description = QString(16, QLatin1Char(' ')) + dash;
            // Missing between the borehole's layers when a deeper layer follows, else below what it reached.
            bool deeper = false;
            for (const QStringView n : record.layers[record::BoreholeBlock::LayerNumber])
                deeper = deeper || (numberslayer(n) && runtime::val(n.trimmed()) > value);
            row.remark = deeper ? QStringLiteral("缺失") : QStringLiteral("未揭至");
        }
        result.rows.append(std::move(row));
    }
    return result;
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
    return collect(walk, layer, RowTexts::Characteristics);
}

LayerCharacteristics collectlayerdistribution(const LayerWalk& walk, const QString& layer)
{
    return collect(walk, layer, RowTexts::Distribution);
}

LayerCharacteristics collectlayernarrativerows(const LayerWalk& walk, const QString& layer)
{
    return collect(walk, layer, RowTexts::Narrative);
}

QStringList collectlayersoilnames(const LayerWalk& walk, const QString& layer)
{
    return distinctsoils(walk.occurrences(layer));
}

} // namespace layerdata
