#pragma once
// The two texts the report adds to the engineer's own landform and geology descriptions: the terrain text (the
// highest and lowest collar and how steep the ground is between neighbouring boreholes of the sections) and the
// strata list (every layer of the project, from the top down, with its soil names and its label).

#include "labstats/layerlabels.h"
#include "project/projectdocument.h"
#include "layerdata/layerwalk.h"

#include <QList>
#include <QString>

namespace report {

// A borehole's collar, as the terrain sentence names it.
struct Collar {
    QString borehole;
    float elevation = 0;
};

// The collars of the readable borehole records, in project order.
QList<Collar> collarsOf(const layerdata::LayerWalk& walk);

// "场地地形标高最高…m，位于ZK3处，标高最低…" or, within 0.2 m, "场地地平标高…m，相对高差小于0.2m，". Empty for a
// project without boreholes: there is no elevation to speak of.
QString elevationsentence(const QList<Collar>& collars);

// "地形平坦。", "地形总体变化坡度小于3°，地势平缓。" or one of the two range forms, from the slopes of the ground
// between neighbouring boreholes of the sections.
QString terrainslopesentence(const QList<float>& slopes);

// The slopes of the ground: the collar elevations written in the sections.
QList<float> terrainslopes(const QList<project::ProjectDocument::Section>& sections);

// The terrain text: the elevation sentence and then the slope sentence; empty for a project without boreholes.
QString buildterraintext(const layerdata::LayerWalk& walk, const QList<project::ProjectDocument::Section>& sections);

// "自上而下，场地岩土层主要有杂填土（①）、粉质黏土（②）、淤泥质土、粉土（②-1）。"; empty for a project
// without layers, which has no strata to list.
QString buildstratalisttext(const layerdata::LayerWalk& walk, const labstats::LayerLabels& labels);

} // namespace report
