#include "report/reportchapters.h"

#include "labstats/labsection.h"
#include "platform/dialogs.h"
#include "platform/office/worddocument.h"
#include "project/companionfiles.h"
#include "report/attachmentlist.h"
#include "report/bearingcapacitytable.h"
#include "report/layernarrative.h"
#include "report/overviewtexts.h"
#include "report/penetrationstatistics.h"
#include "report/terrainstrata.h"
#include "report/watercorrosivity.h"
#include "tables/bearingcapacity.h"
#include "tables/bearingparameters.h"

#include <QFileInfo>

namespace report {

namespace {

// Removes a section the project has no data for: everything its bookmark spans, caption and table included.
void deletesection(ReportRun& run, const QString& bookmark)
{
    run.document.deleteBookmarkedSection(bookmark);
}

PenetrationSummary& summaryof(ReportState& state, Penetration kind)
{
    return kind == Penetration::Spt ? state.sptsummary : state.heavydptsummary;
}

// The statistics of one kind of test with the capacities of its assignment file, as computeinsitustatistics reports
// on them.
ReportRun::InsituStatistics workoutinsitustatistics(const ReportRun& run, Penetration kind)
{
    const bool spt = kind == Penetration::Spt;
    ReportRun::InsituStatistics statistics;
    statistics.assignments = tables::readParameterFile(penetrationassignmentfile(kind), &statistics.error);
    const tables::PenetrationCapacities capacities(statistics.assignments.value_or(QString()));
    statistics.result = report::computepenetrationstatistics(
        run.walk, run.chlist, run.labels, kind, spt ? run.input.optautocorrectspt : run.input.optautocorrectheavydpt,
        capacities);
    return statistics;
}

// The statistics of one kind of test with the capacities of its assignment file, worked out here unless the lab
// section did so ahead. A file that cannot be read leaves the capacities empty and is named; a soil's line without
// any value stops the run.
void computeinsitustatistics(ReportRun& run, Penetration kind)
{
    const bool spt = kind == Penetration::Spt;
    std::optional<ReportRun::InsituStatistics>& ahead = run.insitustatistics[size_t(kind)];
    ReportRun::InsituStatistics statistics = ahead ? std::move(*ahead) : workoutinsitustatistics(run, kind);
    ahead.reset();
    PenetrationStatisticsResult& result = statistics.result;
    if (!result.unusableSoil.isEmpty()) {
        dialogs::message(tables::capacityLineFault(tables::parameterFilePath(penetrationassignmentfile(kind)),
                                                   result.unusableSoil));
        run.state.reportabort = true;
        return;
    }
    if (!statistics.assignments && !result.summary.isEmpty())
        dialogs::message(statistics.error + (spt ? QStringLiteral("\n标贯测试成果统计表中未填承载力。")
                                                 : QStringLiteral("\n重Ⅱ测试成果统计表中未填承载力。")));
    summaryof(run.state, kind) = std::move(result.summary);
    (spt ? run.state.sptcapacitylines : run.state.heavydptcapacitylines) = std::move(result.capacitylines);
}

// An appendix table: split per borehole while the project is small enough to keep each layer in one block.
void fillappendix(ReportRun& run, Penetration kind)
{
    const PenetrationSummary& summary = summaryof(run.state, kind);
    if (summary.isEmpty()) {
        deletesection(run, kind == Penetration::Spt ? QStringLiteral("附表2各土层标贯测试成果汇总表")
                                                    : QStringLiteral("附表3各土层重Ⅱ测试成果汇总表"));
        return;
    }
    fillpenetrationappendixtable(run.document, summary, run.state.boreholecount < 12);
    // Nothing is typed into the table after its last layer: its last rows are finished now, not held as the
    // document's own through the rest of the report and its keeping.
    run.document.setAsideTableRows();
}

// The lab statistics section with the capacities of the lab tables. Parameter files that cannot be read leave the
// capacity cells empty and are named; the statistics are written all the same. The files are read when the first
// layer asks for its capacity, so a project without lab results reads none.
void writelabsection(ReportRun& run)
{
    // While the lab results reader, begun as the run began, may still be reading, the in-situ statistics, which need
    // nothing of the lab section, are worked out and kept for their place after it: the section would only wait.
    if (!run.workbooks.pending().empty())
        for (const Penetration kind : {Penetration::Spt, Penetration::HeavyDpt})
            run.insitustatistics[size_t(kind)] = workoutinsitustatistics(run, kind);
    QString error;
    std::optional<std::optional<tables::LabCapacityTables>> read;
    const auto capacities = [&]() -> const std::optional<tables::LabCapacityTables>& {
        if (!read)
            read.emplace(tables::LabCapacityTables::read(&error));
        return *read;
    };
    const labstats::LabCapacityLookup lookup = [&](const QString& soil, const tables::LabCapacityInputs& inputs) {
        return capacities() ? capacities()->capacity(soil, inputs) : QString();
    };
    const labstats::LabSectionResult result = labstats::writelabsection(
        run.document, run.input.projectPath, run.walk, run.chlist, run.labels, lookup, &run.workbooks);
    run.state.labresultsmark = result.kept;
    run.state.labcapacitylines = result.capacities;
    if (!result.message.isEmpty())
        dialogs::message(result.message);
    if (result.kept && !capacities())
        dialogs::message(error + QStringLiteral("\n土工试验成果统计表中未填承载力。"));
}

const WaterReading& waterreading(ReportRun& run)
{
    if (!run.waterreading)
        run.waterreading =
            readwateranalysis(run.input.projectPath, groundwaterdepths(run.project).has_value(), &run.workbooks);
    return *run.waterreading;
}

// The corrosivity evaluation: its table is numbered after the bearing-capacity table.
void writecorrosivity(ReportRun& run)
{
    const CorrosivityOutcome outcome =
        evaluatewatercorrosivity(run.document, waterreading(run), run.bearingtablenumber + 1);
    run.state.corrosiontext += outcome.corrosiontext;
    run.state.watervalues.fill(std::nullopt);
    run.state.waterclasses.fill(0);
    run.state.watergrades.fill(QString());
    if (const auto& e = outcome.evaluation) {
        for (int item = 1; item <= waterItemCount; ++item) {
            run.state.watervalues[item] = e->analysis.values[item];
            run.state.waterclasses[item] = e->analysis.classes[item];
        }
        run.state.watervalues[water::chlorideAndSulphate] = e->chlorideAndSulphate;
        for (size_t k = 0; k < e->grades.size(); ++k)
            if (e->grades[k])
                run.state.watergrades[k] = gradeWord(*e->grades[k]);
    }
    if (!outcome.message.isEmpty())
        dialogs::message(outcome.message);
}

} // namespace

ReportChapters reportchapters()
{
    ReportChapters c;
    c.buildterraintext = [](ReportRun& run) { return buildterraintext(run.walk, run.sections); };
    c.buildstratalisttext = [](ReportRun& run) { return buildstratalisttext(run.walk, run.labels); };
    c.writelayerfeatures = [](ReportRun& run) {
        const LayerNarrative narrative = writelayerfeatures(run.walk, run.sections, run.labels);
        run.state.layersummaries.append(narrative.layers);
        return narrative.text;
    };
    c.writelabsection = writelabsection;
    c.computepenetrationstatistics = computeinsitustatistics;
    c.writepenetrationstatisticsrows = [](ReportRun& run, Penetration kind) {
        writepenetrationstatisticsrows(run.document, summaryof(run.state, kind));
    };
    c.fillpenetrationappendixtable = fillappendix;
    c.writebearingcapacityrows = [](ReportRun& run) { writebearingcapacityrows(run.document, run.state); };
    c.countwatersamples = [](ReportRun& run) { return watersamplecount(waterreading(run)); };
    c.evaluatewatercorrosivity = writecorrosivity;
    c.writeattachmentlist = [](ReportRun& run) {
        const bool lab = QFileInfo(project::companionpath(run.input.projectPath, project::labResultsSuffix())).isFile();
        writeattachmentlist(run.document, attachmentrows(run.project, lab, !run.state.corrosiontext.isEmpty()));
    };
    return c;
}

} // namespace report
