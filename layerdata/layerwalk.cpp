#include "layerdata/layerwalk.h"

#include "platform/runtimerules.h"
#include "platform/workpulse.h"
#include "project/projectdocument.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace layerdata {

namespace {
// A layer whose number line is blank belongs to no layer: no value equals it, so no list, table or chapter
// shows it (a blank would otherwise read as a layer "0" nobody numbered).
constexpr double unnumbered = std::numeric_limits<double>::quiet_NaN();
} // namespace

bool numberslayer(QStringView line)
{
    return !line.trimmed().isEmpty();
}

QString soilname(QStringView description)
{
    // Every separator is one character: the earliest is found in one pass over the description.
    static constexpr char16_t separators[] = {u'：', u':', u'；', u';', u'、', u'.', u'，', u',', u'。'};
    const auto isSeparator = [](QChar c) {
        return std::find(std::begin(separators), std::end(separators), c.unicode()) != std::end(separators);
    };
    const qsizetype cut = std::find_if(description.cbegin(), description.cend(), isSeparator) - description.cbegin();
    return description.left(cut).trimmed().toString();
}

QString layeritem(double value)
{
    return runtime::format(value, u"0000.0##########");
}

float middepth(QStringView top, QStringView bottom)
{
    const double sum = runtime::val(top.trimmed()) + runtime::val(bottom.trimmed());
    return static_cast<float>(sum / 2);
}

LayerWalk::LayerWalk(const QString& projectText) : LayerWalk(project::ProjectDocument::fromComposedText(projectText)) {}

LayerWalk::LayerWalk(const project::ProjectDocument& document) : m_project(document)
{
    const QList<const project::ProjectDocument::Block*> blocks = m_project.records();
    m_records.reserve(blocks.size());
    m_read.reserve(blocks.size());
    m_recordLines.reserve(blocks.size());
    for (const project::ProjectDocument::Block* block : blocks) {
        workpulse::beat(); // a site of a thousand boreholes is read before its document is typed
        m_recordLines.append(block->lineViews());
        QString why;
        if (auto record = record::BoreholeBlock::viewLines(block->lineViews(), &why)) {
            ReadRecord read;
            read.layerValues.reserve(record->layers[record::BoreholeBlock::LayerNumber].size());
            read.depths.reserve(record->depths.size());
            read.soils.reserve(record->layers[record::BoreholeBlock::Lithology].size());
            for (const QStringView line : record->layers[record::BoreholeBlock::LayerNumber])
                read.layerValues.append(numberslayer(line) ? runtime::val(line.trimmed()) : unnumbered);
            for (const QStringView depth : record->depths)
                read.depths.append(static_cast<float>(runtime::val(depth.trimmed())));
            for (const QStringView description : record->layers[record::BoreholeBlock::Lithology])
                read.soils.append(soilname(description));
            read.borehole = record->number.trimmed().toString();
            m_records.append(std::move(*record));
            m_read.append(std::move(read));
        } else
            m_unreadable.append(block->number.trimmed() + QStringLiteral("：") + why);
    }
}

QStringList LayerWalk::collectlayernumbers() const
{
    QList<double> seen;
    QStringList items;
    for (const ReadRecord& read : m_read) {
        for (const double v : read.layerValues) {
            if (std::isnan(v) || std::find(seen.cbegin(), seen.cend(), v) != seen.cend())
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
    const double value = runtime::val(QStringView(layer).trimmed());
    if (const auto made = m_occurrences.constFind(value); made != m_occurrences.cend())
        return *made;
    QList<LayerOccurrence>& result = m_occurrences[value];
    // A description list shorter than the layer list keeps the name met before, also from an earlier borehole.
    const QString* soil = nullptr;
    for (qsizetype r = 0; r < m_records.size(); ++r) {
        const ReadRecord& read = m_read[r];
        const qsizetype count = read.layerValues.size();
        // A depth missing from a short depth list keeps the one read before in the same borehole.
        float top = 0;
        float bottom = 0;
        for (qsizetype p = 0; p < count; ++p) {
            if (read.layerValues[p] != value)
                continue;
            if (p < read.depths.size())
                top = read.depths[p];
            if (p + 1 < read.depths.size())
                bottom = read.depths[p + 1];
            if (p < read.soils.size())
                soil = &read.soils[p];
            LayerOccurrence& o = result.emplaceBack();
            o.record = &m_records[r];
            o.borehole = read.borehole;
            o.position = p;
            o.deepest = p + 1 == count;
            o.top = top;
            o.bottom = bottom;
            if (soil)
                o.soil = *soil;
        }
    }
    return result;
}

LayerSamples LayerWalk::collectlayersamples(const QString& layer) const
{
    LayerSamples result;
    for (const LayerOccurrence& o : occurrences(layer)) {
        bool any = false;
        for (const record::BoreholeSampleView& s : o.record->undisturbedSamples) {
            if (!o.holds(middepth(s.depth1, s.depth2)))
                continue;
            result.samples.append({o.borehole, s.number.trimmed().toString()});
            any = true;
        }
        if (any && !result.soilNames.contains(o.soil))
            result.soilNames.append(o.soil);
    }
    return result;
}

} // namespace layerdata
