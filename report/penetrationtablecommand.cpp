#include "report/penetrationtablecommand.h"

#include "cad/settingsrecord.h"
#include "core/appstate.h"
#include "core/workspace.h"
#include "labstats/layerlabels.h"
#include "labstats/tabletemplates.h"
#include "platform/dialogs.h"
#include "platform/office/worddocument.h"
#include "project/companiondocument.h"
#include "project/saving.h"
#include "report/penetrationtable.h"
#include "tables/layerwalk.h"

#include <QDate>

#include <optional>

namespace report {

QString makepenetrationtable(Workspace& ws, Penetration kind)
{
    if (!projecthasname(ws))
        return {};
    const bool spt = kind == Penetration::Spt;
    const labstats::TableTemplate table =
        spt ? labstats::TableTemplate::SptStatistics : labstats::TableTemplate::HeavyDptStatistics;
    if (const QString missing = labstats::missingTemplateMessage(table); !missing.isEmpty()) {
        dialogs::message(missing);
        return {};
    }
    // The table must show what was saved: a save that failed or was refused has already said why.
    if (saveProjectWithResult(ws) != SaveResult::Saved)
        return {};

    dialogs::WaitCursor wait;
    const QString name = penetrationtablename(kind);
    std::optional<office::WordDocument> document;
    try {
        document.emplace(spt ? labstats::opensptstatisticstemplate() : labstats::openheavydptstatisticstemplate());
    } catch (const office::DocumentError& e) {
        dialogs::message(e.message());
        return {};
    }

    const tables::LayerWalk walk(ws.state->alltext);
    if (!walk.unreadableRecords().isEmpty())
        dialogs::message(QStringLiteral("以下钻孔的记录不完整，未参加统计：\n") + walk.unreadableRecords().join(u'\n'));
    const bool autocorrect =
        ws.settings && (spt ? ws.settings->options.optautocorrectspt : ws.settings->options.optautocorrectheavydpt) != 0;
    const labstats::LayerLabels labels(ws.settings ? ws.settings->options.layerlabelstyle : 1);
    const QList<QStringList> rows = penetrationtablerows(walk, walk.collectlayernumbers(), labels, kind, autocorrect);
    // A table without a single test row would pass for statistics of tests that were never made.
    if (rows.isEmpty()) {
        dialogs::message(QStringLiteral("本工程没有%1测试，未生成%2。").arg(spt ? QStringLiteral("标贯") : QStringLiteral("重(Ⅱ)"), name));
        return {};
    }
    try {
        writepenetrationstatisticstable(*document, ws.state->gcmc, QDate::currentDate(), rows);
    } catch (const office::DocumentError& e) {
        // A table cut short is not shown as the statistics.
        dialogs::message(QStringLiteral("%1未完成：%2").arg(name, e.message()));
        return {};
    }

    return showbesideproject(*document, *ws.projectPath, name, ws.settings ? ws.settings->worddir : QString());
}

} // namespace report
