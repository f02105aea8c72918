/*
 * Builds the plain editor document of one borehole from its record, one line at a time, each line
 * marked as label or value text, and supplies the label texts and area tables that the reader of a
 * document also searches by. fromBlock walks the record in document order: the number, the header
 * values in headerLabels() order, the depths, the layer areas of layerAreas(), the entry lists of
 * entryAreas() and then the penetration series. Each table is built once, on its first call, and
 * shared; its order is the document's order, so reordering an entry moves lines for every reader.
 */
#include "record/boreholedocument.h"
#include "core/fieldlabels.h"
#include "platform/crlf.h"
#include "record/dptdepths.h"

#include "platform/runtimerules.h"

namespace record {

QString BoreholeDocument::numberLabel() { return fieldlabels::label(fieldlabels::Number); }
QString BoreholeDocument::depthLabel() { return fieldlabels::label(fieldlabels::Depth); }
QString BoreholeDocument::separatorRun() { return QString(18, u'-'); }
QString BoreholeDocument::seriesLabel() { return BoreholeBlock::seriesLabel(); }
QString BoreholeDocument::seriesSecondLabel() { return curveScaleLabel(); }
QString BoreholeDocument::penetrationLabel() { return QStringLiteral("阵击贯入量(cm)："); }
QString BoreholeDocument::startDepthLabel() { return QStringLiteral("起始孔深(m)："); }
QString BoreholeDocument::blowsLabel() { return fieldlabels::label(fieldlabels::Blows); }
QString BoreholeDocument::boreholeTypeLabel() { return QStringLiteral("钻孔类别："); }
QString BoreholeDocument::curveScaleLabel() { return QStringLiteral("动探曲线比例(每厘米的击数)："); }

// leftJustified only pads and never cuts: "钻孔编号：" (5 characters) gains two blanks, a 6-character
// header label gains one, and a label longer than 7 characters stays as it is.
QString BoreholeDocument::padLabel(const QString& label)
{
    constexpr qsizetype shortLabelLine = 7;
    return label.leftJustified(shortLabelLine, u' ');
}

const QList<BoreholeDocument::HeaderLabel>& BoreholeDocument::headerLabels()
{
    using B = BoreholeBlock;
    // Order here is record order: entry k gives header value k + 1, which the reader finds on the
    // 2(k + 1)-th line after the number, so moving an entry shifts which value lands in which
    // field.
    static const QList<HeaderLabel> labels = {
        {QStringLiteral("孔口X座标："), B::CollarX},
        {QStringLiteral("孔口Y座标："), B::CollarY},
        {QStringLiteral("孔口高程："), B::CollarElevation},
        {QStringLiteral("开孔年份："), B::StartYear},
        {QStringLiteral("开孔月份："), B::StartMonth},
        {QStringLiteral("开孔日期："), B::StartDay},
        {QStringLiteral("终孔年份："), B::EndYear},
        {QStringLiteral("终孔月份："), B::EndMonth},
        {QStringLiteral("终孔日期："), B::EndDay},
        {QStringLiteral("柱状图比例："), B::LogScale},
        {QStringLiteral("水位埋深："), B::GroundwaterDepth},
        {boreholeTypeLabel(), B::BoreholeType},
        {QStringLiteral("钻机型号："), B::ThirteenthValue},
    };
    return labels;
}

const QList<BoreholeDocument::LayerArea>& BoreholeDocument::layerAreas()
{
    using B = BoreholeBlock;
    static const QList<LayerArea> areas = {
        {fieldlabels::label(fieldlabels::Lithology), B::Lithology, B::listMarker(2)},
        {fieldlabels::label(fieldlabels::LayerNumber), B::LayerNumber, B::listMarker(3)},
        {fieldlabels::label(fieldlabels::Genesis), B::Genesis, B::listMarker(4)},
        {fieldlabels::label(fieldlabels::StateDensity), B::StateDensity, B::listMarker(5)},
        {fieldlabels::label(fieldlabels::WaterContent), B::WaterContent, B::listMarker(6)},
        {fieldlabels::label(fieldlabels::AllowableBearing), B::AllowableBearing, B::listMarker(7)},
        {fieldlabels::label(fieldlabels::SideFriction), B::SideFriction, B::listMarker(8)},
    };
    return areas;
}

const QList<BoreholeDocument::EntryArea>& BoreholeDocument::entryAreas()
{
    using B = BoreholeBlock;
    // Three value lines for a sample; four for a test, the fourth (rod length) being optional.
    static const QList<EntryArea> areas = {
        {fieldlabels::label(fieldlabels::Undisturbed), EntryList::Undisturbed, 3, false, B::listMarker(9)},
        {fieldlabels::label(fieldlabels::Disturbed), EntryList::Disturbed, 3, false, B::listMarker(10)},
        {fieldlabels::label(fieldlabels::Rock), EntryList::Rock, 3, false, B::listMarker(13)},
        {fieldlabels::label(fieldlabels::Spt), EntryList::Spt, 4, true, B::listMarker(11)},
        {fieldlabels::label(fieldlabels::Heavy), EntryList::Heavy, 4, true, B::listMarker(12)},
    };
    return areas;
}

QString BoreholeDocument::text() const
{
    QString out;
    // The last line gets its CR LF as well, so the text always ends with a line break.
    for (const Line& line : m_lines) {
        out += line.text;
        out += crlf;
    }
    return out;
}

BoreholeDocument BoreholeDocument::fromBlock(const BoreholeBlock& block)
{
    BoreholeDocument d;
    // The empty first line of the layout.
    d.value(QString());
    d.label(padLabel(numberLabel()));
    d.value(block.number.trimmed());
    for (const HeaderLabel& h : headerLabels()) {
        d.label(h.labelLine());
        // Header values go in as typed, untrimmed; only the number above is trimmed.
        d.value(block.header[h.field]);
    }

    d.label(padLabel(depthLabel()));
    for (const QString& depth : block.depths)
        d.value(depth);

    // Example: depths "0", "2.5", "6" give 2 layers, so each area gets separators ending "0" and
    // "2.5", each followed by a value line, and a last separator ending "6".
    const qsizetype layers = block.layerCount();
    bool first = true;
    for (const LayerArea& area : layerAreas()) {
        // The lithology label line follows the last depth directly and keeps its padding, as in the templates.
        d.label(first ? padLabel(area.label) : area.label);
        first = false;
        const QStringList& values = block.layers[area.field];
        // A layer list shorter than the layer count is padded with empty value lines; values
        // beyond the last layer are not written.
        for (qsizetype k = 0; k < layers; ++k) {
            d.label(separatorRun() + block.depths[k].trimmed());
            d.value(k < values.size() ? values[k] : QString());
        }
        // With a single depth there are no layers, yet the closing separator carrying that depth
        // is still written; with no depths, neither is.
        if (!block.depths.isEmpty())
            d.label(separatorRun() + block.depths.last().trimmed());
    }

    for (const EntryArea& area : entryAreas()) {
        // Every sample is written whole, even a blank one; the list's closing entry follows the
        // loop.
        auto addSamples = [&](const QList<BoreholeSample>& samples) {
            for (const BoreholeSample& s : samples) {
                d.label(area.label);
                d.value(s.number);
                d.value(s.depth1);
                d.value(s.depth2);
            }
        };
        auto addTests = [&](const QList<BoreholeTest>& tests) {
            for (const BoreholeTest& t : tests) {
                d.label(area.label);
                d.value(t.blows);
                d.value(t.depth1);
                d.value(t.depth2);
                // A test without a rod length takes three value lines, so the next label follows
                // directly.
                if (!t.rodLength.isEmpty())
                    d.value(t.rodLength);
            }
        };
        switch (area.list) {
        case EntryList::Undisturbed: addSamples(block.undisturbedSamples); break;
        case EntryList::Disturbed: addSamples(block.disturbedSamples); break;
        case EntryList::Rock: addSamples(block.rockSamples); break;
        case EntryList::Spt: addTests(block.sptTests); break;
        case EntryList::Heavy: addTests(block.heavyTests); break;
        }
        // The closing entry of every list.
        d.label(area.label);
        d.value(QString());
    }

    // A local copy, so the placeholder series never touches the record.
    QList<PenetrationSeries> series = block.series;
    if (series.isEmpty()) {
        PenetrationSeries empty;
        // The curve scale reaches the document only through this placeholder; when the record has
        // series, the first series' second value stands in its place and block.curveScale is not
        // written.
        empty.secondValue = block.curveScale;
        series.append(empty);
    }
    for (const PenetrationSeries& s : series) {
        d.label(seriesLabel());
        d.value(s.type);
        d.label(seriesSecondLabel());
        d.value(s.secondValue);
        d.label(penetrationLabel());
        d.value(s.penetration);
        d.label(startDepthLabel());
        d.value(s.startDepth);
        d.label(blowsLabel());
        // Example: start depth 3 and penetration 10 give reading depths 3.00, 3.10, 3.20, computed
        // in float from the values runtime::val reads.
        const float start = float(runtime::val(s.startDepth));
        const float penetration = float(runtime::val(s.penetration));
        qsizetype k = 0;
        // One depth line per reading, and one more empty reading at the end for the next count.
        for (; k <= s.blows.size(); ++k) {
            d.value(dptdepthtext(start, penetration, int(k)));
            d.value(k < s.blows.size() ? s.blows[k] : QString());
        }
    }
    return d;
}

} // namespace record
