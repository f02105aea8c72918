#pragma once
// Continuous dynamic penetration series. In a series the user types the penetration per reading (cm), the start
// depth (m) and one blow count per reading; the depth line above each blow count is derived: reading k (from 0)
// stands at start + k × penetration / 100, written "###0.00", a penetration of 0 counting as 10 cm.
//
// The depths are rewritten when the caret enters a series' readings and the penetration or start depth differs
// from what was remembered when the caret was last in a series' head, or when a reading was inserted or deleted
// (DptSeriesMemory::dptforcerenumber); and, whatever was remembered, as soon as the caret moves after the head was
// changed (followdptheads). The remembered values, and the penetration the Enter key adds to the last depth for a
// new reading, live in the workspace's DptSeriesMemory.
//
// A series, counted from its red label line "连续动力触探类型：" (0): 5 penetration, 7 start depth, 8 the label
// "连续动探阵击击数：", then from 9 a depth line and a blow-count line per reading, ending with the depth line of
// the next reading still to be measured. Labels are red text at a line start; a value never counts as one.

#include "record/dptdepths.h"

#include <QString>

#include <optional>

namespace record {
class DocumentLines;
}
class RichTextBox;
struct Workspace;

namespace entry {

// A line of a series' readings: its depth line or its blow count. The readings run from the series' first depth
// line to the next line of label text (the next series), or to the end of the document, the empty line after its
// last line break not counted. seriesReadingAt() gives nothing for a line outside every series' readings.
struct DptReadingLine {
    int series = -1;     // the series' label line
    int firstDepth = -1; // its first depth line
    int end = -1;        // the first line after its readings
    bool depth = false;  // a depth line, else a blow count
};
std::optional<DptReadingLine> seriesReadingAt(const record::DocumentLines& document, int line);
// The depth line of reading `k` of the series at label line `series`, as every depth of the series is written:
// start depth + k × penetration / 100, a penetration of 0 counting as 10 cm.
QString dptDepthOfReading(const record::DocumentLines& document, int series, int k);
// Whether lines `firstLine` to `lastLine` hold a depth line of a series. Those lines are worked out from the
// series' start depth and penetration, and the record keeps only the blow counts: the user does not type there.
bool holdsDptDepthLine(const record::DocumentLines& document, int firstLine, int lastLine);

// Every series that holds a blow count shows the depths its head gives: a head edited after its depths were last
// worked out (the caret never entered the readings since) would show depths that the record does not keep. Run by
// the commit, before the document is read. A series without a count keeps its lines, worked out or not, so that
// merely looking at a borehole changes nothing.
void rewriteStaleDptDepths(RichTextBox& editor);
// The caret moved (a key or a click, so at the latest as it leaves a value changed): every series whose depth lines
// no longer show what its head gives, its penetration or start depth changed, has them rewritten, so that the
// readings are never typed against depths that are not saved. A series with neither a count nor a start depth keeps
// its lines. The caret and the selection stay on the same characters of the text.
void followdptheads(Workspace& ws);

// The caret entered a series' head: its penetration and start depth are remembered (a start depth that is not a
// number is remembered as such). With fewer than five characters before the caret, the caret goes to the first
// blow-count line of the document; the rest of the caret's line is selected.
void rememberdptparameters(Workspace& ws);

// The caret entered a series' readings: when asked to, or when the series' penetration or start depth differs
// from the remembered values, every depth line of the caret's series is rewritten; the caret stays on the same
// character of the text. The series' values are remembered, the caret is moved past label lines and the rest of
// its line selected.
void renumberdptdepths(Workspace& ws);

// "插入连续动探数据": an empty reading is put in before the caret's line, which must be a reading line of a
// series, and the series renumbered.
void insertdptreading(Workspace& ws);
// "删除连续动探数据": the reading (two lines) from the caret's line is removed and the series renumbered, also a
// series' only reading. The depth line that ends a series stays: on it, and on the last blow count before the next
// series or the end of the document, the command refuses with "不能删除最后一个数据！".
void deletedptreading(Workspace& ws);
// "整列清除连续动探数据": after the question, the caret's series is removed, or emptied when it is the only one.
void cleardptcolumn(Workspace& ws);

} // namespace entry
