#pragma once
// What the report and the layer tables say of one layer in every borehole. Each works on the records of one
// LayerWalk, so every extractor sees the layers exactly alike.

#include "layerdata/layerwalk.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace layerdata {

// One borehole's line of a layer table. A borehole without the layer has dashes and says why: the layer lies
// below what it reached ("未揭至") or is missing between its layers ("缺失"); the deepest layer was not drilled
// through ("未揭穿").
struct BoreholeLayerRow {
    QString borehole;
    bool present = false;  // the layer occurs in the borehole (whatever its elevations or texts say)
    QString genesis;       // the distribution only
    QString topDepth;      // the distribution only: the top depth of the first occurrence as typed
    QString topElevation;  // "###0.00" of the collar elevation less the first occurrence's top depth
    QString bottomElevation;
    QString thickness;
    QString description;   // two blanks, the description, and a note naming the layers it encloses
    QString state;
    QString waterContent;
    QString bearing;
    QString sideFriction;  // the distribution only
    QString remark;
    // The numbers the top elevation and the thickness texts read as (the narrative's rows have them without the
    // texts); of a borehole with the layer.
    float topElevationValue = 0;
    float thicknessValue = 0;

    // The nine items of the characteristics table and the twelve of the distribution, in table order.
    QStringList characteristicsItems() const;
    QStringList distributionItems() const;
};

struct LayerCharacteristics {
    QList<BoreholeLayerRow> rows; // every borehole, in project order
    QStringList soilNames;        // distinct soil names of the layer, in order of first appearance
    QStringList states;           // beside each soil name: "**" + state + "**" for every distinct state met with it
};

LayerCharacteristics collectlayercharacteristics(const LayerWalk& walk, const QString& layer);
// The same rows with genesis, top depth and side friction; no states.
LayerCharacteristics collectlayerdistribution(const LayerWalk& walk, const QString& layer);
// The distribution rows without the texts only the tables show (the elevations, the thickness, the bearing, the
// side friction of a borehole with the layer): what the report's layer narrative reads.
LayerCharacteristics collectlayernarrativerows(const LayerWalk& walk, const QString& layer);

// The soilNames of collectlayercharacteristics alone, without the rows it formats.
QStringList collectlayersoilnames(const LayerWalk& walk, const QString& layer);

} // namespace layerdata
