#include "labstats/layertablecommand.h"

#include "labstats/layertables.h"
#include "labstats/tablecommands.h"
#include "labstats/workloadtable.h"
#include "platform/office/worddocument.h"
#include "project/documentcommand.h"
#include "project/projectsource.h"
#include "settings/settingsrecord.h"

#include <functional>
#include <optional>

namespace labstats {
namespace {

using Writer = std::function<void(office::WordDocument&, const layerdata::LayerWalk&)>;

QString makeProjectTable(const ProjectSource& project, TableTemplate table, const Writer& write)
{
    std::optional<layerdata::LayerWalk> walk;
    DocumentCommand command = tabledocumentcommand(table);
    command.open = [&walk, table](const QString& projectText) {
        walk.emplace(projectText);
        tellunreadablerecords(*walk);
        return opentabletemplate(table);
    };
    command.type = [&](office::WordDocument& document, const QString&) {
        try {
            write(document, *walk);
        } catch (const LabTableFailure& failure) {
            // The document is not shown: a table cut short must not pass for the project's table.
            throw DocumentFailure{labtablefailuremessage(command.name, failure)};
        }
    };
    return rundocumentcommand(project, command);
}

} // namespace

QString makelayerfeaturetable(const ProjectSource& project)
{
    const LayerLabels labels(project.settings ? project.settings->options.layerlabelstyle : 1);
    return makeProjectTable(project, TableTemplate::LayerFeature,
                            [&labels](office::WordDocument& document, const layerdata::LayerWalk& walk) {
                                writelayerfeaturetable(document, walk.collectlayernumbers(), walk, labels);
                            });
}

QString makeworkloadtable(const ProjectSource& project)
{
    return makeProjectTable(project, TableTemplate::Workload,
                            [](office::WordDocument& document, const layerdata::LayerWalk& walk) {
                                writeworkloadtable(document, collectworkloadsummary(walk));
                            });
}

} // namespace labstats
