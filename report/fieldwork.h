#pragma once
// Chapter 二's field work: when drilling started and ended, the workload table's row and the survey results table.

#include "report/reportstate.h"

#include "labstats/workloadtable.h"
#include "layerdata/layerwalk.h"

#include <QString>

namespace office {
class WordDocument;
}

namespace report {

// When the field work took place, from the drilling dates of every borehole: the earliest start (year, then month,
// then day compared; a borehole without a start year takes no part) and the latest end (a borehole without an end
// year takes no part).
struct FieldworkPeriod {
    int startYear = 0, startMonth = 0, startDay = 0;
    int endYear = 0, endMonth = 0, endDay = 0;
    bool hasStart = false;
    bool hasEnd = false;
};

FieldworkPeriod fieldworkperiod(const layerdata::LayerWalk& walk);

// The words after "立即组织人员设备" in the field-work sentence: "于2007年3月2日进场施工，于2007年4月1日结束野外作业。"
// A project without a valid start or end date gets no date in its place ("进场施工。" alone for no date at all),
// never a made-up year.
QString buildfieldworkperiodtext(const FieldworkPeriod& period);

// Types the workload row at the selection (its first cell): the nine counts of the project's summary, and keeps the
// sample and test counts in `state` as typed.
void writereportworkloadtable(office::WordDocument& document, const labstats::WorkloadSummary& summary,
                              ReportState& state);

// Types one row per borehole at the selection (the survey table's first cell): number, X, Y and collar elevation,
// the numbers with three decimals. A project without boreholes leaves the table as it is.
void writesurveyresultstable(office::WordDocument& document, const layerdata::LayerWalk& walk);

} // namespace report
