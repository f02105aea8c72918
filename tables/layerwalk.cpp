#include "tables/layerwalk.h"

#include "platform/runtimerules.h"
#include "project/projectdocument.h"

#include <algorithm>

namespace tables {

QString soilname(const QString& description)
{
    static const QString separators[] = {
        QStringLiteral("："), QStringLiteral(":"), QStringLiteral("；"), QStringLiteral(";"), QStringLiteral("、"),
        QStringLiteral("."),  QStringLiteral("，"), QStringLiteral(","), QStringLiteral("。")};
    qsizetype cut = description.size();
    for (const QString& s : separators) {
        const qsizetype at = description.indexOf(s);
        if (at >= 0 && at < cut)
            cut = at;
    }
    return description.left(cut).trimmed();
}

QString layeritem(double value)
{
    return runtime::format(value, u"0000.0##########");
}

float middepth(const QString& top, const QString& bottom)
{
    return static_cast<float>((runtime::val(top.trimmed()) + runtime::val(bottom.trimmed())) / 2);
}

LayerWalk::LayerWalk(const QString& alltext) : LayerWalk(ProjectDocument::fromText(alltext)) {}

LayerWalk::LayerWalk(const ProjectDocument& document)
{
    for (const ProjectDocument::Block* block : document.records()) {
        QString why;
        if (auto record = BoreholeBlock::fromLines(block->lines, &why))
            m_records.append(std::move(*record));
        else
            m_unreadable.append(block->number.trimmed() + QStringLiteral("：") + why);
    }
}

QStringList LayerWalk::collectlayernumbers() const
{
    QList<double> seen;
    QStringList items;
    for (const BoreholeBlock& record : m_records) {
        for (const QString& line : record.layers[BoreholeBlock::LayerNumber]) {
            const double v = runtime::val(line.trimmed());
            if (std::find(seen.cbegin(), seen.cend(), v) != seen.cend())
                continue;
            seen.append(v);
            items.append(layeritem(v));
        }
    }
    std::sort(items.begin(), items.end());
    return items;
}

QList<LayerOccurrence> LayerWalk::occurrences(const QString& layer) const
{
    const double value = runtime::val(layer.trimmed());
    QList<LayerOccurrence> result;
    // A description list shorter than the layer list keeps the name met before, also from an earlier borehole.
    QString soil;
    for (const BoreholeBlock& record : m_records) {
        const QStringList& numbers = record.layers[BoreholeBlock::LayerNumber];
        const QStringList& descriptions = record.layers[BoreholeBlock::Lithology];
        // A depth missing from a short depth list keeps the one read before in the same borehole.
        float top = 0;
        float bottom = 0;
        for (qsizetype p = 0; p < numbers.size(); ++p) {
            if (runtime::val(numbers[p].trimmed()) != value)
                continue;
            LayerOccurrence o;
            o.record = &record;
            o.borehole = record.number.trimmed();
            o.position = p;
            o.deepest = p + 1 == numbers.size();
            if (p < record.depths.size())
                top = static_cast<float>(runtime::val(record.depths[p].trimmed()));
            if (p + 1 < record.depths.size())
                bottom = static_cast<float>(runtime::val(record.depths[p + 1].trimmed()));
            o.top = top;
            o.bottom = bottom;
            if (p < descriptions.size())
                soil = soilname(descriptions[p].trimmed());
            o.soil = soil;
            result.append(o);
        }
    }
    return result;
}

LayerSamples LayerWalk::collectlayersamples(const QString& layer) const
{
    LayerSamples result;
    for (const LayerOccurrence& o : occurrences(layer)) {
        bool any = false;
        for (const BoreholeSample& s : o.record->undisturbedSamples) {
            if (!o.holds(middepth(s.depth1, s.depth2)))
                continue;
            result.samples.append({o.borehole, s.number.trimmed()});
            any = true;
        }
        if (any && !result.soilNames.contains(o.soil))
            result.soilNames.append(o.soil);
    }
    return result;
}

} // namespace tables
