#include "labstats/layertablecommand.h"

#include "settings/settingsrecord.h"
#include "core/workspace.h"
#include "labstats/layertables.h"
#include "labstats/tabletemplates.h"
#include "platform/dialogs.h"
#include "platform/office/worddocument.h"
#include "project/companiondocument.h"
#include "project/saving.h"


#include <functional>
#include <optional>

namespace labstats {
namespace {

using Writer = std::function<void(office::WordDocument&, const tables::LayerWalk&)>;

QString makeProjectTable(Workspace& ws, TableTemplate table, const Writer& write)
{
    if (!projecthasname(ws))
        return {};
    if (const QString missing = missingTemplateMessage(table); !missing.isEmpty()) {
        dialogs::message(missing);
        return {};
    }
    // The table must show what was saved: a save that failed or was refused has already said why.
    if (saveProjectWithResult(ws) != SaveResult::Saved)
        return {};

    dialogs::WaitCursor wait;
    const tables::LayerWalk walk(ws.state->alltext);
    if (!walk.unreadableRecords().isEmpty())
        dialogs::message(QStringLiteral("以下钻孔的记录不完整，未参加统计：\n") + walk.unreadableRecords().join(u'\n'));

    const QString name = tableTemplateName(table);
    std::optional<office::WordDocument> document;
    try {
        document.emplace(opentabletemplate(table));
        write(*document, walk);
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return {};
    } catch (const LabTableFailure& failure) {
        // The document is not shown: a table cut short must not pass for the project's table.
        dialogs::message(failure.layer.isEmpty()
                             ? QStringLiteral("%1未完成：%2").arg(name, failure.message)
                             : QStringLiteral("%1未完成：写入%2层时出错：%3").arg(name, failure.layer, failure.message));
        return {};
    }

    return showbesideproject(*document, *ws.projectPath, name, ws.settings ? ws.settings->worddir : QString());
}

} // namespace

QString makelayerfeaturetable(Workspace& ws)
{
    const LayerLabels labels(ws.settings ? ws.settings->options.layerlabelstyle : 1);
    return makeProjectTable(ws, TableTemplate::LayerFeature,
                            [&labels](office::WordDocument& document, const tables::LayerWalk& walk) {
                                writelayerfeaturetable(document, walk.collectlayernumbers(), walk, labels);
                            });
}

QString makeworkloadtable(Workspace& ws)
{
    return makeProjectTable(ws, TableTemplate::Workload,
                            [](office::WordDocument& document, const tables::LayerWalk& walk) {
                                writeworkloadtable(document, tables::collectworkloadsummary(walk));
                            });
}

} // namespace labstats
