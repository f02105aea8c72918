#include "report/penetrationtable.h"

#include "labstats/labtablewriter.h"
#include "labstats/layerlabels.h"
#include "project/tabletemplates.h"
#include "platform/crlf.h"
#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"
#include "report/penetrationstatistics.h"
#include "report/penetrationtests.h"
#include "report/reportdate.h"


namespace report {

namespace {


QString notanumber(const QString& text)
{
    return text.contains(u'反') ? QStringLiteral("反弹") : QStringLiteral("异常");
}

} // namespace

QString penetrationtablename(Penetration kind)
{
    return project::tableTemplateName(kind == Penetration::Spt ? project::TableTemplate::SptStatistics
                                                                : project::TableTemplate::HeavyDptStatistics);
}

QList<QStringList> penetrationtablerows(const layerdata::LayerWalk& walk, const QStringList& chlist,
                                        const labstats::LayerLabels& labels, Penetration kind, bool autocorrect)
{
    QList<QStringList> rows;
    for (const QString& layer : chlist) {
        const LayerPenetrationTests found =
            collectlayerpenetrationtests(walk, layer, tableskind(kind), autocorrect);
        if (found.groups.isEmpty())
            continue;
        QStringList used;
        for (const PenetrationGroup& g : found.groups)
            used << g.used;
        const PenetrationValueStatistics stats = penetrationvaluestatistics(used);
        QStringList boreholes, depths, measured, rods, counts, marks;
        for (qsizetype k = 0; k < found.groups.size(); ++k) {
            const PenetrationGroup& g = found.groups[k];
            boreholes << g.borehole;
            depths << g.top + u'-' + g.bottom;
            measured << (runtime::isNumeric(g.measured) ? g.measured : notanumber(g.measured));
            rods << g.rodLength;
            counts << (runtime::isNumeric(g.used)
                           ? runtime::format(static_cast<float>(runtime::val(g.used)), u"##0.0")
                           : notanumber(g.used));
            marks << (stats.rejected.value(k) ? QStringLiteral("舍弃") : QString());
        }
        rows << QStringList{labels.layerlabel(layer),
                            found.soilNames.join(QStringLiteral("、")),
                            boreholes.join(crlf),
                            depths.join(crlf),
                            measured.join(crlf),
                            rods.join(crlf),
                            counts.join(crlf),
                            marks.join(crlf),
                            stats.count,
                            stats.range,
                            stats.mean,
                            stats.deviation,
                            stats.variation,
                            stats.correction,
                            stats.standard,
                            QString()};
    }
    return rows;
}

int writepenetrationstatisticstable(office::WordDocument& document, const QString& projectName, const QDate& date,
                                    const QList<QStringList>& rows, labstats::LabTableProgress* progress)
{
    document.goToStart();
    document.moveDown(1);
    document.typeText(projectName);
    document.nextCell();
    document.nextCell();
    document.typeText(shortDateText(date));

    // The bar goes by the tests written: a layer of thousands of tests takes as long as hundreds of small ones.
    const auto testsOf = [](const QStringList& row) { return row.value(2).count(crlf) + 1; };
    qsizetype tests = 0;
    for (const QStringList& row : rows)
        tests += testsOf(row);
    qsizetype written = 0;

    // From the empty last row on; leaving a row's last cell appends the next one.
    document.goToEnd();
    document.moveUp(1);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (progress) {
            // The item first: a new action line is painted at once, with the item beside it.
            progress->setItem(QStringLiteral("●%1个测试").arg(testsOf(row)));
            progress->setAction(QStringLiteral("正在写入——%1%2——统计成果").arg(row.value(0), row.value(1)));
        }
        if (r > 0)
            document.nextCell();
        document.typeText(row.value(0));
        for (qsizetype cell = 1; cell < row.size(); ++cell) {
            document.nextCell();
            document.typeText(row[cell]);
        }
        // The layer's row is finished before the next one is typed, when the document is finished early: a layer of
        // a large site holds thousands of tests, and held as nodes until the document is written, they made most of
        // the work of writing it.
        document.setAsideTypedBlocks();
        written += testsOf(row);
        if (progress)
            progress->setFraction(float(written) / float(tests));
    }
    // Without a layer that has tests the template's own empty row goes.
    if (rows.isEmpty())
        document.deleteCurrentRow();
    document.goToStart();
    return int(rows.size());
}

} // namespace report
