#pragma once
// The layer-characteristics table and the workload table typed into their templates.
//
// The characteristics table has one block per layer: the layer's title in the empty paragraph above the table
// ("②粉质黏土、黏土—岩土特征一览表") and one row per borehole of the project from the table's empty last row on,
// moving on from the last cell appending the next row. For each further layer a paragraph and a copy of the
// template's table, taken before anything was typed, are added at the end of the document; the copy is held by the
// program, never put on the system clipboard. A project without layers leaves the document as the template has it.
//
// The workload table's last row receives the nine field-work values of the workload extractor.

#include "labstats/labtablewriter.h"
#include "labstats/layerlabels.h"
#include "layerdata/layerextraction.h"
#include "layerdata/layerwalk.h"

#include <QStringList>

namespace office {
class WordDocument;
}

namespace labstats {

// The cells of a row of the two tables.
inline constexpr int layerFeatureColumnCount = 9;
inline constexpr int workloadColumnCount = 9;

// The title of a layer's block: its label, its soil names joined by "、" and "—岩土特征一览表".
QString layerFeatureTitle(const QString& layer, const QStringList& soilNames, const LayerLabels& labels);

// Types one block per layer of `layers` (layer items in order) into `document`, made from the template
// "各岩土层特征一览表"; the caret ends at the start of the document. Returns the number of blocks. Throws
// LabTableFailure when the template's table does not end with an empty row of nine cells, or when typing fails
// (naming the layer); the document then holds what was typed so far.
int writelayerfeaturetable(office::WordDocument& document, const QStringList& layers, const layerdata::LayerWalk& walk,
                           const LayerLabels& labels);

// Types the nine workload values of `summary` from the selection on, one cell after the other (the selection in
// the first cell of the row).
void typeworkloadrow(office::WordDocument& document, const layerdata::WorkloadSummary& summary);

// Types the workload row into the last row of `document`, made from the template "完成工作量一览表"; the caret
// ends at the start of the document. Throws LabTableFailure when the template's table does not end with an empty
// row of nine cells, or when typing fails.
void writeworkloadtable(office::WordDocument& document, const layerdata::WorkloadSummary& summary);

} // namespace labstats
