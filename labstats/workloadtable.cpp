#include "labstats/workloadtable.h"

#include "labstats/layertables.h"
#include "platform/office/worddocument.h"
#include "platform/runtimerules.h"
#include "record/documentlines.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace labstats {
namespace {

const QString dash = QStringLiteral("—");

QString countText(int count)
{
    return count > 0 ? QString::number(count) : dash;
}

// A drilling date as year, month and day numbers, for finding the earliest start and the latest end.
std::array<double, 3> dateOf(QStringView year, QStringView month, QStringView day)
{
    return {runtime::val(year.trimmed()), runtime::val(month.trimmed()), runtime::val(day.trimmed())};
}

// What one borehole record adds to the workload, read by its lines.
struct RecordWork {
    float holeDepth = 0;
    qsizetype undisturbedLines = 0;
    qsizetype disturbedLines = 0;
    qsizetype sptLines = 0;
    float heavyLength = 0;
    qsizetype rockLines = 0;
};

// The first line from `from` on that ends with `marker`: where the marker stands followed by a line break, as a
// search through the text finds it. -1 when the record has none.
qsizetype markerLine(const QList<QStringView>& lines, qsizetype from, const QString& marker)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].endsWith(marker))
            return i;
    return -1;
}

// The first line after `opening` whose text, trimmed of blanks, is one of `closing`; -1 when none follows.
qsizetype closingLine(const QList<QStringView>& lines, qsizetype opening, std::initializer_list<QString> closing)
{
    for (qsizetype i = opening + 1; i < lines.size(); ++i)
        for (const QString& marker : closing)
            if (record::blanksTrimmed(lines[i]) == marker)
                return i;
    return -1;
}

RecordWork recordwork(const QList<QStringView>& lines)
{
    RecordWork work;
    // The depths from line 16 on: the list ends at the line that is exactly "---2"; its last line is the hole depth.
    const qsizetype depths = markerLine(lines, 15, record::BoreholeBlock::listMarker(1));
    if (depths < 0)
        return work;
    qsizetype depthsEnd = depths + 1;
    while (depthsEnd < lines.size() && lines[depthsEnd] != record::BoreholeBlock::listMarker(2))
        ++depthsEnd;
    if (depthsEnd > depths + 1)
        work.holeDepth = float(runtime::val(lines[depthsEnd - 1]));
    if (depthsEnd >= lines.size())
        return work;

    // The counted lists, each from its opening line to the next marker; a list without it ends the counting.
    const qsizetype undisturbed = markerLine(lines, depthsEnd, record::BoreholeBlock::listMarker(9));
    if (undisturbed < 0)
        return work;
    const qsizetype disturbed = closingLine(lines, undisturbed, {record::BoreholeBlock::listMarker(10)});
    if (disturbed < 0)
        return work;
    work.undisturbedLines = disturbed - undisturbed - 1;
    const qsizetype spt = closingLine(lines, disturbed, {record::BoreholeBlock::listMarker(11)});
    if (spt < 0)
        return work;
    work.disturbedLines = spt - disturbed - 1;
    const qsizetype heavy = closingLine(lines, spt, {record::BoreholeBlock::listMarker(12)});
    if (heavy < 0)
        return work;
    work.sptLines = heavy - spt - 1;
    const qsizetype rock = closingLine(lines, heavy, {record::BoreholeBlock::listMarker(13)});
    if (rock < 0)
        return work;
    // A 重Ⅱ test's second and third lines are the ends of its interval; a test cut short adds no interval.
    for (qsizetype test = heavy + 1; test + 2 < rock; test += 5)
        work.heavyLength += std::fabs(float(runtime::val(lines[test + 2])) - float(runtime::val(lines[test + 1])));
    // The rock samples end at "---14", or with the record in the older layout that has none.
    const qsizetype series = closingLine(lines, rock, {record::BoreholeBlock::listMarker(14)});
    work.rockLines = (series < 0 ? lines.size() : series) - rock - 1;
    return work;
}

// A list's line count as entries of `size` lines, rounded to the nearest whole entry: a third or a fifth of a
// whole number is never halfway, so no tie arises.
int wholeEntries(qsizetype lines, int size)
{
    return int((lines + size / 2) / size);
}

} // namespace

QStringList WorkloadSummary::items() const
{
    return {startYear, startMonth, startDay, endYear, endMonth, endDay,
            countText(typeOneBoreholes), countText(otherBoreholes), runtime::format(footage, u"####0.00"),
            countText(undisturbedSamples), countText(disturbedSamples), countText(rockSamples),
            waterSamples ? countText(*waterSamples) : QString(),
            countText(sptTests), heavyLength > 0 ? runtime::format(heavyLength, u"##0.00") : dash};
}

WorkloadSummary collectworkloadsummary(const layerdata::LayerWalk& walk)
{
    WorkloadSummary summary;
    // Single precision, as the totals have always been added up.
    float footage = 0;
    float heavy = 0;
    bool anyDate = false;
    std::array<double, 3> earliest{};
    std::array<double, 3> latest{};
    for (const QList<QStringView>& lines : walk.recordLines()) {
        // Record line n is lines[n - 1]: the drilling start on lines 8 to 10, its end on 11 to 13, the type on 16.
        const auto line = [&lines](qsizetype n) { return lines.value(n - 1); };
        const auto text = [&line](qsizetype n) { return line(n).toString(); };
        const auto start = dateOf(line(8), line(9), line(10));
        const auto end = dateOf(line(11), line(12), line(13));
        if (!anyDate || start < earliest) {
            earliest = start;
            summary.startYear = text(8);
            summary.startMonth = text(9);
            summary.startDay = text(10);
        }
        if (!anyDate || end > latest) {
            latest = end;
            summary.endYear = text(11);
            summary.endMonth = text(12);
            summary.endDay = text(13);
        }
        anyDate = true;
        if (record::blanksTrimmed(line(16)) == u"1")
            ++summary.typeOneBoreholes;
        else
            ++summary.otherBoreholes;

        const RecordWork work = recordwork(lines);
        footage += work.holeDepth;
        summary.undisturbedSamples += wholeEntries(work.undisturbedLines, 3);
        summary.disturbedSamples += wholeEntries(work.disturbedLines, 3);
        summary.sptTests += wholeEntries(work.sptLines, 5);
        summary.rockSamples += wholeEntries(work.rockLines, 3);
        heavy += work.heavyLength;
    }
    summary.footage = footage;
    summary.heavyLength = heavy;
    return summary;
}

void typeworkloadrow(office::WordDocument& document, const WorkloadSummary& summary)
{
    // The items after the six of the field-work period, in the table's cell order.
    const QStringList items = summary.items();
    for (int i = 6; i < 6 + workloadColumnCount; ++i) {
        if (i > 6)
            document.nextCell();
        document.typeText(items[i]);
    }
}

void writeworkloadtable(office::WordDocument& document, const WorkloadSummary& summary)
{
    checkLastRow(document, workloadColumnCount);
    try {
        document.goToEnd();
        document.moveUp(1);
        typeworkloadrow(document, summary);
        document.goToStart();
    } catch (const office::DocumentError& e) {
        throw LabTableFailure{{}, e.message()};
    }
}

} // namespace labstats
