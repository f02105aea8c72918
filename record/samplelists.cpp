// The second half of the borehole commit: the sample and test lists, the continuous penetration series and the
// curve scale, record lists "---9" to "---15".

#include "record/boreholedocument.h"
#include "record/boreholereader.h"
#include "record/commitprogress.h"
#include "record/dptdepths.h"
#include "platform/runtimerules.h"
#include "tables/rodcorrection.h"

#include <utility>

namespace record {

namespace {

using EntryList = BoreholeDocument::EntryList;

// The message for a depth of each list that is neither blank nor a number, the name of its depths and the field
// name of its other messages.
struct ListText {
    EntryList list;
    const char16_t* badDepth;
    const char16_t* position;
    const char16_t* field;
};

const ListText listTexts[] = {
    {EntryList::Undisturbed, u"原状样取样位置——必须输入数字值,请予更改！", u"原状样取样位置", u"原状样"},
    {EntryList::Disturbed, u"扰动样取样位置——必须输入数字值,请予更改！", u"扰动样取样位置", u"扰动样"},
    {EntryList::Spt, u"标贯测试位置——必须输入数字值,请予更改！", u"标贯测试位置", u"标贯测试"},
    {EntryList::Heavy, u"重（Ⅱ）测试位置——必须输入数字值,请予更改！", u"重（Ⅱ）测试位置", u"重（Ⅱ）测试"},
    {EntryList::Rock, u"岩样取样位置——必须输入数字值,请予更改！", u"岩样取样位置", u"岩样"},
};

const BoreholeDocument::EntryArea& areaOf(EntryList list)
{
    for (const BoreholeDocument::EntryArea& a : BoreholeDocument::entryAreas())
        if (a.list == list)
            return a;
    return BoreholeDocument::entryAreas().first();
}

bool isBlankOrNumeric(QStringView text)
{
    return isBlankLine(text) || runtime::isNumeric(text);
}

} // namespace

void BoreholeReader::readEntryLists()
{
    const settings::DrawingOptionSet& options = m_options;
    // The hole's depth is its last boundary depth, already read as a number greater than every one above it. A
    // sample or test below it would be counted in the bottom layer by every table and by the report.
    const QString holeDepth = trimBlanks(m_block.depths.last());
    const float bottom = float(runtime::val(holeDepth));

    // The record's order: undisturbed, disturbed, SPT, 重Ⅱ, and the rock samples last, although the document
    // shows them before the tests.
    for (const ListText& t : listTexts) {
        const BoreholeDocument::EntryArea& area = areaOf(t.list);
        const QStringView field(t.field);
        QList<BoreholeSample>& samples = t.list == EntryList::Undisturbed ? m_block.undisturbedSamples
                                         : t.list == EntryList::Disturbed ? m_block.disturbedSamples
                                                                          : m_block.rockSamples;

        for (int label = m_document.findLabel(area.label, m_layersEnd); label >= 0;
             label = m_document.findLabel(area.label, label + 1)) {
            // The entry's value lines, from the line under the label: up to the next label line, at most the lines an
            // entry holds.
            const int firstLine = label + 1;
            int lineCount = 0;
            while (lineCount < area.valueLines && m_document.isLine(firstLine + lineCount)
                   && !m_document.startsRed(firstLine + lineCount))
                ++lineCount;
            // An entry whose first line is blank is not there, whatever its other lines hold.
            if (lineCount == 0 || isBlankLine(m_document.view(firstLine)))
                continue;
            auto valueOf = [&](int k) { return k < lineCount ? m_document.text(firstLine + k) : QString(); };
            for (int k = 0; k < lineCount; ++k)
                checkLineFormat(firstLine + k, field);
            for (int k = 1; k <= 2 && k < lineCount; ++k) {
                const QStringView depth = m_document.view(firstLine + k);
                if (!isBlankOrNumeric(depth))
                    refuse(BoreholeBlock::namingValue(QString::fromUtf16(t.badDepth), depth), firstLine + k);
                if (float(runtime::val(depth)) > bottom)
                    refuse(QStringLiteral("%1——“%2”超过孔深%3m，请予更改！")
                               .arg(QString::fromUtf16(t.position), trimBlanks(depth), holeDepth),
                           firstLine + k);
            }

            if (!area.hasRodLength) {
                samples.append(BoreholeSample{valueOf(0), valueOf(1), valueOf(2)});
                continue;
            }

            // The rod length: the typed one when it is a number, else the rod reaching depth 1 plus the length
            // of the test's tip below the rods.
            BoreholeTest test{valueOf(0), valueOf(1), valueOf(2), valueOf(3), QString()};
            const float depth = float(runtime::val(test.depth1));
            const bool rodTyped = runtime::isNumeric(test.rodLength);
            if (t.list == EntryList::Spt) {
                const float length = rodTyped ? float(runtime::val(test.rodLength)) : depth + 2.0f;
                test.corrected = m_corrections.correctsptblows(length, test.blows);
                m_block.sptTests.append(std::move(test));
            } else {
                const float length = rodTyped ? float(runtime::val(test.rodLength)) : depth + 1.5f;
                const int belowWater = depth >= m_groundwaterDepth ? -1 : 0;
                QString blows = test.blows; // the correction writes "，" as ","; the typed line keeps it
                test.corrected = m_corrections.correctheavydptblows(length, blows, belowWater,
                                                                    options.optheavydptwatercorrection);
                m_block.heavyTests.append(std::move(test));
            }
        }
        m_progress.advance();
    }
}

void BoreholeReader::readSeries()
{
    const QString holeDepth = trimBlanks(m_block.depths.last());
    const float bottom = float(runtime::val(holeDepth));
    const QString label = BoreholeDocument::seriesLabel();
    const QString field = QStringLiteral("连续动力触探");
    auto checkSeriesLine = [&](int line) {
        checkLineFormat(line, field);
        // A value reading as the series label would start a new series when the record is read back.
        if (blanksTrimmed(m_document.view(line)) == label)
            refuse(QStringLiteral("%1——不能输入“%2”，请予更改！").arg(field, label), line);
    };

    for (int start = m_document.findLabel(label, m_layersEnd); start >= 0;) {
        const int next = m_document.findLabel(label, start + 1);
        const int end = next >= 0 ? next : m_document.count();
        auto value = [&](int offset) {
            const int line = start + offset;
            if (line >= end)
                return QString();
            checkSeriesLine(line);
            return m_document.text(line);
        };
        PenetrationSeries series;
        series.type = value(BoreholeDocument::SeriesType);
        series.secondValue = value(BoreholeDocument::SeriesSecondValue);
        series.penetration = value(BoreholeDocument::SeriesPenetration);
        series.startDepth = value(BoreholeDocument::SeriesStartDepth);
        // Readings alternate a depth line (kept by the penetration commands, not stored) and a blow count; any
        // line of label text ends them.
        const int firstDepth = start + BoreholeDocument::SeriesFirstDepthLine;
        int readingsEnd = firstDepth;
        bool counted = false;
        for (; readingsEnd < end && !m_document.startsRed(readingsEnd); ++readingsEnd)
            if ((readingsEnd - firstDepth) % 2 == 1 && !isBlankLine(m_document.view(readingsEnd)))
                counted = true;
        // The curve, the tables and the layers take the readings from the start depth down in steps of the
        // penetration (a blank or 0 one counting as 10 cm). A step that is negative or a word would draw them
        // upwards or in 10 cm steps, and a start that is blank, a word, negative or below the hole would put them
        // at 0.00 m or where nothing was measured: kept without a word to the user. A series without a count is
        // none, whatever its head holds.
        const int startLine = start + BoreholeDocument::SeriesStartDepth;
        const QString startDepth = trimBlanks(series.startDepth);
        if (counted) {
            const QString step = trimBlanks(series.penetration);
            if (!step.isEmpty() && (!runtime::isNumeric(step) || runtime::val(step) < 0))
                refuse(QStringLiteral("连续动探阵击贯入量——“%1”不是正数，必须输入大于0的数字值，请予更改！").arg(step),
                       start + BoreholeDocument::SeriesPenetration);
            if (startDepth.isEmpty())
                refuse(QStringLiteral("连续动探起始孔深——未输入，有击数的连续动探必须输入起始孔深，请予更改！"),
                       startLine);
            if (!runtime::isNumeric(startDepth))
                refuse(QStringLiteral("连续动探起始孔深——“%1”不是数字，必须输入数字值，请予更改！").arg(startDepth),
                       startLine);
            if (runtime::val(startDepth) < 0)
                refuse(QStringLiteral("连续动探起始孔深——“%1”不能为负数，请予更改！").arg(startDepth), startLine);
            if (float(runtime::val(startDepth)) > bottom)
                refuse(QStringLiteral("连续动探起始孔深——“%1”超过孔深%2m，请予更改！").arg(startDepth, holeDepth),
                       startLine);
        }
        const float startValue = float(runtime::val(startDepth));
        const float penetration = float(runtime::val(series.penetration));
        for (int line = firstDepth + 1; line < readingsEnd; line += 2) {
            checkSeriesLine(line);
            // The curve and the penetration tables take a count as a number: a word would be drawn and counted
            // as 0 without a word to the user.
            const QStringView blows = m_document.view(line);
            if (!isBlankOrNumeric(blows))
                refuse(QStringLiteral("连续动探阵击击数——孔深%1m处的“%2”不是数字，击数必须输入数字值，请予更改！")
                           .arg(trimBlanks(m_document.view(line - 1)), trimBlanks(blows)),
                       line);
            // A reading stands from its depth to the next one, where the window shows the depth line under it.
            const int k = (line - firstDepth) / 2;
            const QString readingEnd = dptdepthtext(startValue, penetration, k + 1);
            if (!isBlankLine(blows) && float(runtime::val(readingEnd)) > bottom)
                refuse(QStringLiteral("连续动探阵击击数——孔深%1m至%2m的“%3”超过孔深%4m，请予更改！")
                           .arg(dptdepthtext(startValue, penetration, k), readingEnd, trimBlanks(blows), holeDepth),
                       line);
            series.blows.append(m_document.text(line));
        }
        // Blank readings after the last count are not part of the series; a series without any count is none.
        while (!series.blows.isEmpty() && isBlankLine(series.blows.last()))
            series.blows.removeLast();
        if (!series.blows.isEmpty())
            m_block.series.append(series);
        start = next;
    }
    m_progress.advance();
}

void BoreholeReader::readCurveScale()
{
    const int label = m_document.findLabel(BoreholeDocument::curveScaleLabel());
    if (label < 0 || !m_document.isLine(label + 1))
        return;
    m_curveScaleLine = label + 1;
    checkLineFormat(m_curveScaleLine, QStringLiteral("动探曲线比例"));
    m_block.curveScale = m_document.text(m_curveScaleLine);
}

} // namespace record
