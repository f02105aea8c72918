#include "report/layernarrative.h"

#include "platform/crlf.h"
#include "platform/rangetext.h"
#include "platform/runtimerules.h"
#include "platform/sentenceend.h"
#include "report/topslope.h"
#include "layerdata/layerextraction.h"

#include <QSet>
#include <algorithm>

namespace report {
namespace {
const QString dash = QStringLiteral("—");
const QString listSeparator = QStringLiteral("、");

// The state and density words on one scale from the softest or loosest to the hardest or densest, and the
// moisture words from dry to saturated (很湿, a grade of 粉土, between 湿 and 饱和).
const QStringList stateWords = {QStringLiteral("流塑"), QStringLiteral("松散"), QStringLiteral("软塑"),
                                QStringLiteral("稍密"), QStringLiteral("可塑"), QStringLiteral("中密"),
                                QStringLiteral("硬塑"), QStringLiteral("密实"), QStringLiteral("半坚硬"),
                                QStringLiteral("坚硬")};
const QStringList moistureWords = {QStringLiteral("干"), QStringLiteral("稍湿"), QStringLiteral("湿"),
                                   QStringLiteral("很湿"), QStringLiteral("饱和")};

QString metres(float value)
{
    return runtime::format(value, u"####0.00");
}

// The lowest and highest rank of the words the values hold, as "lowest-highest" or the one word.
QString wordrange(const QStringList& values, const QStringList& words)
{
    // Longer words first, each match taken out of the value, so a word is never found again inside a longer one.
    QList<qsizetype> order(words.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&words](qsizetype a, qsizetype b) { return words[a].size() > words[b].size(); });
    qsizetype lowest = words.size();
    qsizetype highest = -1;
    for (QString value : values) {
        for (qsizetype rank : order) {
            qsizetype at = value.indexOf(words[rank]);
            if (at < 0)
                continue;
            lowest = std::min(lowest, rank);
            highest = std::max(highest, rank);
            for (; at >= 0; at = value.indexOf(words[rank], at))
                value.replace(at, words[rank].size(), QStringLiteral(" "));
        }
    }
    if (highest < 0)
        return {};
    return lowest == highest ? words[lowest] : words[lowest] + QStringLiteral("-") + words[highest];
}

// The text of a description after its first separator: what follows the soil name.
QString afterSoilName(const QString& description)
{
    static const QString separators[] = {QStringLiteral("："), QStringLiteral(":"), QStringLiteral("；"),
                                         QStringLiteral(";"), QStringLiteral("，")};
    qsizetype cut = -1;
    qsizetype length = 0;
    for (const QString& s : separators) {
        const qsizetype at = description.indexOf(s);
        if (at >= 0 && (cut < 0 || at < cut)) {
            cut = at;
            length = s.size();
        }
    }
    return cut < 0 ? description : description.mid(cut + length);
}

QString joined(const QStringList& boreholes)
{
    return boreholes.join(listSeparator);
}

// A layer "is soil" unless its names end in a rock (岩); completely weathered rock reads as soil.
bool isSoil(const QString& names)
{
    return names.startsWith(QStringLiteral("全风化")) || !names.endsWith(QStringLiteral("岩"));
}

// What follows the lists of clauses A2 and A4 (and A1, which says "均未揭穿" outright when none passes through).
QString penetrationFollowUp(const BoreholeGroups& g, const QString& noneThrough)
{
    const qsizetype t = g.penetrated.size();
    const qsizetype np = g.notPenetrated.size();
    if (np == 0)
        return {};
    if (np < t)
        return QStringLiteral("其中") + joined(g.notPenetrated) + QStringLiteral("孔未揭穿，");
    if (t > 0)
        return QStringLiteral("其中仅") + joined(g.penetrated) + QStringLiteral("孔揭穿，");
    return noneThrough;
}

// The follow-up after the boreholes that stop above the layer have been named. With none that ends in the layer
// there is nothing to add, and with none that passes through all of them end in it.
QString reachedFollowUp(const BoreholeGroups& g)
{
    const qsizetype t = g.penetrated.size();
    const qsizetype np = g.notPenetrated.size();
    if (np == 0)
        return {};
    if (t == 0)
        return QStringLiteral("均未揭穿，");
    if (np < t)
        return QStringLiteral("其中") + joined(g.notPenetrated) + QStringLiteral("未揭穿，");
    return QStringLiteral("其中") + joined(g.penetrated) + QStringLiteral("揭穿，");
}

// "揭示于ZK1、ZK2孔，" naming the boreholes that pass through the layer and then those that end in it.
QString revealedIn(const BoreholeGroups& g)
{
    QStringList all = g.penetrated;
    all << g.notPenetrated;
    return QStringLiteral("揭示于") + joined(all) + QStringLiteral("孔，");
}

} // namespace

