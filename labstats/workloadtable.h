#pragma once
// The workload table (完成工作量一览表): the field-work totals of a project, collected from its borehole records, and
// their row typed into the stand-alone table's template or into the report's copy of the table. The menu command
// (labstats/layertablecommand.h) and the report's chapter 二 (report/fieldwork.h) both call into it.

#include "layerdata/layerwalk.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace office {
class WordDocument;
}

namespace labstats {

// The field-work totals of a project.
struct WorkloadSummary {
    QString startYear, startMonth, startDay; // the earliest drilling start
    QString endYear, endMonth, endDay;       // the latest drilling end
    int typeOneBoreholes = 0;                // boreholes of type "1"
    int otherBoreholes = 0;
    double footage = 0;                      // the hole depths added up, in metres
    int undisturbedSamples = 0;
    int disturbedSamples = 0;
    int rockSamples = 0;
    int sptTests = 0;
    double heavyLength = 0;                  // the 重Ⅱ test intervals added up, in metres
    // The water samples, which no borehole record lists: set by a writer that knows them (the report counts the
    // sample its corrosivity evaluation is made from), else the cell stays empty.
    std::optional<int> waterSamples;

    // The fifteen texts of the workload table: the period, then the counts with "—" for none, the footage as
    // "####0.00", the water samples (empty when not known), the SPT count and the 重Ⅱ length as "##0.00".
    QStringList items() const;
};

// The totals over every borehole record of the walk, read by its lines so that hand-edited lists count too: the
// samples and tests of a list are its line count ÷ 3 (÷ 5 for SPT) rounded per borehole, so a sample cut short by
// a line or two still counts when more of it is there than not; a list ends at its closing marker, blanks around
// the markers "---10" to "---14" allowed, and a record that lacks a marker counts up to it.
WorkloadSummary collectworkloadsummary(const layerdata::LayerWalk& walk);

// The cells of the table's row.
inline constexpr int workloadColumnCount = 9;

// Types the nine workload values of `summary` from the selection on, one cell after the other (the selection in
// the first cell of the row).
void typeworkloadrow(office::WordDocument& document, const WorkloadSummary& summary);

// Types the workload row into the last row of `document`, made from the template "完成工作量一览表"; the caret
// ends at the start of the document. Throws LabTableFailure when the template's table does not end with an empty
// row of nine cells, or when typing fails.
void writeworkloadtable(office::WordDocument& document, const WorkloadSummary& summary);

} // namespace labstats
