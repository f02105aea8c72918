#pragma once
// The lab results workbook of a generated site (testsupport/realisticsite.h): one row per undisturbed sample
// ("ZK12-3"), its indices varying from sample to sample and softer soils holding more water, written by python3-xlwt
// from a csv of the cells, as the benchmarks put it beside the site's project.

#include "labstats/labresults.h"
#include "testsupport/realisticsite.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Writes the workbook at `target`, its csv in `folder`; false when either cannot be written.
inline bool writeRealisticLabWorkbook(const RealisticSite& site, const QString& folder, const QString& target)
{
    QString csv;
    for (qsizetype k = 0; k < site.labSamples.size(); ++k) {
        QStringList cells(23);
        cells[labstats::labIdentificationColumn - 1] = site.labSamples[k];
        const double soil = site.labSoils[k].startsWith(QStringLiteral("淤泥")) ? 1.5
                            : site.labSoils[k] == QStringLiteral("粉土")      ? 1.15
                                                                                : 1.0;
        for (int index = 1; index <= labstats::labIndexCount; ++index) {
            const double base = index == 1 ? 25.0 : index == 5 ? 0.8 : index == 10 ? 0.4 : 10.0 + index;
            cells[labstats::labIndexColumn(index) - 1] = QString::number(base * soil * (0.9 + 0.02 * (k % 11)));
        }
        csv += cells.join(u',') + u'\n';
    }
    const QString csvPath = folder + QStringLiteral("/lab.csv");
    QFile file(csvPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv.toUtf8()) < 0)
        return false;
    file.close();
    const QString script = QStringLiteral(
        "import csv, sys, xlwt\n"
        "book = xlwt.Workbook(encoding='utf-8')\n"
        "sheet = book.add_sheet('lab')\n"
        "for r, row in enumerate(csv.reader(open(sys.argv[1], encoding='utf-8'))):\n"
        "    for c, v in enumerate(row):\n"
        "        if v:\n"
        "            sheet.write(6 + r, c, v if c == 1 else float(v))\n"
        "book.save(sys.argv[2])\n");
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, csvPath, target}) == 0;
}
