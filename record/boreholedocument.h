#pragma once
// The editor document of one borehole part: the labels it holds, their order, where each value stands and how
// lists and entries are delimited. The templates the documents are made from, the loader that fills them from a
// record and the commit that reads them back all keep to this layout, so it is written down here once as data.
//
// The layout, line by line (every line ends with CR LF, which counts two characters in editor positions):
//   - an empty first line, the label line "钻孔编号：  " (7 characters) and the borehole number under it;
//   - 13 header label lines of 7 characters, each with its value on the next line: header value k is the 2k-th
//     line after the number's line, whatever its label says;
//   - the label line "分层孔深：  " and one boundary depth per line under it, up to the first line that begins
//     with label text or is the "岩性描述：" line;
//   - seven per-layer areas, each its label line and, per layer, a separator line (label text holding the run of
//     18 hyphens and the layer's top depth) followed by the layer's value line, and a last separator carrying the
//     hole depth;
//   - the sample and test lists (undisturbed, disturbed, rock samples, SPT, 重Ⅱ), each entry a label line holding
//     only the label and its value lines, each list closed by one entry of the label and one empty line;
//   - the continuous penetration series, each from its line "连续动力触探类型："; the value line after the first
//     "动探曲线比例(每厘米的击数)：" label of the document is the curve scale.
// Labels are red (RGB 255, 0, 0), values black.
//
// A BoreholeDocument built from a record (fromBlock) holds that layout as plain lines, each marked as label or
// value text: what the document reader sees of a loaded borehole, without the RTF. The shipped templates pad
// their separators and reserve entries for the loader; those positions are the templates' and are not repeated
// here.

#include "record/boreholeblock.h"

#include <QList>
#include <QString>

namespace record {

class BoreholeDocument {
public:
    struct Line {
        QString text;
        bool label = false; // red label text (a separator line counts as label text)
        bool operator==(const Line&) const = default;
    };

    // A header label and the 7-character label line it stands on.
    struct HeaderLabel {
        QString label;
        BoreholeBlock::HeaderField field;
        QString labelLine() const { return padLabel(label); }
    };

    struct LayerArea {
        QString label;
        BoreholeBlock::LayerField field;
        QString marker; // the record list it becomes
    };

    enum class EntryList { Undisturbed, Disturbed, Rock, Spt, Heavy };
    struct EntryArea {
        QString label;
        EntryList list;
        int valueLines;     // lines a filled entry holds (the fourth line of a test, the rod length, is optional)
        bool hasRodLength;  // SPT and 重Ⅱ tests
        QString marker;     // the record list it becomes
    };

    // Label texts the readers look for.
    static QString numberLabel();        // "钻孔编号："
    static QString depthLabel();         // "分层孔深："
    static QString separatorRun();       // the 18 hyphens of every separator line
    static QString seriesLabel();        // "连续动力触探类型："
    static QString seriesSecondLabel();  // the series' second label, which also names the curve scale
    static QString penetrationLabel();   // "阵击贯入量(cm)："
    static QString startDepthLabel();    // "起始孔深(m)："
    static QString blowsLabel();         // "连续动探阵击击数："
    static QString boreholeTypeLabel();  // "钻孔类别：" of the header
    static QString curveScaleLabel();    // "动探曲线比例(每厘米的击数)："

    // The label padded with blanks to the 7 characters of a short label line ("钻孔编号：  ").
    static QString padLabel(const QString& label);

    // The 13 header labels in record order (record lines 5 to 17).
    static const QList<HeaderLabel>& headerLabels();
    // The seven per-layer areas in document order.
    static const QList<LayerArea>& layerAreas();
    // The five entry lists in document order: undisturbed, disturbed, rock samples, SPT, 重Ⅱ. The rock samples
    // stand before the tests here although their record list "---13" follows the test lists.
    static const QList<EntryArea>& entryAreas();

    // Lines of a series counted from its label line: the values read, and where the readings begin. Reading k
    // (k = 0, 1, ...) has its depth line at firstDepthLine + 2k and its blow count on the line after it.
    enum SeriesLine { SeriesType = 1, SeriesSecondValue = 3, SeriesPenetration = 5, SeriesStartDepth = 7,
                      SeriesFirstDepthLine = 9 };

    // The document of a record in the layout above: separators carry the 18 hyphens and the depth, series depth
    // lines are start depth + k × penetration / 100 written "####0.00", each series ends with one empty reading.
    // The series' second label is also the curve-scale label, so the curve scale stands in the first series; a
    // record without series gets one empty series whose second value line holds the curve scale, as the empty
    // templates do. A record whose curve scale differs from its first series' second value therefore cannot be
    // shown whole: the document shows the series' value.
    static BoreholeDocument fromBlock(const BoreholeBlock& block);

    const QList<Line>& lines() const { return m_lines; }
    // The plain text, lines joined and ended by CR LF.
    QString text() const;

    bool operator==(const BoreholeDocument&) const = default;

private:
    void label(const QString& text) { m_lines.append({text, true}); }
    void value(const QString& text) { m_lines.append({text, false}); }

    QList<Line> m_lines;
};

} // namespace record
