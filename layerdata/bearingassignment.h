#pragma once
// What the bearing-capacity assignment dialog lists of a project: one entry per soil name, with the layers that
// hold it and the states recorded with it that have no empirical value line yet.

#include "layerdata/layerwalk.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tables {

struct AssignmentSoilEntry {
    QString caption;    // the numbers of the layers holding the soil ("3", "3，5.1"), "、", the soil name
    QString soil;
    QStringList states; // the soil's states in any of its layers without a line in zbjyczl.csv, once, in order
    bool operator==(const AssignmentSoilEntry&) const = default;
};

// One entry per soil name, in order of first appearance going through the layers in ascending order.
QList<AssignmentSoilEntry> fillbearingconfiglists(const LayerWalk& walk, const QString& zbjyczlText);

// The soil of a list entry: its text after the first "、".
QString soilOfEntry(const QString& caption);

} // namespace tables
