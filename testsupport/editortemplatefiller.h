#pragma once
// Part documents made from the shipped editor templates, for the commit tests and the commit benchmark.
//
// fillLoaderTemplate() fills the loader template ("OPENZKTORTF输入新孔.rtf", or its 动探 variant) with a record
// the way a loaded borehole part looks: the values written into the template's value lines with the box's own
// editing calls (so they take the template's black), each per-layer area cut down to one separator per boundary
// depth with the layer values between them, each sample and test list cut down to its entries and one closing
// entry, the penetration series filled in with their depth lines. layOutNewBorehole() makes the document of a
// borehole typed into the new-borehole part: the per-layer areas laid out from the template holder's separators,
// as Enter on the empty line after the depths does. fillSectionsTemplate() makes a sections document as the
// sections loader does: one filled copy of the section template per section.
//
// Header-only: the entry and project tests and the benchmark each compile it.

#include "record/boreholeblock.h"
#include "platform/crlf.h"
#include "record/boreholedocument.h"
#include "platform/richtextbox.h"
#include "platform/runtimerules.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace testdoc {
inline QString templateFile(const QString& name)
{
    return QString::fromUtf8(MIRT_DATA_SOURCE_DIR) + QStringLiteral("/Quorvane/") + name;
}

// The lines of a text with the position each starts at (line breaks counting two characters).
struct TextLines {
    QStringList lines;
    QList<int> starts;

    explicit TextLines(const QString& text)
    {
        qsizetype from = 0;
        while (true) {
            const qsizetype end = text.indexOf(crlf, from);
            starts.append(int(from));
            lines.append(text.mid(from, (end < 0 ? text.size() : end) - from));
            if (end < 0)
                break;
            from = end + 2;
        }
    }
    int start(int line) const { return line < starts.size() ? starts[line] : starts.last() + int(lines.last().size()); }
    int length(int line) const { return int(lines[line].size()); }
    // The first line at or after `from` that begins with `prefix`; -1 when there is none.
    int find(const QString& prefix, int from = 0) const
    {
        for (int i = from; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix))
                return i;
        return -1;
    }
};

// Replacements collected against one text and applied from the end backwards, so that each keeps its position;
// of two at the same position the one added later (further on in the text) goes first.
class Edits {
public:
    explicit Edits(const TextLines& lines) : m_lines(lines) {}
    void replace(int start, int length, const QString& text)
    {
        m_edits.push_back({start, length, text, int(m_edits.size())});
    }
    void setLine(int line, const QString& text) { replace(m_lines.start(line), m_lines.length(line), text); }
    // Removes the lines [first, end), line breaks included.
    void removeLines(int first, int end)
    {
        if (end > first)
            replace(m_lines.start(first), m_lines.start(end) - m_lines.start(first), QString());
    }
    void apply(RichTextBox& box)
    {
        std::sort(m_edits.begin(), m_edits.end(), [](const Edit& a, const Edit& b) {
            return a.start != b.start ? a.start > b.start : a.order > b.order;
        });
        for (const Edit& e : m_edits) {
            box.select(e.start, e.length);
            box.setSelText(e.text);
        }
        m_edits.clear();
    }

private:
    struct Edit {
        int start;
        int length;
        QString text;
        int order;
    };
    const TextLines& m_lines;
    std::vector<Edit> m_edits;
};

// Sets the whole text of line `line` of the box.
inline void setLineText(RichTextBox& box, int line, const QString& text)
{
    const TextLines lines(box.text());
    box.select(lines.start(line), lines.length(line));
    box.setSelText(text);
}

// The index of the `nth` line (0 = first) that begins with `prefix`; -1 when there is none.
inline int lineOf(const RichTextBox& box, const QString& prefix, int nth = 0)
{
    const TextLines lines(box.text());
    int line = -1;
    for (int k = 0; k <= nth; ++k) {
        line = lines.find(prefix, line + 1);
        if (line < 0)
            return -1;
    }
    return line;
}

// The depth lines of a series: start + k × penetration / 100, as the penetration commands keep them.
inline QString seriesDepth(const record::PenetrationSeries& s, int k)
{
    const float start = float(runtime::val(s.startDepth));
    const float step = float(runtime::val(s.penetration)) / 100.0f;
    return runtime::format(start + float(k) * step, u"####0.00");
}

// The readings of a series from its first depth line: depth, blow, depth, ..., blow, depth.
inline QString seriesReadings(const record::PenetrationSeries& s)
{
    QStringList lines{seriesDepth(s, 0)};
    for (int k = 0; k < s.blows.size(); ++k)
        lines << s.blows[k] << seriesDepth(s, k + 1);
    return lines.join(crlf);
}