QString soilnamelist(const QStringList& names)
{
    QStringList written;
    for (const QString& name : names) {
        if (!name.isEmpty())
            written << name;
    }
    return written.join(listSeparator);
}

QString layernumbertext(const QString& item)
{
    return runtime::generalText(runtime::val(QStringView(item).trimmed()));
}

QString layercountsentence(const QStringList& layers)
{
    QSet<QString> mains;
    qsizetype subLayers = 0;
    for (const QString& item : layers) {
        const QString number = layernumbertext(item);
        const qsizetype point = number.indexOf(u'.');
        mains.insert(point < 0 ? number : number.left(point));
        if (point >= 0)
            ++subLayers;
    }
    QString text = QStringLiteral("根据本次钻探成果，场地岩土层可划分为") + QString::number(mains.size()) +
                   QStringLiteral("层");
    if (subLayers > 0)
        text += QStringLiteral("及") + QString::number(subLayers) + QStringLiteral("个亚层");
    return text + QStringLiteral("，其工程地质特征自上而下分述如下：") + crlf;
}

QString distributionclause(const BoreholeGroups& g)
{
    const double t = double(g.penetrated.size());
    const double np = double(g.notPenetrated.size());
    const double m = double(g.missing.size());
    const double r = double(g.notReached.size());
    if (r == 0) {
        if (m == 0)
            return QStringLiteral("分布广泛，各孔均有揭示，") + penetrationFollowUp(g, QStringLiteral("均未揭穿，"));
        if (m / (t + m + np) < 0.2)
            return QStringLiteral("分布较广泛，仅") + joined(g.missing) + QStringLiteral("孔缺失，") +
                   penetrationFollowUp(g, QStringLiteral("其中各孔均未揭穿，"));
        if (np == 0)
            return revealedIn(g);
        return revealedIn(g) + penetrationFollowUp(g, QStringLiteral("其中各孔均未揭穿，"));
    }
    if (r / (r + t + np) < 0.3) {
        if (m == 0)
            return QStringLiteral("分布较广泛，仅") + joined(g.notReached) +
                   QStringLiteral("孔未揭至外，其余各孔均有揭示，") + reachedFollowUp(g);
        return QStringLiteral("分布较广泛，仅") + joined(g.notReached) + QStringLiteral("孔未揭至及") +
               joined(g.missing) + QStringLiteral("缺失外，其余各孔均有揭示，") + reachedFollowUp(g);
    }
    if (t == 0)
        return revealedIn(g) + (np > 1 ? QStringLiteral("均未揭穿，") : QStringLiteral("未揭穿，"));
    if (np > 0)
        return revealedIn(g) + reachedFollowUp(g);
    if (t / (r + m) <= 1)
        return revealedIn(g);
    if (m == 0)
        return QStringLiteral("其中") + joined(g.notReached) + QStringLiteral("未揭至或缺失外，其余均有揭示，");
    return {};
}

QString thicknessclause(const BoreholeGroups& g, float thinnest, float thickest)
{
    const bool endsInIt = !g.notPenetrated.isEmpty();
    const bool missing = !g.missing.isEmpty();
    if (g.penetrated.size() <= 1)
        return endsInIt ? QStringLiteral("层厚大于") + metres(thinnest) + QStringLiteral("m，")
                        : QStringLiteral("层厚") + metres(thickest) + QStringLiteral("m，");
    if (!endsInIt)
        return (missing ? QStringLiteral("钻孔揭示层厚") : QStringLiteral("层厚")) +
               rangetext(metres(thinnest) + u'm', metres(thickest) + u'm') + QStringLiteral("，");
    return (missing ? QStringLiteral("层厚一般大于") : QStringLiteral("层厚大于")) + metres(thinnest) +
           QStringLiteral("m，");
}

QString thicknessphrase(const BoreholeGroups& g, float thinnest, float thickest)
{
    if (g.notPenetrated.isEmpty())
        return rangetext(metres(thinnest) + u'm', metres(thickest) + u'm');
    return (g.missing.isEmpty() ? QStringLiteral("大于") : QStringLiteral("一般大于")) + metres(thinnest) +
           QStringLiteral("m");
}

