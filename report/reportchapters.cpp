#include "report/reportchapters.h"

#include "platform/office/worddocument.h"
#include "project/companionfiles.h"
#include "report/attachmentlist.h"
#include "report/bearingcapacitytable.h"

#include <QFileInfo>

namespace report {

namespace {

// Removes a section the project has no data for: everything its bookmark spans, caption and table included.
void deletesection(ReportRun& run, const QString& bookmark)
{
    run.document.goToBookmark(bookmark);
    run.document.deleteSelection();
}

void noappendixdata(ReportRun& run, Penetration kind)
{
    const bool spt = kind == Penetration::Spt;
    if ((spt ? run.state.sptsummary : run.state.heavydptsummary).isEmpty())
        deletesection(run, spt ? QStringLiteral("附表2各土层标贯测试成果汇总表")
                               : QStringLiteral("附表3各土层重Ⅱ测试成果汇总表"));
}

} // namespace

ReportChapters reportchapters()
{
    ReportChapters c;
    // Terrain, strata and the layer narrative: no text of their own yet.
    c.buildterraintext = [](ReportRun&) { return QString(); };
    c.buildstratalisttext = [](ReportRun&) { return QString(); };
    c.writelayerfeatures = [](ReportRun&) { return QString(); };
    // No lab statistics: the run removes the lab section.
    c.writelabsection = [](ReportRun&) {};
    // No in-situ statistics: both summaries stay empty, so their sections and appendix tables go.
    c.computepenetrationstatistics = [](ReportRun&, Penetration) {};
    c.writepenetrationstatisticsrows = [](ReportRun&, Penetration) {};
    c.fillpenetrationappendixtable = noappendixdata;
    c.writebearingcapacityrows = [](ReportRun& run) { writebearingcapacityrows(run.document, run.state); };
    // No water analysis evaluated: the corrosivity table goes.
    c.evaluatewatercorrosivity = [](ReportRun& run) {
        deletesection(run, QStringLiteral("四、场地工程地质条件评价（三）场地水文地质条件及评价2腐蚀性评价表"));
    };
    c.writeattachmentlist = [](ReportRun& run) {
        const bool lab = QFileInfo(companionpath(run.input.projectPath, labResultsSuffix())).isFile();
        writeattachmentlist(run.document, attachmentrows(run.project, lab, !run.state.corrosiontext.isEmpty()));
    };
    return c;
}

} // namespace report