// Fills the loader template into `box` with `block` (see above). False when the template cannot be read or the
// block has more layers or list entries than the template holds.
inline bool fillLoaderTemplate(RichTextBox& box, const record::BoreholeBlock& block, bool dpt = false)
{
    const QString file = dpt ? QStringLiteral("动探OPENZKTORTF输入新孔.rtf") : QStringLiteral("OPENZKTORTF输入新孔.rtf");
    if (!box.loadFile(templateFile(file)))
        return false;
    const TextLines t(box.text());
    Edits edits(t);

    const int numberLine = t.find(record::BoreholeDocument::numberLabel()) + 1;
    edits.setLine(numberLine, block.number);
    for (int k = 0; k < record::BoreholeBlock::HeaderFieldCount; ++k)
        edits.setLine(numberLine + 2 * (k + 1), block.header[k]);
    edits.setLine(t.find(record::BoreholeDocument::depthLabel()) + 1, block.depths.join(crlf));

    const qsizetype depthCount = block.depths.size();
    const QList<record::BoreholeDocument::LayerArea>& areas = record::BoreholeDocument::layerAreas();
    int from = 0;
    for (int a = 0; a < areas.size(); ++a) {
        const int label = t.find(areas[a].label, from);
        const int next = t.find(a + 1 < areas.size() ? areas[a + 1].label
                                                    : record::BoreholeDocument::entryAreas().first().label,
                                label + 1);
        if ((next - label - 1) / 2 < depthCount)
            return false;
        for (qsizetype j = 0; j < depthCount; ++j) {
            const int separator = label + 1 + 2 * int(j);
            const QString depth = block.depths[j].trimmed();
            edits.replace(t.start(separator) + (j == 0 ? 36 : 37), int(depth.size()), depth);
            if (j + 1 < depthCount)
                edits.setLine(separator + 1, block.layers[areas[a].field].value(j));
        }
        edits.removeLines(label + 2 * int(depthCount), next);
        from = next;
    }

    // The sample and test lists in document order; each keeps its entries and one closing entry.
    const QList<record::BoreholeDocument::EntryArea>& lists = record::BoreholeDocument::entryAreas();
    for (int l = 0; l < lists.size(); ++l) {
        const record::BoreholeDocument::EntryArea& area = lists[l];
        QList<QStringList> entries;
        auto samples = [&](const QList<record::BoreholeSample>& s) {
            for (const record::BoreholeSample& x : s)
                entries.append({x.number, x.depth1, x.depth2});
        };
        auto tests = [&](const QList<record::BoreholeTest>& s) {
            for (const record::BoreholeTest& x : s)
                entries.append({x.blows, x.depth1, x.depth2, x.rodLength});
        };
        switch (area.list) {
        case record::BoreholeDocument::EntryList::Undisturbed: samples(block.undisturbedSamples); break;
        case record::BoreholeDocument::EntryList::Disturbed: samples(block.disturbedSamples); break;
        case record::BoreholeDocument::EntryList::Rock: samples(block.rockSamples); break;
        case record::BoreholeDocument::EntryList::Spt: tests(block.sptTests); break;
        case record::BoreholeDocument::EntryList::Heavy: tests(block.heavyTests); break;
        }
        const int label = t.find(area.label);
        const int next =
            t.find(l + 1 < lists.size() ? lists[l + 1].label : record::BoreholeDocument::seriesLabel(), label + 1);
        const int entryLines = 1 + area.valueLines;
        if ((next - label - 2) / entryLines < entries.size())
            return false;
        for (int e = 0; e < entries.size(); ++e)
            for (int v = 0; v < entries[e].size(); ++v)
                edits.setLine(label + e * entryLines + 1 + v, entries[e][v]);
        edits.removeLines(label + int(entries.size()) * entryLines + 2, next);
    }

    // The first series in the template's own series area; the curve scale is the value under its second label.
    const int series = t.find(record::BoreholeDocument::seriesLabel());
    record::PenetrationSeries first = block.series.value(0);
    if (block.series.isEmpty())
        first.secondValue = block.curveScale;
    edits.setLine(series + record::BoreholeDocument::SeriesType, first.type);
    edits.setLine(series + record::BoreholeDocument::SeriesSecondValue, first.secondValue);
    edits.setLine(series + record::BoreholeDocument::SeriesPenetration, first.penetration);
    edits.setLine(series + record::BoreholeDocument::SeriesStartDepth, first.startDepth);
    if (!block.series.isEmpty()) {
        // The template's readings are one empty reading: depth, blow, depth.
        edits.removeLines(series + record::BoreholeDocument::SeriesFirstDepthLine + 1,
                          series + record::BoreholeDocument::SeriesFirstDepthLine + 3);
        edits.setLine(series + record::BoreholeDocument::SeriesFirstDepthLine, seriesReadings(first));
    }
    edits.apply(box);

    // Further series follow at the end, their labels red as the holder's series piece has them.
    for (int k = 1; k < block.series.size(); ++k) {
        const record::PenetrationSeries& s = block.series[k];
        const QStringList labels = {
            record::BoreholeDocument::seriesLabel(), record::BoreholeDocument::seriesSecondLabel(),
            record::BoreholeDocument::penetrationLabel(), record::BoreholeDocument::startDepthLabel(),
            record::BoreholeDocument::blowsLabel()};
        const QStringList values = {s.type, s.secondValue, s.penetration, s.startDepth};
        for (int i = 0; i < labels.size(); ++i) {
            box.setSelStart(box.textLength());
            box.setSelColor(QColor(255, 0, 0));
            box.setSelText(labels[i]);
            box.setSelColor(QColor(0, 0, 0));
            box.setSelText(crlf + (i < values.size() ? values[i] + crlf : QString()));
        }
        box.setSelText(seriesReadings(s) + crlf);
    }
    return true;
}

