// The borehole walk: a borehole record becomes the borehole's editor document, written into the loader template
// at the template's fixed distances, each area grown first where the record holds more entries than the template.

#include "project/loadingwalk.h"

#include "core/fieldlabels.h"
#include "core/partnames.h"
#include "record/boreholeblock.h"
#include "record/boreholedocument.h"
#include "record/dptdepths.h"
#include "platform/crlf.h"
#include "platform/runtimerules.h"
#include "project/loading.h"
#include "project/partmodel.h"
#include "project/projectdocument.h"
#include "project/sectioncache.h"

#include <array>

namespace project {

namespace loading::walking {
namespace {

// Width of the depth placeholder of a layer separator: from the depth's column to the end of the line.
constexpr int placeholderWidth = 43;
// The 34 hyphens every layer separator of the templates starts with.
const QString separatorStart(34, u'-');

// What the walk needs to know of the freshly loaded borehole template besides its fixed distances: how many
// entries each area holds, and an empty entry of each to copy when a record needs more.
struct BoreholeTemplateAreas {
    std::array<int, 7> layerEntries{};
    QByteArray layerEntry;              // one separator line and its empty value line (a later entry's form)
    std::array<int, 5> itemEntries{};   // without the closing entry
    std::array<QByteArray, 5> itemEntry; // label line and empty value lines
};

// The labels in document order that end each area: the next layer label, then the first sample label.
QStringList layerAreaEnds()
{
    QStringList ends;
    const auto& areas = record::BoreholeDocument::layerAreas();
    for (qsizetype a = 1; a < areas.size(); ++a)
        ends << areas[a].label;
    ends << record::BoreholeDocument::entryAreas().first().label;
    return ends;
}

// The five item areas in document order and the label that follows each.
QString itemAreaEnd(int area)
{
    const auto& areas = record::BoreholeDocument::entryAreas();
    return area + 1 < areas.size() ? areas[area + 1].label : record::BoreholeDocument::seriesLabel();
}

BoreholeTemplateAreas inspectTemplate(RichTextBox& box, const QString& templateName)
{
    BoreholeTemplateAreas t;
    const QString text = box.text();
    auto fail = [&] { return LoadFailure{damagedTemplate(templateName)}; };
    auto lineStarts = [&](qsizetype from, qsizetype to, QStringView prefix) {
        int count = 0;
        for (qsizetype at = text.indexOf(prefix, from); at >= 0 && at < to; at = text.indexOf(prefix, at + 1))
            if (at == 0 || text.at(at - 1) == u'\n')
                ++count;
        return count;
    };

    const auto& layers = record::BoreholeDocument::layerAreas();
    const QStringList ends = layerAreaEnds();
    qsizetype from = 0;
    for (int a = 0; a < 7; ++a) {
        const qsizetype label = text.indexOf(layers[a].label, from);
        const qsizetype end = label < 0 ? -1 : text.indexOf(ends[a], label);
        if (label < 0 || end < 0)
            throw fail();
        t.layerEntries[a] = lineStarts(label, end, separatorStart);
        if (t.layerEntries[a] < 1)
            throw fail();
        if (a == 0) {
            // The second entry: separators after the first are one character longer, as every grown entry must be.
            qsizetype at = text.indexOf(crlf, label) + 2;      // first separator
            at = text.indexOf(crlf, at) + 2;                   // its value line
            const qsizetype second = text.indexOf(crlf, at) + 2;
            qsizetype after = text.indexOf(crlf, second) + 2;  // the second entry's value line
            after = text.indexOf(crlf, after) + 2;
            if (t.layerEntries[0] < 2 || after > end || !QStringView(text).mid(second).startsWith(separatorStart))
                throw fail();
            box.select(int(second), int(after - second));
            t.layerEntry = box.selRtf();
        }
        from = end;
    }

    const auto& items = record::BoreholeDocument::entryAreas();
    for (int a = 0; a < 5; ++a) {
        const qsizetype label = text.indexOf(items[a].label, from);
        const qsizetype end = label < 0 ? -1 : text.indexOf(itemAreaEnd(a), label);
        if (label < 0 || end < 0)
            throw fail();
        const int labels = lineStarts(label, end, items[a].label);
        if (labels < 1)
            throw fail();
        t.itemEntries[a] = labels - 1;
        const qsizetype second = text.indexOf(items[a].label, label + 1);
        if (labels >= 2) {
            box.select(int(label), int(second - label));
            t.itemEntry[a] = box.selRtf();
        }
        from = end;
    }
    box.setSelStart(0);
    return t;
}

} // namespace

void walkBorehole(Workspace& ws, const QString& number, const QStringList& record, const QString& templateName)
{
    WorkBoxes boxes(ws);
    RichTextBox& box = boxes.work;
    Progress progress(ws);
    loadTemplate(box, templateName);
    BoreholeTemplateAreas areas = inspectTemplate(box, templateName);
    Walk walk(box, templateName);
    LineReader reader(record, QStringLiteral("钻孔“%1”的数据不完整，无法载入！").arg(number));
    reader.next(); // the head

    // Header: the number and the 13 header values, each 11 characters after the end of the one before.
    reader.next(); // "---0"
    reader.next(); // the project name
    walk.setCaret(11);
    QString line = reader.next();
    progress.step();
    const QString depthsMarker = record::BoreholeBlock::listMarker(1);
    do {
        walk.insert(line);
        line = reader.next();
        walk.move(11);
    } while (line != depthsMarker);

    // Boundary depths, one per line from the depth label's value line.
    QStringList depths;
    line = reader.next();
    progress.step();
    const QString firstLayerMarker = record::BoreholeBlock::listMarker(2);
    do {
        walk.insert(line + crlf);
        depths << line;
        line = reader.next();
    } while (line != firstLayerMarker);
    walk.deleteRange(walk.caret() - 2, walk.caret());

    // The seven per-layer areas: per boundary depth a separator that carries the depth and the value of the layer
    // below it; the last separator carries the hole depth and no value.
    progress.step();
    walk.move(9);
    line = reader.next();
    const QStringList ends = layerAreaEnds();
    // How far into the next area's label its first placeholder is reached from.
    static const std::array<int, 7> labelSkips = {0, 3, 4, 4, 3, 6, 6};
    const int n = int(depths.size());
    for (int a = 0; a < 7; ++a) {
        int entriesLeft = areas.layerEntries[a];
        for (int j = 0; j < n; ++j) {
            if (entriesLeft > 0) {
                --entriesLeft;
            } else {
                // More depths than the area holds: one more empty entry before the next area.
                const int keep = walk.caret();
                walk.setCaret(walk.find(ends[a], keep));
                walk.insertRtf(areas.layerEntry);
                walk.setCaret(keep);
            }
            walk.move(39);
            const int start = walk.caret();
            // The depth overwrites the blanks of its placeholder, never the line break after them.
            const int width = std::min<int>(int(depths[j].size()), placeholderWidth);
            box.select(start, width);
            box.setSelText(depths[j]);
            walk.setCaret(start + std::max<int>(int(depths[j].size()), placeholderWidth) + 2);
            if (j < n - 1) {
                walk.insert(line);
                line = reader.next();
            }
        }
        walk.deleteUpTo(ends[a]);
        progress.step();
        if (a < 6) {
            walk.move(labelSkips[a + 1]);
            line = reader.next();
        }
    }

    // Sample and test lists: three lines (a sample) or four (a test, whose fifth line, the corrected count, is
    // not shown) per entry, the list closed by an entry of the label and one empty line.
    auto itemWalk = [&](int area, int perEntry, const QString& marker) {
        int entriesLeft = areas.itemEntries[area];
        do {
            if (line != marker && entriesLeft > 0) {
                --entriesLeft;
            } else if (line != marker) {
                // More items than the area holds: one more empty entry before the closing one.
                if (areas.itemEntry[area].isEmpty())
                    throw LoadFailure{damagedTemplate(templateName)};
                const int keep = walk.caret();
                walk.setCaret(keep - 15);
                walk.insertRtf(areas.itemEntry[area]);
                walk.setCaret(keep);
            }
            bool ended = false;
            for (int k = 0; k < perEntry; ++k) {
                if (line == marker) {
                    walk.move(-15);
                    ended = true;
                    break;
                }
                walk.insert(line);
                walk.move(2);
                line = reader.next();
            }
            // A test cut short before its fifth line must not swallow the list's marker.
            if (!ended && perEntry == 4 && line != marker)
                line = reader.next();
            walk.move(15);
        } while (line != marker);
        walk.move(2);
        walk.deleteUpTo(itemAreaEnd(area));
    };
    const auto& items = record::BoreholeDocument::entryAreas();
    line = reader.next();
    walk.move(15);
    itemWalk(0, 3, record::BoreholeBlock::listMarker(10));
    progress.step();

    line = reader.next();
    walk.move(15);
    itemWalk(1, 3, record::BoreholeBlock::listMarker(11));
    progress.step();

    line = reader.next();
    walk.setCaret(walk.lineAfter(items[3].label));
    itemWalk(3, 4, record::BoreholeBlock::listMarker(12));
    progress.step();

    line = reader.next();
    walk.move(15);
    itemWalk(4, 4, record::BoreholeBlock::listMarker(13));

    line = reader.next();
    const QString curveMarker = record::BoreholeBlock::listMarker(15);
    if (line.startsWith(headPrefix)) {
        // The older layout ends with "---13": no rock samples, series or curve scale. The rock-sample area keeps
        // only its closing entry, the 17 characters before the SPT label.
        const int rock = walk.find(items[2].label);
        const int spt = walk.find(items[3].label, rock);
        walk.deleteRange(rock, spt - 17);
    } else {
        walk.setCaret(walk.lineAfter(items[2].label));
        itemWalk(2, 3, record::BoreholeBlock::listMarker(14));
        line = reader.next();

        if (line != curveMarker) {
            // Continuous penetration series: the first fills the template's series area, each further one is a
            // copy of the template holder's series area; every blow count is followed by the depth at the bottom
            // of its blow series.
            const QString seriesLabel = record::BoreholeDocument::seriesLabel();
            RichTextBox& holder = boxes.loadedHolder();
            const int holderSeries = holder.find(seriesLabel);
            const int holderSection = holderSeries < 0 ? -1 : holder.find(QStringLiteral("工程地质剖面编号："), holderSeries);
            const int holderBlows =
                holderSeries < 0 ? -1 : holder.find(record::BoreholeDocument::blowsLabel(), holderSeries);
            if (holderSection < 0 || holderBlows < 0 || holderBlows > holderSection)
                throw LoadFailure{damagedTemplate(partnames::templates::lineTemplates())};
            const QString holderText = holder.text();
            qsizetype blowPiece = holderText.indexOf(crlf, holderBlows);
            blowPiece = blowPiece < 0 ? -1 : holderText.indexOf(crlf, blowPiece + 2);
            if (blowPiece < 0 || blowPiece + 2 > holderSection)
                throw LoadFailure{damagedTemplate(partnames::templates::lineTemplates())};
            holder.select(holderSeries, holderSection - holderSeries);
            const QByteArray seriesRtf = holder.selRtf();
            holder.select(int(blowPiece + 2), holderSection - int(blowPiece + 2));
            const QByteArray blowRtf = holder.selRtf();
            holder.setSelStart(0);

            int searchFrom = std::max(0, walk.find(seriesLabel) - 50);
            bool more = true;
            while (more) {
                line = reader.next(); // the series type
                const int label = walk.find(seriesLabel, searchFrom);
                walk.setCaret(label + 1);
                searchFrom = label + 20;
                walk.nextLineStart();
                walk.replaceToLineEnd(line);
                double penetration = 0;
                double start = 0;
                for (int v = 0; v < 3; ++v) {
                    line = reader.next();
                    walk.nextLineStart();
                    walk.nextLineStart();
                    walk.replaceToLineEnd(line);
                    if (v == 1)
                        penetration = runtime::val(line);
                    if (v == 2)
                        start = runtime::val(line);
                }
                int reading = 0;
                auto depth = [&] { return record::dptdepthtext(float(start), float(penetration), reading); };
                walk.nextLineStart();
                walk.nextLineStart();
                walk.insert(depth());
                line = reader.next();
                if (line == curveMarker || line == seriesLabel) {
                    // A series without blow counts keeps its empty reading.
                    walk.move(4);
                } else {
                    walk.move(2);
                    walk.insert(line);
                    walk.move(2);
                    ++reading;
                    walk.insert(depth());
                    line = reader.next();
                }
                for (;;) {
                    if (line == curveMarker) {
                        more = false;
                        break;
                    }
                    if (line == seriesLabel) {
                        walk.move(2);
                        walk.insertRtf(seriesRtf);
                        break;
                    }
                    walk.move(2);
                    walk.insert(line);
                    const int blowEnd = walk.caret();
                    walk.insertRtf(blowRtf);
                    ++reading;
                    walk.setCaret(blowEnd + 2);
                    walk.insert(depth());
                    line = reader.next();
                }
            }
        }

        // The curve scale: the value line after the first curve-scale label.
        if (line == curveMarker) {
            line = reader.next();
            if (!line.startsWith(headPrefix)) {
                walk.setCaret(walk.lineAfter(record::BoreholeDocument::curveScaleLabel()));
                walk.replaceToLineEnd(line);
            }
        }
    }

    saveAndShow(ws, box, number);
    progress.reset();
}

} // namespace loading::walking

} // namespace project
