#pragma once
// The layer-characteristics table typed into its template.
//
// The characteristics table has one block per layer: the layer's title in the empty paragraph above the table
// ("②粉质黏土、黏土—岩土特征一览表") and one row per borehole of the project from the table's empty last row on,
// moving on from the last cell appending the next row. For each further layer a paragraph and a copy of the
// template's table, taken before anything was typed, are added at the end of the document; the copy is held by the
// program, never put on the system clipboard. A project without layers leaves the document as the template has it.
//
// The workload table is labstats/workloadtable.h.

#include "labstats/labtablewriter.h"
#include "labstats/layerlabels.h"
#include "layerdata/layerextraction.h"
#include "layerdata/layerwalk.h"

#include <QStringList>

namespace office {
class WordDocument;
}

namespace labstats {

// The cells of a row of the characteristics table.
inline constexpr int layerFeatureColumnCount = 9;

// The template's last table must end with the empty row a table writer starts in: throws LabTableFailure when
// `document` has no table or its last row is not `columns` empty cells.
void checkLastRow(const office::WordDocument& document, int columns);

// The title of a layer's block: its label, its soil names joined by "、" and "—岩土特征一览表".
QString layerFeatureTitle(const QString& layer, const QStringList& soilNames, const LayerLabels& labels);

// Types one block per layer of `layers` (layer items in order) into `document`, made from the template
// "各岩土层特征一览表"; the caret ends at the start of the document. Returns the number of blocks. Throws
// LabTableFailure when the template's table does not end with an empty row of nine cells, or when typing fails
// (naming the layer); the document then holds what was typed so far. `progress`, when given, shows the layer being
// written and the share of the layers written.
int writelayerfeaturetable(office::WordDocument& document, const QStringList& layers, const layerdata::LayerWalk& walk,
                           const LayerLabels& labels, LabTableProgress* progress = nullptr);

} // namespace labstats
