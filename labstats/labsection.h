#pragma once
// The lab statistics section of the investigation report: per layer with undisturbed samples one block of the
// report's lab table — the layer's soil names and label, then for the ten indices of the portrait table the
// sample count, and by the largest count m of the layer the range (m ≥ 2), the mean ("分析成果" when m = 1) and,
// from m ≥ 4 on, S, δ, γs and the standard value — ending with the bearing capacity its indices give.
//
// The capacity of a layer is looked up from the layer's own w, e and IL (the texts typed for them: the mean, or the
// standard value in a seven-row block). A layer without one of the values its table needs gets no capacity, and
// no lookup runs for it.
//
// The section is kept only when the table received at least one layer block. A project without lab results
// workbook, or whose workbook cannot be read, or whose samples give no values, has the section deleted, as a project
// without lab data; the user is told why, unless the project has no undisturbed sample to test (or, run without a
// project file, no workbook was looked for). A kept section whose workbook holds rows no sample is matched to
// says which rows it left out (leftoutrowsnote).

#include "labstats/labresults.h"
#include "labstats/layerlabels.h"
#include "layerdata/layerwalk.h"
#include "tables/bearingcapacity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace office {
class WordDocument;
}
namespace workbook {
class ReadAhead;
}

namespace labstats {

// The bookmarks of the section: all of it, and the place before the table's first layer row.
QString labSectionBookmark();
QString labTableBookmark();

// The capacity of a layer from its first soil name and its inputs: the text typed in the capacity cell, empty
// when the soil has no lab table or an input its table needs is missing.
using LabCapacityLookup = std::function<QString(const QString& soil, const tables::LabCapacityInputs& inputs)>;

// One layer's block: the layer cell, then per row its label and the ten index cells (each a list of paragraphs).
struct LabSectionBlock {
    QString layerText; // soil names joined by "、", then the layer label
    QList<QString> rowLabels;
    QList<QList<QStringList>> cells; // [row][index]
    tables::LabCapacityInputs inputs; // the texts of w, e and IL
};

// The block of a layer from its index sums; nothing when none of the ten indices has a value.
std::optional<LabSectionBlock> labSectionBlock(const QString& layerText, const LabIndexSums& sums);

struct LabTableResult {
    int blocks = 0;          // layer blocks typed
    QStringList capacities;  // per layer of the list, in order: the capacity typed, or empty
};

// Types the blocks of `layers` (layer items in order) from the bookmark before the table's first layer row. Word
// failures pass to the caller as office::DocumentError.
LabTableResult writelabstatisticstable(office::WordDocument& document, const QStringList& layers,
                                       const layerdata::LayerWalk& walk, const LabResultsSheet& sheet,
                                       const LayerLabels& labels, const LabCapacityLookup& capacity);

struct LabSectionResult {
    bool kept = false;       // the section holds the lab table ("有土工试验成果表")
    bool workbookRead = false; // the project's lab results workbook exists and could be read
    QStringList capacities;  // per layer of the list; empty texts when the section was not kept
    QString message;         // told to the user: which workbook was looked for in vain, why a workbook that
                             // exists was not used, or which of its rows the statistics left out
};

// The report's lab step: the project's lab results workbook beside `projectPath` is read and the table typed, or
// the section deleted. With `workbooks`, the reading begun there by beginlabresultsreading is taken.
LabSectionResult writelabsection(office::WordDocument& document, const QString& projectPath,
                                 const layerdata::LayerWalk& walk, const QStringList& layers, const LayerLabels& labels,
                                 const LabCapacityLookup& capacity, workbook::ReadAhead* workbooks = nullptr);

// Begins reading the project's lab results workbook, when there is one, for writelabsection to take.
void beginlabresultsreading(workbook::ReadAhead& workbooks, const QString& projectPath);

} // namespace labstats
