#include "report/reportstate.h"

namespace report {

QString LayerSummary::layerText() const
{
    const qsizetype comma = labelLine.indexOf(u'、');
    if (comma < 0)
        return {};
    QString text = labelLine.mid(comma + 1);
    text.chop(1);
    return text;
}

void ReportState::reset()
{
    // Everything a run computes is computed afresh: counts and analysis values left by an earlier run (perhaps of
    // another project) must never show up in this one.
    const bool abort = reportabort;
    *this = ReportState();
    reportabort = abort;
}

QString ReportState::capacityAt(const QStringList& lines, qsizetype index)
{
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

} // namespace report
