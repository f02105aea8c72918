#pragma once
// What the bearing-capacity assignment dialog lists of a project: one entry per layer and soil name, with the
// states recorded with that soil in that layer that have no empirical value line yet.

#include "layerdata/layerwalk.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace layerdata {

struct AssignmentSoilEntry {
    QString caption;    // the layer number ("3", "3.1"), "、", the soil name
    QString soil;
    QStringList states; // the soil's states in this layer without a line in zbjyczl.csv, in order
    bool operator==(const AssignmentSoilEntry&) const = default;
};

// The entries of every layer in ascending order, each layer's soils in order of first appearance.
QList<AssignmentSoilEntry> fillbearingconfiglists(const LayerWalk& walk, const QString& zbjyczlText);

// The soil of a list entry: its text after the first "、".
QString soilOfEntry(const QString& caption);

} // namespace layerdata
