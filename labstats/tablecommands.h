#pragma once
// What the commands that make a table from its template share (the lab and layer tables here, the penetration
// tables in report/): the records left out said once, a failure said once. The document command of a table is
// project/tabletemplates.h.

#include "project/tabletemplates.h"

#include <QString>

namespace layerdata {
class LayerWalk;
}

namespace labstats {

struct LabTableFailure;

// Says which borehole records could not be read and so take no part in the statistics; nothing when all were read.
void tellunreadablerecords(const layerdata::LayerWalk& walk);

// The message of a table cut short: "<name>未完成：…", naming the layer when the failure names one.
QString labtablefailuremessage(const QString& name, const LabTableFailure& failure);

} // namespace labstats
