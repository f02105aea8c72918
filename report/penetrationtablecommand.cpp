#include "report/penetrationtablecommand.h"

#include "labstats/layerlabels.h"
#include "labstats/tablecommands.h"
#include "layerdata/layerwalk.h"
#include "platform/office/worddocument.h"
#include "project/documentcommand.h"
#include "project/projectsource.h"
#include "project/tabletemplates.h"
#include "report/penetrationtable.h"
#include "settings/settingsrecord.h"

#include <QDate>

namespace report {

QString makepenetrationtable(const project::ProjectSource& source, Penetration kind)
{
    const bool spt = kind == Penetration::Spt;
    project::DocumentCommand command = project::tabledocumentcommand(
        spt ? project::TableTemplate::SptStatistics : project::TableTemplate::HeavyDptStatistics);
    command.type = [&source, kind, spt, name = command.name](office::WordDocument& document,
                                                              const QString& projectText) {
        const layerdata::LayerWalk walk(projectText);
        labstats::tellunreadablerecords(walk);
        const settings::SettingsRecord* settings = source.settings;
        const bool autocorrect = settings
            && (spt ? settings->options.optautocorrectspt : settings->options.optautocorrectheavydpt) != 0;
        const labstats::LayerLabels labels(source.layerlabelstyle());
        const QList<QStringList> rows = penetrationtablerows(walk, walk.collectlayernumbers(), labels, kind, autocorrect);
        // A table without a single test row would pass for statistics of tests that were never made.
        if (rows.isEmpty())
            throw project::DocumentFailure{QStringLiteral("本工程没有%1测试，未生成%2。")
                                      .arg(spt ? QStringLiteral("标贯") : QStringLiteral("重(Ⅱ)"), name)};
        writepenetrationstatisticstable(document, source.projectName, QDate::currentDate(), rows);
    };
    // A table cut short is not shown as the statistics.
    command.typingFailure = command.name + QStringLiteral("未完成：");
    return project::rundocumentcommand(source, command);
}

} // namespace report
