#include "labstats/layertablecommand.h"

#include "labstats/layertables.h"
#include "labstats/tablecommands.h"
#include "labstats/workloadtable.h"
#include "platform/office/worddocument.h"
#include "project/documentcommand.h"
#include "project/projectsource.h"

#include <functional>
#include <optional>

namespace labstats {
namespace {

using Writer = std::function<void(office::WordDocument&, const layerdata::LayerWalk&)>;

QString makeProjectTable(const project::ProjectSource& source, project::TableTemplate table, const Writer& write)
{
    std::optional<layerdata::LayerWalk> walk;
    project::DocumentCommand command = tabledocumentcommand(table);
    command.open = [&walk, table](const QString& projectText) {
        walk.emplace(projectText);
        tellunreadablerecords(*walk);
        return project::opentabletemplate(table);
    };
    command.type = [&](office::WordDocument& document, const QString&) {
        try {
            write(document, *walk);
        } catch (const LabTableFailure& failure) {
            // The document is not shown: a table cut short must not pass for the project's table.
            throw project::DocumentFailure{labtablefailuremessage(command.name, failure)};
        }
    };
    return project::rundocumentcommand(source, command);
}

} // namespace

QString makelayerfeaturetable(const project::ProjectSource& source)
{
    const LayerLabels labels(source.layerlabelstyle());
    return makeProjectTable(source, project::TableTemplate::LayerFeature,
                            [&labels](office::WordDocument& document, const layerdata::LayerWalk& walk) {
                                writelayerfeaturetable(document, walk.collectlayernumbers(), walk, labels);
                            });
}

QString makeworkloadtable(const project::ProjectSource& source,
                          const std::function<int(const QString& projectFile)>& countWaterSamples)
{
    return makeProjectTable(source, project::TableTemplate::Workload,
                            [&](office::WordDocument& document, const layerdata::LayerWalk& walk) {
                                WorkloadSummary summary = collectworkloadsummary(walk);
                                summary.waterSamples = countWaterSamples(source.projectFile);
                                writeworkloadtable(document, summary);
                            });
}

} // namespace labstats