// The new-borehole document of a borehole typed into the part "输入新孔" and laid out by Enter: the number and
// the depths typed, and under each per-layer label one separator per depth with an empty line between each two,
// copied as rich text from the template holder "NEW输入新孔.rtf" with the depths written at column 36. The empty
// line each per-layer label had in the template stays after the last separator.
inline bool layOutNewBorehole(RichTextBox& box, const QString& number, const QStringList& depths)
{
    if (!box.loadFile(templateFile(QStringLiteral("输入新孔.rtf"))))
        return false;
    RichTextBox holder;
    if (!holder.loadFile(templateFile(QStringLiteral("NEW输入新孔.rtf"))))
        return false;
    constexpr int entryLength = 83;
    for (int j = 0; j < depths.size(); ++j) {
        holder.select(entryLength * j + 36, int(depths[j].trimmed().size()));
        holder.setSelText(depths[j].trimmed());
    }
    holder.select(0, entryLength * int(depths.size()) - 2);
    const QByteArray separators = holder.selRtf();

    setLineText(box, lineOf(box, record::BoreholeDocument::numberLabel()) + 1, number);
    setLineText(box, lineOf(box, record::BoreholeDocument::depthLabel()) + 1, depths.join(crlf));
    const QList<record::BoreholeDocument::LayerArea>& areas = record::BoreholeDocument::layerAreas();
    for (auto a = areas.crbegin(); a != areas.crend(); ++a) {
        const TextLines t(box.text());
        box.setSelStart(t.start(t.find(a->label) + 1));
        if (!box.setSelRtf(separators))
            return false;
    }
    return true;
}

// One section of a sections document: its values as typed, and how many borehole groups it keeps (a section
// loaded from the file keeps exactly its boreholes; the picker adds one empty group after the last it fills).
struct SectionLayout {
    QString number;
    QString horizontal;
    QString vertical;
    QList<QPair<QString, QString>> boreholes; // number, spacing
    int groups = -1;                          // -1: as many as boreholes
};

// The sections document of `sections`, each a copy of "新建工程地质剖面.rtf" filled and cut after its last
// group, the copies one after the other, the document ending with a line break.
inline bool fillSectionsTemplate(RichTextBox& box, const QList<SectionLayout>& sections)
{
    box.setText(QString());
    for (const SectionLayout& section : sections) {
        RichTextBox copy;
        if (!copy.loadFile(templateFile(QStringLiteral("新建工程地质剖面.rtf"))))
            return false;
        const TextLines t(copy.text());
        Edits edits(t);
        const int label = t.find(QStringLiteral("工程地质剖面编号："));
        edits.setLine(label + 1, section.number);
        edits.setLine(label + 3, section.horizontal);
        edits.setLine(label + 5, section.vertical);
        const int groups = section.groups < 0 ? int(section.boreholes.size()) : section.groups;
        for (int k = 0; k < section.boreholes.size(); ++k) {
            edits.setLine(label + 7 + 4 * k, section.boreholes[k].first);
            edits.setLine(label + 9 + 4 * k, section.boreholes[k].second);
        }
        const int lastValue = label + 5 + 4 * groups;
        const int cut = t.start(lastValue) + t.length(lastValue);
        edits.replace(cut, int(copy.text().size()) - cut, QString());
        edits.apply(copy);
        copy.select(0, copy.textLength());
        const QByteArray rtf = copy.selRtf();
        box.setSelStart(box.textLength());
        if (!box.setSelRtf(rtf))
            return false;
    }
    box.setSelStart(box.textLength());
    box.setSelText(crlf);
    return true;
}

// The depths the separators of each per-layer area show, area by area: each separator's text without its
// hyphens and blanks.
inline QList<QStringList> separatorDepths(const RichTextBox& box)
{
    const TextLines lines(box.text());
    const QString run = record::BoreholeDocument::separatorRun();
    // An area ends at the next area's label, the last one at the first sample list's.
    QStringList ends;
    for (const record::BoreholeDocument::LayerArea& area : record::BoreholeDocument::layerAreas())
        ends << area.label.trimmed();
    ends << QStringLiteral("原状样样品编号及取样深度：");
    QList<QStringList> areas;
    for (const record::BoreholeDocument::LayerArea& area : record::BoreholeDocument::layerAreas()) {
        const int label = lines.find(area.label.trimmed());
        QStringList shown;
        for (int i = label + 1; label >= 0 && i < lines.lines.size(); ++i) {
            const QString& line = lines.lines[i];
            if (std::any_of(ends.cbegin(), ends.cend(), [&](const QString& end) { return line.startsWith(end); }))
                break;
            if (line.contains(run)) {
                QString depth = line;
                shown << depth.remove(u'-').remove(u' ');
            }
        }
        areas << shown;
    }
    return areas;
}

} // namespace testdoc
