#pragma once
// The rows of the bearing-capacity table of chapter 四: one row per layer of the layer narrative, with the soil
// names and label, the capacity from the lab tables and the capacities from the SPT "(标)" and 重Ⅱ "(重)" tests.
// The other six cells are left for the engineer.

#include "report/reportstate.h"

namespace office {
class WordDocument;
}

namespace report {

// The in-situ cell: the SPT and 重Ⅱ capacities, a numeric one followed by "(标)" or "(重)", on two lines when both
// are given.
QString insitucapacitytext(const QString& spt, const QString& heavy);

// Types the rows at the selection (the first cell of the table's first data row). Nothing for no layer.
void writebearingcapacityrows(office::WordDocument& document, const ReportState& state);

} // namespace report
