#include "report/terrainstrata.h"

#include "platform/rangetext.h"
#include "platform/runtimerules.h"
#include "report/topslope.h"
#include "layerdata/layerextraction.h"

namespace report {
namespace {

// Soil names of a layer as the report lists them: an occurrence without a description gives no name.
QString joinedNames(const QStringList& names)
{
    QStringList written;
    for (const QString& name : names) {
        if (!name.isEmpty())
            written << name;
    }
    return written.join(QStringLiteral("、"));
}

} // namespace

QList<Collar> collarsOf(const layerdata::LayerWalk& walk)
{
    QList<Collar> collars;
    for (const record::BoreholeRecordView& record : walk.records())
        collars.append(
            {record.number.trimmed().toString(),
             static_cast<float>(runtime::val(record.header[record::BoreholeBlock::CollarElevation].trimmed()))});
    return collars;
}

QString elevationsentence(const QList<Collar>& collars)
{
    if (collars.isEmpty())
        return {};
    // Walked from the last borehole up, so that of two equal collars the later borehole is named.
    qsizetype high = collars.size() - 1;
    qsizetype low = high;
    for (qsizetype i = collars.size() - 1; i >= 0; --i) {
        if (collars[i].elevation > collars[high].elevation)
            high = i;
        if (collars[i].elevation < collars[low].elevation)
            low = i;
    }
    const float difference = collars[high].elevation - collars[low].elevation;
    if (difference < 0.2f)
        return QStringLiteral("场地地平标高") + runtime::format(collars[high].elevation, u"#######0.00") +
               QStringLiteral("m，相对高差小于0.2m，");
    // Both elevations of the sentence are written alike, to the centimetre ("最高36.10m", "最低35.80m"): one
    // written "35.8" beside another written "36.10" reads as two kinds of measurement.
    return QStringLiteral("场地地形标高最高") + runtime::format(collars[high].elevation, u"#######0.00") +
           QStringLiteral("m，位于") + collars[high].borehole + QStringLiteral("处，标高最低") +
           runtime::format(collars[low].elevation, u"#######0.00") + QStringLiteral("m，位于") + collars[low].borehole +
           QStringLiteral("处，相对高差") + runtime::format(difference, u"####0.00") + QStringLiteral("m，");
}

QString terrainslopesentence(const QList<float>& slopes)
{
    const QList<double> a = slopeangles(slopes);
    const double steepest = a.isEmpty() ? 0 : a[0];
    if (steepest < 5) {
        if (steepest > 1)
            return QStringLiteral("地形总体变化坡度小于") + wholedegrees(steepest + 0.499999) +
                   QStringLiteral("°，地势平缓。");
        return QStringLiteral("地形平坦。");
    }
    const qsizetype n = a.size();
    const qsizetype k = typicalslopeindex(n);
    if (a[k] - a[n - 1] < 1)
        return QStringLiteral("地形变化坡度") + rangetext(wholedegrees(a[n - 1]), wholedegrees(a[0] + 0.49999)) +
               QStringLiteral("°，一般约为") + wholedegrees(a[k] + 0.499999999) +
               QStringLiteral("°。");
    return QStringLiteral("地形变化坡度一般为") + rangetext(wholedegrees(a[n - 1]), wholedegrees(a[k] + 0.49999)) +
           QStringLiteral("°，最大坡度约") + wholedegrees(a[0] + 0.4999) +
           QStringLiteral("°。");
}

QList<float> terrainslopes(const QList<project::ProjectDocument::Section>& sections)
{
    return sectionslopes(sections, [](const project::ProjectDocument::SectionHole& hole) -> std::optional<float> {
        const QString text = hole.elevation.trimmed();
        if (!runtime::isNumeric(text))
            return std::nullopt;
        return static_cast<float>(runtime::val(text));
    });
}

QString buildterraintext(const layerdata::LayerWalk& walk, const QList<project::ProjectDocument::Section>& sections)
{
    const QList<Collar> collars = collarsOf(walk);
    if (collars.isEmpty())
        return {};
    return elevationsentence(collars) + terrainslopesentence(terrainslopes(sections));
}

QString buildstratalisttext(const layerdata::LayerWalk& walk, const labstats::LayerLabels& labels)
{
    const QStringList layers = walk.collectlayernumbers();
    if (layers.isEmpty())
        return {};
    QString text = QStringLiteral("自上而下，场地岩土层主要有");
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("、");
        text += joinedNames(layerdata::collectlayersoilnames(walk, layers[i])) + QStringLiteral("（") + labels.layerlabel(layers[i]) +
                QStringLiteral("）");
    }
    return text + QStringLiteral("。");
}

} // namespace report
