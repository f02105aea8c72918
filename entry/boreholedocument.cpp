#include "entry/boreholedocument.h"
#include "entry/dptseries.h"

#include "platform/runtimerules.h"

QString BoreholeDocument::numberLabel() { return QStringLiteral("钻孔编号："); }
QString BoreholeDocument::depthLabel() { return QStringLiteral("分层孔深："); }
QString BoreholeDocument::separatorRun() { return QString(18, u'-'); }
QString BoreholeDocument::seriesLabel() { return BoreholeBlock::seriesLabel(); }
QString BoreholeDocument::seriesSecondLabel() { return curveScaleLabel(); }
QString BoreholeDocument::penetrationLabel() { return QStringLiteral("阵击贯入量(cm)："); }
QString BoreholeDocument::startDepthLabel() { return QStringLiteral("起始孔深(m)："); }
QString BoreholeDocument::blowsLabel() { return QStringLiteral("连续动探阵击击数："); }
QString BoreholeDocument::curveScaleLabel() { return QStringLiteral("动探曲线比例(每厘米的击数)："); }

QString BoreholeDocument::padLabel(const QString& label)
{
    constexpr qsizetype shortLabelLine = 7;
    return label.leftJustified(shortLabelLine, u' ');
}

const QList<BoreholeDocument::HeaderLabel>& BoreholeDocument::headerLabels()
{
    using B = BoreholeBlock;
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
        {QStringLiteral("钻孔类别："), B::BoreholeType},
        {QStringLiteral("钻机型号："), B::ThirteenthValue},
    };
    return labels;
}

const QList<BoreholeDocument::LayerArea>& BoreholeDocument::layerAreas()
{
    using B = BoreholeBlock;
    static const QList<LayerArea> areas = {
        {QStringLiteral("岩性描述："), B::Lithology, B::listMarker(2)},
        {QStringLiteral("分层号："), B::LayerNumber, B::listMarker(3)},
        {QStringLiteral("成因符号："), B::Genesis, B::listMarker(4)},
        {QStringLiteral("状态密度："), B::StateDensity, B::listMarker(5)},
        {QStringLiteral("含水量："), B::WaterContent, B::listMarker(6)},
        {QStringLiteral("容许承载力："), B::AllowableBearing, B::listMarker(7)},
        {QStringLiteral("极限摩阻力："), B::SideFriction, B::listMarker(8)},
    };
    return areas;
}

const QList<BoreholeDocument::EntryArea>& BoreholeDocument::entryAreas()
{
    using B = BoreholeBlock;
    static const QList<EntryArea> areas = {
        {QStringLiteral("原状样样品编号及取样深度："), EntryList::Undisturbed, 3, false, B::listMarker(9)},
        {QStringLiteral("扰动样样品编号及取样深度："), EntryList::Disturbed, 3, false, B::listMarker(10)},
        {QStringLiteral("岩样样品编号及取样深度："), EntryList::Rock, 3, false, B::listMarker(13)},
        {QStringLiteral("标贯击数、测试深度及杆长："), EntryList::Spt, 4, true, B::listMarker(11)},
        {QStringLiteral("重Ⅱ击数、测试深度及杆长："), EntryList::Heavy, 4, true, B::listMarker(12)},
    };
    return areas;
}

QString BoreholeDocument::text() const
{
    QString out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += QStringLiteral("\r\n");
    }
    return out;
}

BoreholeDocument BoreholeDocument::fromBlock(const BoreholeBlock& block)
{
    BoreholeDocument d;
    d.value(QString());
    d.label(padLabel(numberLabel()));
    d.value(block.number.trimmed());
    for (const HeaderLabel& h : headerLabels()) {
        d.label(h.labelLine());
        d.value(block.header[h.field]);
    }

    d.label(padLabel(depthLabel()));
    for (const QString& depth : block.depths)
        d.value(depth);

    const qsizetype layers = block.layerCount();
    bool first = true;
    for (const LayerArea& area : layerAreas()) {
        // The lithology label line follows the last depth directly and keeps its padding, as in the templates.
        d.label(first ? padLabel(area.label) : area.label);
        first = false;
        const QStringList& values = block.layers[area.field];
        for (qsizetype k = 0; k < layers; ++k) {
            d.label(separatorRun() + block.depths[k].trimmed());
            d.value(k < values.size() ? values[k] : QString());
        }
        if (!block.depths.isEmpty())
            d.label(separatorRun() + block.depths.last().trimmed());
    }

    for (const EntryArea& area : entryAreas()) {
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

    QList<PenetrationSeries> series = block.series;
    if (series.isEmpty()) {
        PenetrationSeries empty;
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
