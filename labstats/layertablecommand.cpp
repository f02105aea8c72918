/*
 * Runs both lab table commands through makeProjectTable, which fills in a project::DocumentCommand
 * for the table's template. The command's open step parses the saved project text into a
 * LayerWalk, reports unreadable records and opens the template. Its type step hands the document,
 * that walk and a progress bound to the window to the table's own writer. The type step relies on
 * the open step having filled the walk first.
 */
#include "labstats/layertablecommand.h"

#include "labstats/layertables.h"
#include "labstats/progresswindow.h"
#include "labstats/tablecommands.h"
#include "labstats/tableprogress.h"
#include "labstats/workloadtable.h"
#include "platform/office/worddocument.h"
#include "project/documentcommand.h"
#include "project/projectsource.h"

#include <functional>
#include <optional>

namespace labstats {
namespace {

using Writer = std::function<void(office::WordDocument&, const layerdata::LayerWalk&, LabTableProgress&)>;

QString makeProjectTable(const project::ProjectSource& source, project::TableTemplate table, const Writer& write)
{
    // Empty until the command's open step parses the project text; the writer only reads it from
    // the type step.
    std::optional<layerdata::LayerWalk> walk;
    project::DocumentCommand command = tabledocumentcommand(table);
    command.open = [&walk, table](const QString& projectText) {
        walk.emplace(projectText);
        tellunreadablerecords(*walk);
        return project::opentabletemplate(table);
    };
    // form16 and walk stay on this frame until rundocumentcommand returns, which is what lets the
    // lambdas hold them by reference.
    ProgressWindow form16;
    showprogresswhilewriting(command, form16, QStringLiteral("正在生成%1").arg(command.name));
    command.type = [&](office::WordDocument& document, const QString&) {
        WindowProgress progress(form16);
        try {
            write(document, *walk, progress);
        } catch (const LabTableFailure& failure) {
            // The document is not shown: a table cut short must not pass for the project's table.
            throw project::DocumentFailure{labtablefailuremessage(command.name, failure)};
        }
        // Reached only when the writer finished, so the window names the save that follows.
        progress.setAction(savingtableaction(command.name));
    };
    return project::rundocumentcommand(source, command);
}

} // namespace

QString makelayerfeaturetable(const project::ProjectSource& source)
{
    // Built once from the project's style before the run and captured by reference, so every block
    // of the table uses the same labels.
    const LayerLabels labels(source.layerlabelstyle());
    return makeProjectTable(source, project::TableTemplate::LayerFeature,
                            [&labels](office::WordDocument& document, const layerdata::LayerWalk& walk,
                                      LabTableProgress& progress) {
                                // Nothing is read back from the tables: each is finished as soon as it is typed.
                                document.finishRowsEarly(true);
                                writelayerfeaturetable(document, walk.collectlayernumbers(), walk, labels, &progress);
                            });
}

QString makeworkloadtable(const project::ProjectSource& source,
                          const std::function<int(const QString& projectFile)>& countWaterSamples)
{
    return makeProjectTable(source, project::TableTemplate::Workload,
                            [&](office::WordDocument& document, const layerdata::LayerWalk& walk,
                                LabTableProgress& progress) {
                                progress.setAction(QStringLiteral("正在统计完成工作量"));
                                WorkloadSummary summary = collectworkloadsummary(walk);
                                // Counted through the caller's callback with the project file, not
                                // from the walk.
                                summary.waterSamples = countWaterSamples(source.projectFile);
                                writeworkloadtable(document, summary);
                                // The workload table reports no steps of its own, so the bar goes
                                // straight to full.
                                progress.setFraction(1);
                            });
}

} // namespace labstats
