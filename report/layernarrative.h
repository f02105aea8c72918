#pragma once
// The engineering-geological characteristics of the layers, the narrative of the report's chapter on the site's
// ground: a sentence counting the layers, then for every layer from the top down its heading, where it occurs and
// whether the boreholes pass through it, the range of its top elevation and thickness, the slope of its top, its
// description, the range of its state and moisture, and its description in every borehole that holds it.
//
// Alongside the text the narrative gives each layer's summary (heading, depth range of its top, thickness phrase),
// which the bearing-stratum paragraph and the bearing-capacity table name layers by.

#include "labstats/layerlabels.h"
#include "project/projectdocument.h"
#include "report/reportstate.h"
#include "layerdata/layerwalk.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

struct LayerNarrative {
    QString text; // every line ended by CR LF; empty for a project without layers
    // One per layer, in layer-list order: the heading ("3.1、淤泥质土（③-1）：" as chapter 四 lists it), the
    // shallowest and deepest top ("1.20m～3.50m") and the thickness phrase ("2.10m～4.60m", "大于3.00m" or
    // "一般大于3.00m").
    QList<LayerSummary> layers;
};

LayerNarrative writelayerfeatures(const layerdata::LayerWalk& walk,
                                  const QList<project::ProjectDocument::Section>& sections,
                                  const labstats::LayerLabels& labels);

// The pieces of a layer's paragraph.

// A layer's soil names joined by "、"; an occurrence without a description gives no name.
QString soilnamelist(const QStringList& names);

// The layer number as the narrative writes it: "3" for 0003.0, "3.1" for 0003.1, "3.05" for 0003.05.
QString layernumbertext(const QString& item);

// "根据本次钻探成果，场地岩土层可划分为3层及2个亚层，其工程地质特征自上而下分述如下：": the layers counted by their
// distinct main numbers, the sub-layers by the items that have a sub-number.
QString layercountsentence(const QStringList& layers);

// The boreholes by how they meet the layer, each list in project order.
struct BoreholeGroups {
    QStringList penetrated;    // the layer lies between the borehole's layers
    QStringList notPenetrated; // the borehole ends in the layer ("未揭穿")
    QStringList missing;       // the layer is missing between the borehole's layers ("缺失")
    QStringList notReached;    // the borehole ends above the layer ("未揭至")
};

// Where the layer occurs: "分布广泛，各孔均有揭示，" and the other forms.
QString distributionclause(const BoreholeGroups& groups);

// "层厚2.10m～4.60m，", "层厚大于3.00m，" and the other forms, from the thinnest and thickest occurrence.
QString thicknessclause(const BoreholeGroups& groups, float thinnest, float thickest);
QString thicknessphrase(const BoreholeGroups& groups, float thinnest, float thickest);

// The description clause of a layer: `description` after its soil name, then the state range and "，", then the
// moisture range and "。" (each only when found). A description not ending in a punctuation mark is parted from
// what follows by "，": "素填土：杂色，含植物根系" with 松散 and 稍湿 gives "杂色，含植物根系，松散，稍湿。".
QString describedstate(const QString& description, const QString& state, const QString& moisture);

// The range of the state or density words, and of the moisture words, found in the boreholes' values: "可塑-硬塑",
// "稍湿"; empty when none is found. A value is read from its longest words first, so "稍湿" and "很湿" are not also
// "湿" and "半坚硬" not also "坚硬".
QString staterange(const QStringList& values);
QString moisturerange(const QStringList& values);

} // namespace report
