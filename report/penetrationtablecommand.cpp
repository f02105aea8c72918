#include "report/penetrationtablecommand.h"

#include "labstats/layerlabels.h"
#include "labstats/progresswindow.h"
#include "labstats/tableprogress.h"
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
    labstats::ProgressWindow form16;
    labstats::showprogresswhilewriting(command, form16, QStringLiteral("正在生成%1").arg(command.name));
    command.type = [&source, kind, spt, name = command.name, &form16](office::WordDocument& document,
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
        // Nothing is read back from the table: its rows are finished as they are typed, and kept together and their
        // list commas allowed to break as the document is written.
        document.finishRowsEarly(true);
        labstats::WindowProgress progress(form16);
        writepenetrationstatisticstable(document, source.projectName, QDate::currentDate(), rows, &progress);
        progress.setAction(labstats::savingtableaction(name));
    };
    // A table cut short is not shown as the statistics.
    command.typingFailure = command.name + QStringLiteral("未完成：");
    return project::rundocumentcommand(source, command);
}

} // namespace report
