#include "report/fieldwork.h"

#include "labstats/workloadtable.h"
#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"

#include <cmath>

namespace report {

namespace {

// A date part as stored: the nearest whole number, halves to the even one.
int wholeNumber(double value)
{
    const double rounded = runtime::roundHalfEven(value);
    return std::abs(rounded) < 1e9 ? int(rounded) : 0;
}

} // namespace

FieldworkPeriod fieldworkperiod(const layerdata::LayerWalk& walk)
{
    FieldworkPeriod p;
    double ys = 3000, ms = 12, ds = 1;
    double ye = 0, me = 1, de = 31;
    for (const record::BoreholeRecordView& record : walk.records()) {
        const auto& h = record.header;
        const double y = runtime::val(h[record::BoreholeBlock::StartYear]);
        const double m = runtime::val(h[record::BoreholeBlock::StartMonth]);
        const double d = runtime::val(h[record::BoreholeBlock::StartDay]);
        if (y != 0 && y < ys) {
            ys = y, ms = m, ds = d;
            p.hasStart = true;
        } else if (y != 0 && y == ys) {
            if (m != 0 && m < ms)
                ms = m, ds = d;
            else if (m != 0 && m == ms && d != 0 && d < ds)
                ds = d;
        }

        const QStringView yearText = h[record::BoreholeBlock::EndYear].trimmed();
        const double ey = runtime::val(yearText);
        const double em = runtime::val(h[record::BoreholeBlock::EndMonth]);
        const double ed = runtime::val(h[record::BoreholeBlock::EndDay]);
        if (!yearText.isEmpty() && ey > ye) {
            ye = ey, me = em, de = ed;
            p.hasEnd = true;
        } else if (!yearText.isEmpty() && ey == ye) {
            if (em != 0 && em > me)
                me = em, de = ed;
            else if (em != 0 && em == me && ed != 0 && ed > de)
                de = ed;
        }
    }
    p.startYear = wholeNumber(ys), p.startMonth = wholeNumber(ms), p.startDay = wholeNumber(ds);
    p.endYear = wholeNumber(ye), p.endMonth = wholeNumber(me), p.endDay = wholeNumber(de);
    return p;
}

QString buildfieldworkperiodtext(const FieldworkPeriod& p)
{
    const auto date = [](int y, int m, int d) { return QStringLiteral("%1年%2月%3日").arg(y).arg(m).arg(d); };
    QString text;
    if (p.hasStart)
        text = QStringLiteral("于") + date(p.startYear, p.startMonth, p.startDay);
    text += QStringLiteral("进场施工");
    if (p.hasEnd)
        text += QStringLiteral("，于") + date(p.endYear, p.endMonth, p.endDay) + QStringLiteral("结束野外作业");
    return text + QStringLiteral("。");
}

void writereportworkloadtable(office::WordDocument& document, const labstats::WorkloadSummary& summary,
                              ReportState& state)
{
    labstats::typeworkloadrow(document, summary);
    const QStringList items = summary.items();
    state.undisturbedcount = items[9];
    state.disturbedcount = items[10];
    state.sptcount = items[13];
    state.heavydptcount = items[14];
}

void writesurveyresultstable(office::WordDocument& document, const layerdata::LayerWalk& walk)
{
    bool first = true;
    for (const record::BoreholeRecordView& record : walk.records()) {
        if (!first)
            document.nextCell();
        first = false;
        document.typeText(record.number.trimmed().toString());
        for (const auto field :
             {record::BoreholeBlock::CollarX, record::BoreholeBlock::CollarY, record::BoreholeBlock::CollarElevation}) {
            document.nextCell();
            const double value = runtime::val(record.header[field].trimmed());
            document.typeText(runtime::format(value, u"###########0.000"));
        }
    }
}

} // namespace report
