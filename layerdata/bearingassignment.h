#pragma once
// What the bearing-capacity assignment dialog lists of a project: one entry per layer and soil name, with the
// states recorded with that soil in that layer that have no empirical value line yet.

#include "layerdata/layerwalk.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tables {

struct AssignmentSoilEntry {
    QString caption;    // the number of the first layer holding the soil ("3", "3.1"), "、", the soil name
    QString soil;
    QStringList states; // the soil's states in every layer without a line in zbjyczl.csv, in order, each once
    bool operator==(const AssignmentSoilEntry&) const = default;
};

// One entry per soil, in order of first appearance going through the layers in ascending order.
QList<AssignmentSoilEntry> fillbearingconfiglists(const LayerWalk& walk, const QString& zbjyczlText);

// The soil of a list entry: its text after the first "、".
QString soilOfEntry(const QString& caption);

} // namespace tables