QString describedstate(const QString& description, const QString& state, const QString& moisture)
{
    QString text = afterSoilName(description);
    // A description typed as the guide shows it ("杂色，含植物根系") ends without a mark: the state is a clause of its
    // own after it, never run onto its last word. One ending in a mark ("灰黄色，可塑。") is kept as typed.
    if (!(state.isEmpty() && moisture.isEmpty()))
        text = endedwith(text, u'，');
    if (!state.isEmpty())
        text += state + QStringLiteral("，");
    if (!moisture.isEmpty())
        text += moisture + QStringLiteral("。");
    return text;
}

QString staterange(const QStringList& values)
{
    return wordrange(values, stateWords);
}

QString moisturerange(const QStringList& values)
{
    return wordrange(values, moistureWords);
}

LayerNarrative writelayerfeatures(const layerdata::LayerWalk& walk,
                                  const QList<project::ProjectDocument::Section>& sections,
                                  const labstats::LayerLabels& labels)
{
    LayerNarrative narrative;
    const QStringList layers = walk.collectlayernumbers();
    if (layers.isEmpty())
        return narrative;
    narrative.text = layercountsentence(layers);

    for (qsizetype i = 0; i < layers.size(); ++i) {
        const QString& item = layers[i];
        const layerdata::LayerCharacteristics layer = layerdata::collectlayernarrativerows(walk, item);
        const QString names = soilnamelist(layer.soilNames);

        LayerSummary summary;
        summary.layer = item;
        const QString heading = layernumbertext(item) + listSeparator + names + QStringLiteral("（") +
                                labels.layerlabel(item) + QStringLiteral("）");
        summary.labelLine = heading + QStringLiteral("：");

        BoreholeGroups groups;
        QList<LayerTop> tops;
        QStringList genesis;
        QStringList states;
        QStringList moistures;
        QString longest;
        QString boreholeLines;
        float shallowest = 0, deepest = 0, lowestTop = 0, highestTop = 0, thinnest = 0, thickest = 0;
        bool any = false;
        for (const layerdata::BoreholeLayerRow& row : layer.rows) {
            if (row.present) {
                const float depth = static_cast<float>(runtime::val(row.topDepth));
                const float top = row.topElevationValue;
                const float thickness = row.thicknessValue;
                if (!any) {
                    shallowest = deepest = depth;
                    lowestTop = highestTop = top;
                    thinnest = thickest = thickness;
                    any = true;
                }
                shallowest = std::min(shallowest, depth);
                deepest = std::max(deepest, depth);
                lowestTop = std::min(lowestTop, top);
                highestTop = std::max(highestTop, top);
                thinnest = std::min(thinnest, thickness);
                thickest = std::max(thickest, thickness);
                tops.append({row.borehole, top});

                // The row's texts come trimmed, its description behind two blanks (and its note, if any).
                const QString& symbol = row.genesis;
                if (!symbol.isEmpty() && symbol != dash && !genesis.contains(symbol) && genesis.size() < 20)
                    genesis << symbol;
                const QStringView description = QStringView(row.description).trimmed();
                boreholeLines += row.borehole;
                boreholeLines += description;
                boreholeLines += crlf;
                if (description.size() > longest.size())
                    longest = description.toString();
                states << row.state;
                moistures << row.waterContent;
            }
            if (row.remark.isEmpty() && row.present)
                groups.penetrated << row.borehole;
            else if (row.remark == u"未揭穿")
                groups.notPenetrated << row.borehole;
            else if (row.remark == u"缺失")
                groups.missing << row.borehole;
            else if (row.remark == u"未揭至")
                groups.notReached << row.borehole;
        }

        narrative.text += heading + genesis.join(listSeparator) + QStringLiteral("：");
        summary.depthRange = rangetext(metres(shallowest) + u'm', metres(deepest) + u'm');
        narrative.text += distributionclause(groups);
        const QString word = i == 0 ? QStringLiteral("顶板高程") : QStringLiteral("顶板标高");
        narrative.text += word + rangetext(metres(lowestTop) + u'm', metres(highestTop) + u'm') + QStringLiteral("，");
        summary.thicknessPhrase = thicknessphrase(groups, thinnest, thickest);
        narrative.text += thicknessclause(groups, thinnest, thickest);
        narrative.text += layertopslopesentence(tops, sections);
        if (isSoil(names))
            narrative.text += QStringLiteral("土层呈");
        narrative.text += describedstate(longest, staterange(states), moisturerange(moistures));
        narrative.text += crlf + boreholeLines;
        narrative.layers.append(summary);
    }
    return narrative;
}

} // namespace report
